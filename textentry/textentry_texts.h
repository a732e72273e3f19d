// Text Entry's own texts for the framework: banner, exit prompt, the short
// menu frame and its trap messages (it has no database info file).
#pragma once
#include "framework/module.h"

namespace gnx::textentry {

inline const ModuleTexts kTextEntryTexts{
    .code = "TE",
    .middle3 = "       ****** TE *******        ",
    .middle4 = "       Text Entry Module        ",
    .right = {" Use this module    ", " to enter personal  ", " or family histories", " or text data.      "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to TE Menu ",
    .name = "Text Entry",
    .short_menu_frame = true,
    .trap = {.disk1_missing = "If DISK #1 is not inserted, reinsert and press <Enter> ",
             .info_missing_handled = false,
             .disk_full = "***** Out of disk space; verify with the PCDOS CHKDSK command. Press <Enter> ",
             .database_missing_handled = false},
};

}  // namespace gnx::textentry
