// Special Functions' own texts for the framework: banner and exit prompt.
#pragma once
#include "framework/module.h"

namespace gnx::special {

inline const ModuleTexts kSpecialTexts{
    .code = "SF",
    .middle3 = "       ****** SF *******        ",
    .middle4 = "    Special Functions Module    ",
    .right = {" Use this module to ", " exchange standard  ", " GEDCOM files with  ", " other programs.    "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to SF Menu ",
    .name = "Special Functions",
};

}  // namespace gnx::special
