// A module that works on the current database: reads its info file at
// start-up, opens its data files, keeps and rewrites its counts.
#pragma once
#include <string>
#include <vector>

#include "framework/module.h"

namespace gnx {

class DatabaseModule : public Module {
 public:
  using Module::Module;

  bool group_file_in_use() const { return file_option == 1 || file_option == 2; }
  bool address_file_in_use() const { return file_option == 1 || file_option == 3; }

  // Opens the pedigree file and, by the file option, the group and address
  // files, each as step kStepDatabaseOpen with its name as the current file
  // (so a missing file gets the trap's "not found" message naming it).
  void open_database_files();
  // Sets info lines 18 to 20 to the counts, 16 and 17 to today and now, and
  // rewrites the info file (file-table entry `file_index`, normally 2).
  void update_counts(int persons, int groups, int addresses, int file_index = 2);
  // The counting scan of a data file: returns the count, or -1 when Esc
  // abandoned it.
  int count_records(const std::string& name, int record_length);

 protected:
  bool uses_database() const override { return true; }
};

// Keeps the counts of an info file up to date while a run appends records, so
// that a run killed at any moment leaves counts that differ from the records
// on disk by at most the record being written. Each save is silent (no status
// line). The first save rewrites the whole file atomically; later saves whose
// count lines keep their lengths overwrite just those bytes in one small
// write, and the others rewrite the file atomically again.
class RunningCounts {
 public:
  // `lines`: the info file's lines as the run will leave them apart from the
  // counts.
  RunningCounts(Runtime& rt, std::string name, std::vector<std::string> lines);
  void save(int persons, int groups, int addresses);

 private:
  Runtime& rt_;
  std::string name_;
  std::vector<std::string> lines_;
  bool written_ = false;
};

}  // namespace gnx
