/*
 * Holds the rules of a new database apart from the dialogue: which names and paths are accepted,
 * and how the chosen settings become info file lines. Nothing here touches the screen or writes a
 * file.
 */
#include "newdb/new_database.h"

#include "framework/drive_path.h"
#include "framework/runtime/dos_names.h"
#include "framework/workfolder.h"

namespace gnx::newdb {

bool valid_database_name(std::string_view name) {
  return !name.empty() && name.size() <= 8 && name.find('.') == std::string_view::npos && valid_dos_component(name);
}

DrivePath check_drive_path(std::string_view typed) {
  const DrivePathCheck c = gnx::check_drive_path(typed, "Each folder name must be a DOS name (no blanks, no . or ..) ");
  DrivePath r;
  r.ok = c.accepted();
  r.beep_only = c.verdict == DrivePathCheck::kBeep;
  r.message = c.message;
  r.drive = c.drive;
  r.path = c.path;
  return r;
}

std::vector<std::string> new_info_lines(const NewDatabase& db, const std::string& today, const std::string& now) {
  std::vector<std::string> l = empty_info_lines(today, now);
  // Exactly 60 lines from here on, so the highest line set below, 42, has an element.
  l.resize(60);
  // Line numbers count from 1: set(42, ...) fills l[41].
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
