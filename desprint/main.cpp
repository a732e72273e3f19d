/*
 * Runs Descendant Print by handing its run function to program_main.
 */
#include "desprint/descendant_print.h"
#include "framework/runtime/program_main.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::desprint::run_descendant_print); }
