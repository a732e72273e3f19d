/*
 * Hands the command line to the run-time, which runs run_special.
 */
#include "framework/runtime/program_main.h"
#include "special/sf_module.h"

int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::special::run_special); }
