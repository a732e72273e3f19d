// Shared pieces of the Text Print scenarios: a run of the module on the
// headless console with every screen it showed, text files built from
// records, and the printer codes of the working folder's default code file.
#pragma once
#include <string>
#include <vector>

#include "dbfiles/text_record.h"
#include "tests/harness/harness.h"
#include "textprint/text_print_module.h"

namespace gnx::tptest {

using test::Outcome;
using test::Session;
using test::WorkFolder;

struct TpRun {
  TpRun(const WorkFolder& wf, std::string_view keys) : s(wf.path(), keys), m(*s.rt) {
    s.console.set_on_present([this](const ScreenModel& sc) {
      std::string text;
      for (int r = 1; r <= ScreenModel::kRows; ++r) {
        std::string row = sc.row_text(r);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        text += row + "\n";
      }
      if (shown.empty() || shown.back() != text) shown.push_back(text);
    });
  }
  Outcome go() {
    return s.run([&](Runtime&) { m.run(); });
  }
  bool seen(std::string_view text) const {
    for (auto& t : shown)
      if (t.find(text) != std::string::npos) return true;
    return s.screen_has(text);
  }
  Session s;
  textprint::TextPrintModule m;
  std::vector<std::string> shown;
};

// An active record with up to eight lines (the rest blank).
inline TextRecord rec(int16_t n, int16_t paragraph, int16_t following, std::vector<std::string> lines,
                      std::string flags = "A788") {
  TextRecord r = TextRecord::appended(n);
  r.edit_flags = std::move(flags);
  for (int k = 1; k <= 8; ++k)
    r.set_line(k, k <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(k - 1)] : "");
  r.paragraph_number = paragraph;
  r.following_record = following;
  return r;
}

inline std::string file_of(const std::vector<TextRecord>& records) {
  std::string out;
  for (const TextRecord& r : records) out += r.to_bytes();
  return out;
}

// Eight present lines.
inline std::vector<std::string> full(const std::string& tag) {
  std::vector<std::string> l;
  for (int k = 1; k <= 8; ++k) l.push_back(tag + " line " + std::to_string(k));
  return l;
}

// The default PTRCODE1.GNX lines.
inline const std::string kEject = "\x0c";
inline const std::string kCompressedOn = "\x0f", kCompressedOff = "\x12";
inline const std::string kLines88 =
                             "\x1b"
                             "CX",
                         kLines66 =
                             "\x1b"
                             "CB";
inline const std::string kThirdOff = "\x1bH", kSecondOff =
                                                  "\x1b"
                                                  "F";

// A report line in PRINT form, with its line end.
inline std::string printed(const std::string& text) { return std::string(13, ' ') + fit(text, 60) + "\r\n"; }

}  // namespace gnx::tptest
