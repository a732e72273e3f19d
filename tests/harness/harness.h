// Test harness: a fresh working folder, a headless console with a key script,
// a fixed clock, and the outcome of a program run.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/headless_console.h"
#include "framework/runtime/runtime.h"

namespace gnx::test {

namespace fs = std::filesystem;

// A temporary working folder made as `gnxinit` makes one; removed afterwards.
// A new working folder maps LPT1 and LPT2 as text printers; the tests that
// check printer bytes (codes, code page 437) map them plainly instead.
void map_printers_plainly(const fs::path& dir);

class WorkFolder {
 public:
  explicit WorkFolder(bool sample = false);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const fs::path& path() const { return dir_; }
  fs::path operator/(std::string_view name) const { return dir_ / name; }
  // Whole file as bytes; "" when missing.
  std::string read(std::string_view name) const;
  void write(std::string_view name, std::string_view bytes) const;
  bool exists(std::string_view name) const;
  // Lines of a CR LF text file.
  std::vector<std::string> lines(std::string_view name) const;
  void write_lines(std::string_view name, const std::vector<std::string>& lines) const;
  // Sets one 1-based line of a line file, keeping the others.
  void set_line(std::string_view name, int line, std::string_view text) const;

 private:
  fs::path dir_;
};

struct Outcome {
  enum How { kEnded, kChained, kScriptEnd } how = kScriptEnd;
  std::string next;  // the program name asked for when chained (e.g. "GNXMMENU")
};

// The fixed date of every test run.
inline constexpr const char* kTestToday = "12-23-2026";

// One program run on the headless console.
class Session {
 public:
  Session(const fs::path& workdir, std::string_view keys);
  HeadlessConsole console;
  FixedClock clock{2026, 12, 23, 10, 0, 0};
  std::unique_ptr<Runtime> rt;

  // Runs `body` (a module's program function) until it ends, chains to another
  // program or waits for a key after the script is used up.
  Outcome run(const std::function<void(Runtime&)>& body);

  std::string row(int r) const;          // 80 characters
  std::string trimmed_row(int r) const;  // trailing blanks cut
  std::string screen_text() const;       // rows 1-25, trailing blanks cut, '\n' joined
  bool screen_has(std::string_view text) const;
  long beeps() const { return console.beeps(); }
};

// A key script as keys, for tests that feed the console directly.
std::string keys(std::string_view script);

}  // namespace gnx::test
