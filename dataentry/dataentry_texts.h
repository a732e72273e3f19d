// Data Entry's own texts for the framework: banner and exit prompt.
#pragma once
#include "framework/module.h"

namespace gnx::dataentry {

inline const ModuleTexts kDataEntryTexts{
    .code = "DE",
    .middle3 = "      ******** DE ********      ",
    .middle4 = "       Data Entry Module        ",
    .right = {" Use this module to ", " enter and update   ", " persons, groups    ", " and addresses.     "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to DE Module ",
    .name = "Data Entry",
};

}  // namespace gnx::dataentry
