// Convert Database's own texts for the framework: banner, exit prompt, trap
// messages and the record list offer.
#pragma once
#include "framework/module.h"

namespace gnx::convert {

inline const ModuleTexts kConvertTexts{
    .code = "CD",
    .middle3 = "    ********* CD **********     ",
    .middle4 = "    Convert Database Module     ",
    .right = {" Use this module to ", " extract records    ", " from one database  ", " & write to another."},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to CD Module ",
    .name = "Convert Database",
    .trap = {.database_missing_before = "",
             .database_missing_after = " file not found. Cannot proceed without it, Press <Enter> "},
    .record_list = {.offer_rest = ".ARR, D to delete it, <Esc> to Ignore it ", .clear_and_pause = true},
};

}  // namespace gnx::convert
