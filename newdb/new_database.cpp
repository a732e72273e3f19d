#include "newdb/new_database.h"

#include "framework/runtime/dos_names.h"
#include "framework/workfolder.h"

namespace gnx::newdb {

bool valid_database_name(std::string_view name) {
  return !name.empty() && name.size() <= 8 && name.find('.') == std::string_view::npos &&
         valid_dos_component(name);
}

DrivePath check_drive_path(std::string_view typed) {
  DrivePath r;
  if (typed.empty()) {
    r.beep_only = true;
    return r;
  }
  const char first = typed[0];
  if (first == 'X') {
    // The default drive: whatever follows the X is ignored.
    r.ok = true;
    return r;
  }
  if (first < 'A' || first > 'G') {
    r.beep_only = true;
    return r;
  }
  if (typed.size() < 2) {
    r.message = "Do not forget the `:' after the drive letter ";
    return r;
  }
  if (typed[1] != ':') {
    r.message = "The second character must be a colon `:' ";
    return r;
  }
  if (typed.size() >= 3 && typed[2] != '\\') {
    r.message = "The third character must be a backslash `\\' ";
    return r;
  }
  if (typed.size() >= 3 && typed.back() != '\\') {
    r.message = "The last character must be a backslash `\\' ";
    return r;
  }
  // Every folder between the backslashes must be a DOS name, so that the
  // typed path stays inside the drive's folder.
  if (typed.size() > 3) {
    std::string_view inner = typed.substr(3, typed.size() - 4);
    size_t start = 0;
    for (;;) {
      size_t end = inner.find('\\', start);
      std::string_view part = inner.substr(start, end == std::string_view::npos ? end : end - start);
      if (!valid_dos_component(part)) {
        r.message = "Each folder name must be a DOS name (no blanks, no . or ..) ";
        return r;
      }
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  r.ok = true;
  r.drive = std::string(typed.substr(0, 2));
  r.path = std::string(typed.substr(2));
  return r;
}

std::vector<std::string> new_info_lines(const NewDatabase& db, const std::string& today, const std::string& now) {
  std::vector<std::string> l = empty_info_lines(today, now);
  l.resize(60);
  auto set = [&](int n, std::string v) { l[static_cast<size_t>(n - 1)] = std::move(v); };
  set(1, db.date_format);
  set(2, "Y");
  set(7, db.lds ? "LDS" : "NO");
  set(8, "Y");
  set(12, std::to_string(db.file_option));
  set(13, "Y");
  set(16, today);
  set(17, now);
  set(18, " 0");
  set(19, " 0");
  set(20, " 0");
  set(42, db.date_fill);
  return l;
}

}  // namespace gnx::newdb
