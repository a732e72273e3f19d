#include "newdb/database_list.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "dbfiles/info_file.h"
#include "framework/runtime/dos_names.h"
#include "framework/runtime/error.h"
#include "newdb/new_database.h"

namespace gnx::newdb {

namespace {

namespace fs = std::filesystem;

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The canonical form of a folder, for telling a folder reached twice; the
// path itself when it cannot be had.
fs::path canonical_of(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::canonical(p, ec);
  return ec ? p : c;
}

// The entries of a folder, sorted by their upper-case names: folders or files.
std::vector<std::pair<std::string, fs::path>> entries(const fs::path& folder, bool folders) {
  std::vector<std::pair<std::string, fs::path>> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tc;
    const bool is_folder = it->is_directory(tc);
    if (tc || is_folder != folders) continue;
    if (!folders && !it->is_regular_file(tc)) continue;
    out.emplace_back(upper(it->path().filename().string()), it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct Finder {
  Runtime& rt;
  std::vector<FoundDatabase> found;
  std::set<fs::path> folders_seen;

  // The info files of one folder, known to the programs as drive + path.
  void scan_folder(const fs::path& folder, const std::string& drive, const std::string& path) {
    if (!folders_seen.insert(canonical_of(folder)).second) return;
    for (const auto& [name, host] : entries(folder, false)) {
      if (name.size() < 5 || name.substr(name.size() - 4) != ".DBI") continue;
      const std::string base = name.substr(0, name.size() - 4);
      if (!valid_database_name(base)) continue;
      FoundDatabase db{drive, path, base};
      try {
        const auto lines = rt.read_text_file(db.info_file());
        if (lines.size() < static_cast<std::size_t>(kInfoLineCount)) continue;
        const CountsRead counts = read_counts(lines);
        if (!counts.ok()) continue;
        db.persons = counts.counts.person_count;
        db.groups = counts.counts.group_count;
        db.addresses = counts.counts.address_count;
      } catch (const BasicError&) {
        continue;  // not readable: not offered
      }
      found.push_back(db);
    }
  }

  // A drive folder (or the working folder) and the folders one level down.
  void scan_root(const fs::path& root, const std::string& drive, const std::string& top_path,
                 const std::set<fs::path>& skip) {
    scan_folder(root, drive, top_path);
    for (const auto& [name, host] : entries(root, true)) {
      if (name.size() > 8 || !valid_dos_component(name)) continue;
      if (skip.count(canonical_of(host))) continue;
      scan_folder(host, drive, "\\" + name + "\\");
    }
  }
};

}  // namespace

std::vector<FoundDatabase> find_databases(Runtime& rt) {
  Finder f{rt, {}, {}};
  // The drive folders are listed under their letters, not as folders of the
  // working folder.
  std::set<fs::path> drive_folders;
  for (char d = 'A'; d <= 'Z'; ++d)
    if (auto folder = rt.devices().drive(d)) drive_folders.insert(canonical_of(*folder));
  f.scan_root(rt.workdir(), "", "", drive_folders);
  for (char d = 'A'; d <= 'Z'; ++d) {
    const auto folder = rt.devices().drive(d);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) continue;
    f.scan_root(*folder, std::string(1, d) + ":", "\\", {});
  }
  return f.found;
}

std::string database_list_line(const FoundDatabase& db) {
  std::string name = db.info_file();
  if (name.size() < 28)
    name.append(28 - name.size(), ' ');
  else
    name += ' ';
  auto count = [](const char* label, int n) {
    std::string v = std::to_string(n);
    if (v.size() < 6) v.insert(0, 6 - v.size(), ' ');
    return std::string(label) + v;
  };
  return name + count("PED", db.persons) + "  " + count("GRP", db.groups) + "  " + count("ADR", db.addresses);
}

}  // namespace gnx::newdb
