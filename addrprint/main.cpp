/*
 * Passes the command line and run_address_print to the shared program_main.
 */
#include "addrprint/address_print.h"
#include "framework/runtime/program_main.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::addrprint::run_address_print); }
