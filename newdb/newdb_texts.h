// System Setup's own texts for the framework: banner and exit prompt.
#pragma once
#include "framework/module.h"

namespace gnx::newdb {

inline const ModuleTexts kNewdbTexts{
    .code = "SS",
    .middle3 = "      ******** SS ********      ",
    .middle4 = "      System Setup Module       ",
    .right = {" Use this module to ", " name a new database", " and choose its     ", " settings.          "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to SS Module ",
    .name = "System Setup",
};

}  // namespace gnx::newdb
