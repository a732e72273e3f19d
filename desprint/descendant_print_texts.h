// Descendant Print's own texts for the framework: banner, exit prompt, record
// number messages, and its printer set-up screen (the chart programs' one).
#pragma once
#include "charts/chart_printer_texts.h"
#include "framework/module.h"
#include "framework/printer.h"

namespace gnx::desprint {

inline const printer::PrinterTexts kDescendantPrintPrinterTexts = charts::chart_printer_texts(
    "    5.......On/off switch to print to a file called PRINTDES.n", "PRINTDES.n file", "PRINTDES.");

inline const ModuleTexts kDescendantPrintTexts{
    .code = "DP",
    .middle3 = "      ******** DP ********      ",
    .middle4 = "    Descendant Print Module     ",
    .right = {" Use this module to ", " print a chart of   ", " the descendants of ", " a person.          "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to DP Menu ",
    .name = "Descendant Print",
    .record_texts = {.zero_negative = "***** ZERO OR NEGATIVE NUMBER INVALID "},
    .printer = &kDescendantPrintPrinterTexts,
};

}  // namespace gnx::desprint
