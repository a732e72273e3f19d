// Address Print's own texts for the framework: banner, exit prompt, record
// number and trap messages, and its printer set-up screen and resets.
#pragma once
#include "framework/module.h"
#include "framework/printer.h"

namespace gnx::addrprint {

// The three nine-entry arrays are indexed by switch number, with position 0 outside the numbered
// options, so position 1 is compressed, 4 the lines per page and 7 the eject line. Switch 5,
// printing to a file, is kept both between runs and on leaving. Fields must be named in the order
// of the struct's declaration.
inline const printer::PrinterTexts kAddressPrintPrinterTexts{
    .title = "Select the printer codes to apply, if other than as shown below:",
    .option1 = "    1.......Compressed on/off switch",
    .option4 = "    4.......On/off switch to change lines per page (66/88)",
    .option5 = "    5.......On/off switch to print to a file called PRINTADR.n",
    .option7 = "    7.......On/off switch to change page eject line (63/85)",
    .file_status = "PRINTADR.n file",
    .file_stem = "PRINTADR.",
    .start = {false, false, false, false, false, false, false, false, false},
    .start_eject_line = 85,
    .beep_after_66_warning = false,
    .check_printer_on_open = false,
    .clear_after_open = true,
    // each run starts with compressed, 88 lines and eject after 85 off
    .before_run = {printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kKeep},
    // leaving after labels were printed: switches 1 to 4 off
    .on_leaving = {printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kOff,
                   printer::SwitchReset::kOff, printer::SwitchReset::kOff, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kKeep, printer::SwitchReset::kKeep},
    .clear_printed_on_leaving = true,
};

// The strings for the middle of the banner are padded to 32 characters and those for the right to
// 20, so a changed text should keep its width. Only zero_negative is given among the record texts;
// the others used by the module keep their defaults. The printer texts are held by pointer, which
// stays valid because that object lives as long as the program.
inline const ModuleTexts kAddressPrintTexts{
    .code = "AP",
    .middle3 = "      ******** AP ********      ",
    .middle4 = "      Address Print Module      ",
    .right = {" Use this module to ", " produce address    ", " labels by different", " selection criteria."},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to AP Module ",
    .name = "Address Print",
    .record_texts = {.zero_negative = "***** ZERO OR NEGATIVE NUMBER INVALID "},
    .trap = {.bad_record_first = "***** Trying to load bad record in line{step}(0 or too big).",
             .bad_record_second = "Re-check pointers. Press <Enter> "},
    .printer = &kAddressPrintPrinterTexts,
};

}  // namespace gnx::addrprint
