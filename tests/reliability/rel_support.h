// Shared pieces of the reliability tests: the built programs, running one as
// a child process with a key script and a time limit, seeded key storms, and
// the checks that a working folder's files are whole.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gnx::rel {

namespace fs = std::filesystem;

// The module programs in the build's bin folder (GNX followed by capitals).
std::vector<fs::path> built_programs();

struct ChildResult {
  bool exited = false;  // ended by itself (not by a signal)
  int code = -1;        // its exit code when it exited
  int signal = 0;       // the signal that ended it
  bool timed_out = false;
  std::string out;  // standard output
};
// Runs `exe args...` in `dir`, killed after `timeout_ms`; the program's
// sleeps are taken out (a preloaded library), the rest runs as it is.
ChildResult run_child(const fs::path& exe, const std::vector<std::string>& args, const fs::path& dir, int timeout_ms);

// A working folder made as gnxinit makes one with the sample family, dated
// with today's real date (the programs run with the system clock), inside a
// sandbox folder that also holds a sentinel file, so writes beside the
// working folder can be seen.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  const fs::path& work() const { return work_; }
  const fs::path& root() const { return root_; }
  // What is in the sandbox beside the working folder, when it is not just the
  // untouched sentinel.
  std::vector<std::string> outside_changes() const;

 private:
  fs::path root_, work_;
};

// A seeded storm of `count` keys in key-script notation: printable text,
// every character code, the named keys, F keys (soft texts), long digit runs
// and Esc floods.
std::string key_storm(uint32_t seed, int count);
// The same storm cut into scripts of about `per_script` keys each.
std::vector<std::string> key_storm_scripts(uint32_t seed, int count, int per_script);

// The problems found in a working folder's files: record files not holding
// whole records, line files that cannot be read or have lost lines, info
// files whose counts differ from the records (when `counts_must_match`),
// temporary files left behind. PROGINFO.GNX must keep its 120 lines and an
// info file (.DBI) its 60.
std::vector<std::string> folder_problems(const fs::path& dir, bool counts_must_match = true);

// After a run killed in the middle: for every info file, the counts that
// differ from its data files by more than the record being written (a file
// may hold one record past its count, never fewer than its count).
std::vector<std::string> running_count_problems(const fs::path& dir);

// The date format of every date of every pedigree and group record (the
// dates a conversion always converts), told by its shape ("MM-DD-YYYY",
// "DD/MM/YYYY", "DDMMMYYYY", "YYYYMMDD"; dates of no such shape are not
// looked at), against the format the info file names, or, while a date
// conversion's progress file (.CNV) is there, against where it says the
// run stands: the records before its next record in the target format, the
// ones after it in the source format.
std::vector<std::string> date_format_problems(const fs::path& dir);

// The bytes of every file below `dir`, by relative path.
std::map<std::string, std::string> snapshot(const fs::path& dir);
std::string read_file(const fs::path& p);

}  // namespace gnx::rel
