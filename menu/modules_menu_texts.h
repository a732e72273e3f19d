// The modules menu's own texts for the framework: its banner; leaving to the
// modules menu from itself ends the program.
#pragma once
#include "framework/module.h"

namespace gnx::menu {

inline const ModuleTexts kModulesMenuTexts{
    .code = "MM",
    .middle3 = "      ******** MM ********      ",
    .middle4 = "       GNX Modules Menu         ",
    .right = {" Type the code of   ", " the module to run, ", " or press <Esc> to  ", " end for today.     "},
    .exit_prompt = "",
    .name = "GNX Modules",
    .leave_ends_program = true,
};

}  // namespace gnx::menu
