/*
 * Starts the modules menu by passing run_modules_menu to the shared program_main.
 */
#include "framework/runtime/program_main.h"
#include "menu/modules_menu.h"

int main(int argc, char** argv) { return gnx::program_main(argc, argv, gnx::run_modules_menu); }
