/*
 * Passes the command line and run_setup to the framework's program_main.
 */
#include "framework/runtime/program_main.h"
#include "setup/setup_module.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::setup::run_setup); }
