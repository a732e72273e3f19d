// Helpers shared by the integration tests: run one program, by its program
// name, on a working folder with a key script; read the records and the
// GEDCOM lines the programs leave behind.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "addrprint/address_print.h"
#include "convert/convert_module.h"
#include "dataentry/dataentry_module.h"
#include "datefmt/datefmt_module.h"
#include "desprint/descendant_print.h"
#include "grpprint/group_print.h"
#include "menu/modules_menu.h"
#include "newdb/newdb_module.h"
#include "pedprint/pedigree_print.h"
#include "setup/setup_module.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"
#include "textentry/textentry_module.h"
#include "textprint/text_print_module.h"

namespace gnx::integration {

using test::Outcome;
using test::Session;
using test::WorkFolder;

// Each program's entry by the name the dispatch starts it under.
inline const std::map<std::string, std::function<void(Runtime&)>>& programs() {
  static const std::map<std::string, std::function<void(Runtime&)>> table{
      {"GNXMMENU", run_modules_menu},          {"GNXDATAE", dataentry::run_dataentry},
      {"GNXSETUP", newdb::run_newdb},          {"GNXDATAS", setup::run_setup},
      {"GNXDATAC", convert::run_convert},      {"GNXTEXTE", textentry::run_text_entry},
      {"GNXTXTPR", textprint::run_text_print}, {"GNXADRPR", addrprint::run_address_print},
      {"GNXDATEF", datefmt::run_datefmt},      {"GNXPEDPR", pedprint::run_pedigree_print},
      {"GNXGRPPR", grpprint::run_group_print}, {"GNXDESPR", desprint::run_descendant_print},
  };
  return table;
}

// What one program run did: how it ended and every screen it showed while
// waiting for a key (the last screen included), for checks and messages.
struct Ran {
  Outcome outcome;
  std::string screens;
  long beeps = 0;
  bool seen(std::string_view text) const { return screens.find(text) != std::string::npos; }
};

// Runs `program` (e.g. "GNXDATAE") on the working folder with `keys`.
inline Ran run_program(const WorkFolder& wf, const std::string& program, std::string_view keys) {
  Session s(wf.path(), keys);
  Ran ran;
  s.console.set_on_present([&](const ScreenModel& m) {
    for (int r = 1; r <= ScreenModel::kRows; ++r) ran.screens += m.row_text(r) + "\n";
    ran.screens += "----\n";
  });
  ran.outcome = s.run(programs().at(program));
  ran.screens += s.screen_text() + "\n";
  ran.beeps = s.beeps();
  return ran;
}

// The fixed-length records of a data file.
template <class R>
std::vector<R> records(const WorkFolder& wf, std::string_view name) {
  return test::read_records<R>(wf, name);
}

// The lines of a GEDCOM file, which ends each line with a CR alone.
inline std::vector<std::string> gedcom_lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t e = text.find('\r', pos);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(pos, e - pos));
    pos = e + 1;
  }
  return out;
}

// A text padded with blanks (or cut) to `width`, as a record field holds it.
inline std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace gnx::integration
