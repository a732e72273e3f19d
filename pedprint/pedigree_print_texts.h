// Pedigree Print's own texts for the framework: banner, exit prompt, record
// number messages, and its printer set-up screen with Address Print's switch
// start values and resets.
#pragma once
#include "framework/module.h"
#include "framework/printer.h"

namespace gnx::pedprint {

inline const printer::PrinterTexts kPedigreePrintPrinterTexts{
    .title = "Select the printer codes to apply, if other than as shown below:",
    .option1 = "    1.......Compressed on/off switch",
    .option4 = "    4.......On/off switch to change lines per page (66/88)",
    .option5 = "    5.......On/off switch to print to a file called PRINTPED.n",
    .option7 = "    7.......On/off switch to change page eject line (63/85)",
    .file_status = "PRINTPED.n file",
    .file_stem = "PRINTPED.",
    .start = {false, false, false, false, false, false, false, false, false},
    .start_eject_line = 85,
    .beep_after_66_warning = false,
    .check_printer_on_open = false,
    .clear_after_open = true,
    // each run starts with compressed, 88 lines and eject after 85 off
    .before_run = {printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kKeep},
    // leaving after output was produced: switches 1 to 4 off
    .on_leaving = {printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kOff,
                   printer::SwitchReset::kOff, printer::SwitchReset::kOff, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kKeep, printer::SwitchReset::kKeep},
    .clear_printed_on_leaving = true,
};

inline const ModuleTexts kPedigreePrintTexts{
    .code = "PP",
    .middle3 = "      ******** PP ********      ",
    .middle4 = "     Pedigree Print Module      ",
    .right = {" Use this module to ", " print pedigree     ", " charts of four     ", " generations.       "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to PP Menu ",
    .name = "Pedigree Print",
    .record_texts = {.zero_negative = "***** ZERO OR NEGATIVE NUMBER INVALID "},
    .printer = &kPedigreePrintPrinterTexts,
};

}  // namespace gnx::pedprint
