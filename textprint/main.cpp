/*
 * Hands Text Print's run function to the framework's shared program entry.
 */
#include "framework/runtime/program_main.h"
#include "textprint/text_print_module.h"
int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::textprint::run_text_print); }
