// Shared pieces of the program scenario tests: a program run that keeps every
// screen shown while it waited for a key, and reading and writing the record
// files and the record counts of a database in a work folder.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/harness.h"

namespace gnx::test {

// How a ProgramRun keeps the screens.
struct ScreenLogOptions {
  bool trim_rows = false;     // trailing blanks cut from each row
  bool skip_repeats = false;  // a screen equal to the one before is not kept again
  bool final_screen = false;  // seen() also looks at the screen as the run left it
};

// One program run on the headless console; each screen shown while the
// program waited for a key is kept as 25 '\n'-ended rows.
class ProgramRun {
 public:
  using Program = std::function<void(Runtime&)>;
  ProgramRun(const WorkFolder& wf, std::string_view keys, Program program, ScreenLogOptions options = {});
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  Outcome go() { return s.run(program_); }
  // Whether some kept screen held `text` (rows joined by '\n').
  bool seen(std::string_view text) const;

  Session s;
  std::vector<std::string> screens;

 private:
  Program program_;
  ScreenLogOptions options_;
};

// The records of a record file, whole records only.
template <class R>
std::vector<R> read_records(const WorkFolder& wf, std::string_view name) {
  const std::string bytes = wf.read(name);
  std::vector<R> out;
  for (std::size_t at = 0; at + R::kLength <= bytes.size(); at += R::kLength)
    out.push_back(R::from_bytes(std::string_view(bytes).substr(at, R::kLength)));
  return out;
}

// A record file made of `records`.
template <class R>
void write_records(const WorkFolder& wf, std::string_view name, const std::vector<R>& records) {
  std::string bytes;
  for (const R& r : records) bytes += r.to_bytes();
  wf.write(name, bytes);
}

// Lines 18 to 20 of FAMILY.DBI, the person, group and address counts,
// written as the programs write them (" 12").
void set_record_counts(const WorkFolder& wf, std::size_t persons, std::size_t groups, std::size_t addresses);

}  // namespace gnx::test
