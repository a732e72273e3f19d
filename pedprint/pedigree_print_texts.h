// Pedigree Print's own texts for the framework: banner, exit prompt, record
// number messages, and its printer set-up screen (the chart programs' one).
#pragma once
#include "charts/chart_printer_texts.h"
#include "framework/module.h"
#include "framework/printer.h"

namespace gnx::pedprint {

inline const printer::PrinterTexts kPedigreePrintPrinterTexts = charts::chart_printer_texts(
    "    5.......On/off switch to print to a file called PRINTPED.n", "PRINTPED.n file", "PRINTPED.");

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
