/*
 * Hands the command line and run_dataentry to the shared program start.
 */
#include "dataentry/dataentry_module.h"
#include "framework/runtime/program_main.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::dataentry::run_dataentry); }
