// The databases System Setup can make current: every info file (.DBI) in the
// working folder and in each drive folder of DEVICES.GNX, at the top level
// and one folder down, with the counts its info file holds.
#pragma once
#include <string>
#include <vector>

#include "framework/runtime/runtime.h"

namespace gnx::newdb {

struct FoundDatabase {
  std::string drive;  // "B:", or "" for the working folder (the default drive)
  std::string path;   // "\", "\SMITH\" or "" (top of the working folder)
  std::string name;   // "SMITH", upper case
  int persons = 0, groups = 0, addresses = 0;
  std::string info_file() const { return drive + path + name + ".DBI"; }
};

// Found in this order: the working folder, then the drives A to Z; in each the
// top level before the folders one level down, names in alphabetical order.
// Only DOS names are listed (a name of up to 8 characters, folders the same),
// only info files whose counts can be read, and a folder reached twice (a
// drive folder inside the working folder, two drives on one folder) once.
std::vector<FoundDatabase> find_databases(Runtime& rt);

// One line of the list after its key field: the DOS name in 28 positions,
// then the three counts.
std::string database_list_line(const FoundDatabase& db);

}  // namespace gnx::newdb
