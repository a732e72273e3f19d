// Text Print's own texts for the framework: banner, exit prompt, the short
// menu frame, record number and trap messages, and its printer set-up screen
// and resets.
#pragma once
#include "framework/module.h"
#include "framework/printer.h"

namespace gnx::textprint {

inline const printer::PrinterTexts kTextPrintPrinterTexts{
    .title = "Select the printer codes to apply, if other than as shown below",
    .option1 = "    1.......Compressed on/off switch",
    .option4 = "    4.......Lines per page on/off switch (66/88)",
    .option5 = "    5.......On/off switch to print to a file called PRINTTXT.n",
    .option7 = "    7.......On/off switch to change page eject line (63/85)",
    .file_status = "PRINTTXT.n file",
    .file_stem = "PRINTTXT.",
    .start = {false, false, false, false, false, false, false, false, false},
    .start_eject_line = 63,
    .beep_after_66_warning = true,
    .check_printer_on_open = false,
    .clear_after_open = false,
    .printed_on_switch = true,
    // nothing before a run: the start values are set when a text file opens
    // leaving after a switch was turned: switches 1 to 3 off
    .on_leaving = {printer::SwitchReset::kKeep, printer::SwitchReset::kOff, printer::SwitchReset::kOff,
                   printer::SwitchReset::kOff, printer::SwitchReset::kKeep, printer::SwitchReset::kKeep,
                   printer::SwitchReset::kKeep, printer::SwitchReset::kKeep, printer::SwitchReset::kKeep},
    .clear_printed_on_leaving = true,
};

inline const ModuleTexts kTextPrintTexts{
    .code = "TP",
    .middle3 = "       ****** TP *******        ",
    .middle4 = "       Text Print Module        ",
    .right = {" Use this module    ", " to print personal  ", " or family histories", " or text data.      "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to TP Menu ",
    .name = "Text Print",
    .short_menu_frame = true,
    .record_texts = {.too_high = "    ***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS",
                     .zero_negative = "    ***** ZERO OR NEGATIVE RECORD NUMBER INVALID ",
                     .esc_abort = "    Press the <Esc> key to abort . . ."},
    .trap = {.disk1_missing = "If DISK #1 is not inserted, reinsert and press <Enter> ",
             .info_missing_handled = false,
             .disk_full = "***** Out of disk space; verify with the PCDOS CHKDSK command. Press <Enter> ",
             .database_missing_handled = false,
             .printer = "ERROR ***** ALIGN AND TURN ON PRINTER , Press <Enter> "},
    .printer = &kTextPrintPrinterTexts,
};

}  // namespace gnx::textprint
