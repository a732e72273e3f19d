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

  // The record counts of info lines 18 to 20 (`lines`: the 60 lines, line 1
  // first) as far as they can be trusted: a count outside 0..32767, or larger
  // than the whole records its data file holds, becomes the number of records
  // the file holds (0 when there is no such file). A file the module does not
  // use by its file option is not looked at.
  struct CheckedCount {
    InfoLine line = InfoLine::person_count;
    std::string file;        // the data file, e.g. "B:\FAMILY\FAMILY.PED"
    long long said = 0;      // what the line says, read as a count
    int count = 0;           // the count to work with
    bool corrected = false;  // `count` differs from what the line says
  };
  std::vector<CheckedCount> checked_counts(const std::vector<std::string>& lines);
  // Takes the counts of checked_counts(info_lines) into the module's counts
  // and into info_lines 18 to 20 (so the next rewrite of the info file
  // corrects it); gives the ones that were corrected. Nothing is shown.
  std::vector<CheckedCount> correct_counts();
  // The records of `record_length` bytes a data file holds (at most 32767),
  // or -1 when there is no such file.
  long records_held(const std::string& name, int record_length);

 protected:
  bool uses_database() const override { return true; }
  // At start-up: counts that cannot be trusted are reported with the counts
  // the program works with, and those are taken into info_lines, so the info
  // file is corrected at its next rewrite.
  void check_info_counts() override;
};

// Keeps the counts of an info file up to date while a run appends records, so
// that a run killed at any moment leaves counts that differ from the records
// on disk by at most the record being written. Each save is silent (no status
// line). The first save rewrites the whole file atomically; later saves whose
// count lines keep their lengths overwrite just those bytes in one small
// write (the file held open meanwhile), and the others rewrite the file
// atomically again.
class RunningCounts {
 public:
  // `lines`: the info file's lines as the run will leave them apart from the
  // counts.
  RunningCounts(Runtime& rt, std::string name, std::vector<std::string> lines);
  ~RunningCounts() { rt_.release_held(held_); }
  RunningCounts(const RunningCounts&) = delete;
  RunningCounts& operator=(const RunningCounts&) = delete;
  void save(int persons, int groups, int addresses);

 private:
  Runtime& rt_;
  std::string name_;
  std::vector<std::string> lines_;
  bool written_ = false;
  int saved_[3] = {};  // the counts last written (once written_)
  int held_ = -1;      // the file held open for the small writes, since it was last replaced
};

}  // namespace gnx
