/*
 * Starts the program by handing its arguments and run_convert to program_main().
 */
#include "convert/convert_module.h"
#include "framework/runtime/program_main.h"

int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::convert::run_convert); }
