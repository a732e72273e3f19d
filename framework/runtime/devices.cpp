/*
 * Reads the device settings line by line into two maps, one of drive folders and one of printer
 * targets, and answers lookups from them. load() fetches the text and parse() interprets it; lines
 * it can't use are skipped without an error. An unmapped drive gives nothing, whereas an unset
 * printer falls back to a file in the working folder.
 */
#include "framework/runtime/devices.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "framework/runtime/dos_names.h"

namespace gnx {

namespace {

// Runs of blanks count as one separator and there is no quoting, so a path with a space in it
// becomes two words.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) out.push_back(std::move(cur)), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

fs::path under(const fs::path& workdir, const std::string& p) {
  fs::path path(p);
  return path.is_absolute() ? path : workdir / path;
}

}  // namespace

DeviceMap DeviceMap::parse(std::string_view text, const fs::path& workdir) {
  DeviceMap map;
  map.workdir_ = workdir;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // The file is read in binary, so a DOS line end leaves its carriage return here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = words(line);
    if (w.size() < 2) continue;
    std::string key = dos_upper(w[0]);
    if (key.size() == 2 && key[1] == ':' && key[0] >= 'A' && key[0] <= 'Z') {
      map.drives_[key[0]] = under(workdir, w[1]);
    } else if (key == "LPT1:" || key == "LPT2:") {
      PrinterTarget t;
      size_t k = 1;
      // With "LPT1: text command lpr -o raw", k moves to 2, argv becomes lpr, -o, raw and name
      // becomes lpr.
      if (dos_upper(w[k]) == "TEXT") {
        t.text = true;
        ++k;
      }
      std::string how = k < w.size() ? dos_upper(w[k]) : std::string();
      if (how == "FILE" && w.size() >= k + 2) {
        t.kind = PrinterTarget::kFile;
        t.file = under(workdir, w[k + 1]);
        t.name = w[k + 1];
      } else if (how == "COMMAND" && w.size() >= k + 2) {
        t.kind = PrinterTarget::kCommand;
        t.argv.assign(w.begin() + static_cast<std::ptrdiff_t>(k + 1), w.end());
        t.name = t.argv[0];
      } else {
        // Drops the half-built target, the text flag with it, so an earlier valid line for this
        // printer still holds.
        continue;
      }
      // The digit in the key is the printer number, and a later line replaces an earlier one.
      map.printers_[key[3] - '0'] = std::move(t);
    }
  }
  return map;
}

DeviceMap DeviceMap::load(const fs::path& workdir) {
  std::ifstream in(workdir / "DEVICES.GNX", std::ios::binary);
  if (!in) {
    DeviceMap map;
    map.workdir_ = workdir;
    return map;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), workdir);
}

std::optional<fs::path> DeviceMap::drive(char letter) const {
  auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

PrinterTarget DeviceMap::printer(int n) const {
  auto it = printers_.find(n);
  if (it != printers_.end()) return it->second;
  PrinterTarget t;
  // Any number other than 2 gets the first printer's file, in the plain form.
  t.name = n == 2 ? "LPT2.PRN" : "LPT1.PRN";
  t.file = workdir_ / t.name;
  return t;
}

}  // namespace gnx
