// Convert Date Format's own texts for the framework: banner, exit prompt,
// trap messages, and its printer set-up screen and resets.
#pragma once
#include "framework/module.h"
#include "framework/printer.h"

namespace gnx::datefmt {

inline const printer::PrinterTexts kDateFormatPrinterTexts{
    .title = "Select the printer codes to apply, if other than as shown below:",
    .option1 = "    1.......Compressed Mode on/off switch",
    .option4 = "    4.......On/off switch to change lines per page (66/88)",
    .option5 = "    5.......On/off switch to print to a file called PRINTDTE.n",
    .option7 = "    7.......On/off switch to page eject after line (63/85)",
    .file_status = "PRINTDTE.n file",
    .file_stem = "PRINTDTE.",
    // switches 4 and 7 start on
    .start = {false, false, false, false, true, false, false, true, false},
    .start_eject_line = 85,
    .beep_after_66_warning = false,
    .check_printer_on_open = true,
    .clear_after_open = false,
    .start_values_before_run = true,
    // leaving after a listing: compressed to its default, modes 2 and 3 off,
    // 88 lines on; `printed` stays
    .on_leaving = {printer::SwitchReset::kKeep, printer::SwitchReset::kStart, printer::SwitchReset::kOff,
                   printer::SwitchReset::kOff, printer::SwitchReset::kOn, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kKeep, printer::SwitchReset::kKeep},
};

inline const ModuleTexts kDateFormatTexts{
    .code = "CF",
    .middle3 = "   *********** CF ***********   ",
    .middle4 = "   Convert Date Format Module   ",
    .right = {" Use this module to ", " convert your dates ", " from one format to ", " another.           "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to CF Module ",
    .name = "Convert Date Format",
    .trap = {.printer = "ERROR ***** ALIGN AND TURN ON PRINTER , Press <enter> ",
             .drive_door = "ERROR ***** CHECK DRIVE DOOR, Press <enter> "},
    .printer = &kDateFormatPrinterTexts,
};

}  // namespace gnx::datefmt
