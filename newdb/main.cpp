/*
 * Starts System Setup by passing run_newdb to the shared program_main.
 */
#include "framework/runtime/program_main.h"
#include "newdb/newdb_module.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::newdb::run_newdb); }
