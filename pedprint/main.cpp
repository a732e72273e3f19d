/*
 * Starts pedigree printing by passing run_pedigree_print to the shared program_main.
 */
#include "framework/runtime/program_main.h"
#include "pedprint/pedigree_print.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::pedprint::run_pedigree_print); }
