// Group Print's own texts for the framework: banner, exit prompt, record
// number messages, and its printer set-up screen (the chart programs' one).
#pragma once
#include "charts/chart_printer_texts.h"
#include "framework/module.h"
#include "framework/printer.h"

namespace gnx::grpprint {

inline const printer::PrinterTexts kGroupPrintPrinterTexts = charts::chart_printer_texts(
    "    5.......On/off switch to print to a file called PRINTGRP.n", "PRINTGRP.n file", "PRINTGRP.");

inline const ModuleTexts kGroupPrintTexts{
    .code = "GP",
    .middle3 = "      ******** GP ********      ",
    .middle4 = "       Group Print Module       ",
    .right = {" Use this module to ", " print family group ", " sheets: couples,   ", " children and notes."},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to GP Menu ",
    .name = "Group Print",
    .record_texts = {.zero_negative = "***** ZERO OR NEGATIVE NUMBER INVALID "},
    .printer = &kGroupPrintPrinterTexts,
};

}  // namespace gnx::grpprint
