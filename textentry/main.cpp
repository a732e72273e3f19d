/*
 * Starts the program by handing run_text_entry to the shared program_main.
 */
#include "framework/runtime/program_main.h"
#include "textentry/textentry_module.h"

int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::textentry::run_text_entry); }
