/*
 * Passes the command line and run_test_module to program_main and returns its result as the exit
 * code.
 */
#include "framework/runtime/program_main.h"
#include "tests/testmodule/test_module.h"

int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::testmodule::run_test_module); }
