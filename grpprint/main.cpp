/*
 * Starts group printing by passing run_group_print to the shared program_main.
 */
#include "framework/runtime/program_main.h"
#include "grpprint/group_print.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::grpprint::run_group_print); }
