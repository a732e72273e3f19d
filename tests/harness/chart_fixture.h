// Shared pieces of the chart programs' scenario tests (Pedigree, Group and
// Descendant Print): a run of a program with every screen kept, the printer
// codes of a run, and the database files' bytes to show they stay unchanged.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"

namespace gnx::test {

// The codes a run sends with the start switches (printer 1, compressed off):
// compressed off, second mode off, third mode off, 66 lines.
inline const std::string kChartStartCodes =
    "\x12\x1b"
    "F\x1bH\x1b"
    "CB";
// Keys that leave a program from its main menu.
inline constexpr const char* kChartLeave = "{ESC}{ENTER}";

// Lines joined as a print file has them.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The bytes of the database's three files.
inline std::string database_bytes(const WorkFolder& wf) {
  return wf.read("FAMILY.PED") + "|" + wf.read("FAMILY.GRP") + "|" + wf.read("FAMILY.ADR") + "|" +
         wf.read("FAMILY.TXT") + "|" + wf.read("FAMILY.DBI");
}

// Lines of a print file (CR LF), form feeds kept inside the lines.
inline std::vector<std::string> print_lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t e = bytes.find("\r\n", at);
    if (e == std::string::npos) {
      out.push_back(bytes.substr(at));
      break;
    }
    out.push_back(bytes.substr(at, e - at));
    at = e + 2;
  }
  return out;
}

inline int count_of(std::string_view hay, std::string_view needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string_view::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace gnx::test
