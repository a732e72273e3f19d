// The rules of a new database, as values: the name, the drive and path, the
// settings chosen, and the 60 lines of its info file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace gnx::newdb {

// A database name: 1 to 8 characters a DOS file name may hold, no dot (the
// extension is the program's).
bool valid_database_name(std::string_view name);

// A typed drive and path, checked by the shared check (framework/drive_path.h)
// with this program's wording for a folder name that is not a DOS name.
struct DrivePath {
  bool ok = false;
  bool beep_only = false;  // refused with a beep and no message
  std::string message;     // why it was refused
  std::string drive;       // "B:" or "" for the default drive
  std::string path;        // "\SMITH\", "\" or ""
};
DrivePath check_drive_path(std::string_view typed);

struct NewDatabase {
  std::string name;
  std::string drive;
  std::string path;
  int file_option = 1;            // 1 to 4
  std::string date_format = "1";  // "1" to "4"
  std::string date_fill = "L";    // "D", "B" or "L"
  bool lds = false;
  std::string info_file() const { return drive + path + name + ".DBI"; }
};

// The info file of an empty database with the chosen settings in force:
// counts 0, date format (lines 1-2), LDS option (7-8), file option (12-13) and
// date fill style (42), each with its "Y" flag set.
std::vector<std::string> new_info_lines(const NewDatabase& db, const std::string& today, const std::string& now);

}  // namespace gnx::newdb
