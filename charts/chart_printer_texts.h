// The printer set-up screen of the chart programs: Address Print's texts,
// switch start values and resets, with each program's numbered print file.
#pragma once
#include "framework/printer.h"

namespace gnx::charts {

// `option5`, `file_status` and `file_stem` name the program's print file
// ("PRINTPED.n"...); they must outlive the texts (string literals).
inline printer::PrinterTexts chart_printer_texts(const char* option5, const char* file_status, const char* file_stem) {
  using printer::SwitchReset;
  return printer::PrinterTexts{
      .title = "Select the printer codes to apply, if other than as shown below:",
      .option1 = "    1.......Compressed on/off switch",
      .option4 = "    4.......On/off switch to change lines per page (66/88)",
      .option5 = option5,
      .option7 = "    7.......On/off switch to change page eject line (63/85)",
      .file_status = file_status,
      .file_stem = file_stem,
      .start = {false, false, false, false, false, false, false, false, false},
      .start_eject_line = 85,
      .beep_after_66_warning = false,
      .check_printer_on_open = false,
      .clear_after_open = true,
      // each run starts with compressed, 88 lines and eject after 85 off
      .before_run = {SwitchReset::kKeep, SwitchReset::kOff, SwitchReset::kKeep, SwitchReset::kKeep, SwitchReset::kOff,
                     SwitchReset::kKeep, SwitchReset::kKeep, SwitchReset::kOff, SwitchReset::kKeep},
      // leaving after output was produced: switches 1 to 4 off
      .on_leaving = {SwitchReset::kKeep, SwitchReset::kOff, SwitchReset::kOff, SwitchReset::kOff, SwitchReset::kOff,
                     SwitchReset::kKeep, SwitchReset::kKeep, SwitchReset::kKeep, SwitchReset::kKeep},
      .clear_printed_on_leaving = true,
  };
}

}  // namespace gnx::charts
