/*
 * Records the screens a program shows while it waits for keys, lets a test search them, and
 * rewrites a database's record counts.
 */
#include "tests/harness/db_fixture.h"

#include <utility>

namespace gnx::test {

ProgramRun::ProgramRun(const WorkFolder& wf, std::string_view keys, Program program, ScreenLogOptions options)
    : s(wf.path(), keys), program_(std::move(program)), options_(options) {
  // The callback holds this, so the object must stay where it was built; its copying is deleted
  // for that.
  s.console.set_on_present([this](const ScreenModel& m) {
    std::string text;
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      std::string row = m.row_text(r);
      if (options_.trim_rows)
        while (!row.empty() && row.back() == ' ') row.pop_back();
      text += row + "\n";
    }
    // Compared after trimming, and only with the last screen kept, so a screen that returns later
    // is kept again.
    if (options_.skip_repeats && !screens.empty() && screens.back() == text) return;
    screens.push_back(std::move(text));
  });
}

bool ProgramRun::seen(std::string_view text) const {
  for (const auto& sc : screens)
    if (sc.find(text) != std::string::npos) return true;
  return options_.final_screen && s.screen_has(text);
}

void set_record_counts(const WorkFolder& wf, std::size_t persons, std::size_t groups, std::size_t addresses) {
  wf.set_line("FAMILY.DBI", 18, " " + std::to_string(persons));
  wf.set_line("FAMILY.DBI", 19, " " + std::to_string(groups));
  wf.set_line("FAMILY.DBI", 20, " " + std::to_string(addresses));
}

}  // namespace gnx::test
