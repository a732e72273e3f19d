// Database Setup's own texts for the framework: banner, exit prompt and its
// trap cases (a missing info file or a drive not ready start it afresh; it
// leaves bad records, missing data files and printer faults to the catch-all).
#pragma once
#include "framework/module.h"

namespace gnx::setup {

inline const ModuleTexts kSetupTexts{
    .code = "DS",
    .middle3 = "      ******** DS *********     ",
    .middle4 = "      Database Setup Module     ",
    .right = {" Use this module to ", " create a brand new ", " database complete  ", " with pointers.     "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Restart DS Module ",
    .name = "Database Setup",
    .trap = {.info_missing_restarts = true,
             .disk_full = "***** Out of disk space; verify with the DOS CHKDSK command, Press <Enter> ",
             .bad_record_handled = false,
             .database_missing_handled = false,
             .printer_handled = false,
             .drive_door_restarts = true},
};

}  // namespace gnx::setup
