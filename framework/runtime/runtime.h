// The run-time services every module uses: screen, keyboard, files under DOS
// names, printers, clock and program chaining. The only layer that touches the
// operating system (with the terminal front end).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/console.h"
#include "framework/runtime/error.h"

namespace gnx {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- clock
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string today() = 0;     // "MM-DD-YYYY"
  virtual std::string time_now() = 0;  // "HH:MM:SS"
  // Sleeps (a fixed clock just moves on by that much).
  virtual void sleep_ms(int ms) = 0;
};

class SystemClock : public Clock {
 public:
  std::string today() override;
  std::string time_now() override;
  void sleep_ms(int ms) override;
};

// A clock that stands still until slept; for tests.
class FixedClock : public Clock {
 public:
  FixedClock(int year, int month, int day, int hour = 10, int minute = 0, int second = 0);
  std::string today() override;
  std::string time_now() override;
  void sleep_ms(int ms) override;
  void set(int year, int month, int day, int hour, int minute, int second);
  long long slept_ms() const { return slept_ms_; }

 private:
  long long epoch_ms_ = 0;  // milliseconds since 2000-01-01 00:00:00
  long long slept_ms_ = 0;
};

// ---------------------------------------------------------------- devices
// DEVICES.GNX: drive letters to folders, printers to files or commands.
struct PrinterTarget {
  enum Kind { kFile, kCommand } kind = kFile;
  fs::path file;                      // kFile: appended to
  std::vector<std::string> argv;      // kCommand: started without a shell
};

class DeviceMap {
 public:
  // Reads DEVICES.GNX from the working folder (absent: defaults only).
  static DeviceMap load(const fs::path& workdir);
  static DeviceMap parse(std::string_view text, const fs::path& workdir);

  // Folder of a drive letter ('A'..'Z'), or nothing when not mapped.
  std::optional<fs::path> drive(char letter) const;
  PrinterTarget printer(int n) const;  // 1 or 2
  const fs::path& workdir() const { return workdir_; }
  void set_drive(char letter, fs::path folder) { drives_[letter] = std::move(folder); }
  void set_printer(int n, PrinterTarget t) { printers_[n] = std::move(t); }

 private:
  fs::path workdir_;
  std::map<char, fs::path> drives_;
  std::map<int, PrinterTarget> printers_;
};

// Checks one DOS name component (file or folder name): 1-8 characters, an
// optional extension of up to 3, none of the characters DOS refuses.
bool valid_dos_component(std::string_view part);

// Splits and resolves a DOS file name ("B:\FAMILY\NOTES.TXT", "B:NOTES.TXT",
// "NOTES.TXT") to a host path inside the drive's folder. Components match
// existing entries ignoring case; a missing last component gets the upper-case
// name. Raises 64 for a bad name, 71 for an unmapped drive or missing drive
// folder, 76 for a missing folder. Never leaves the drive's folder.
fs::path resolve_dos_name(const DeviceMap& devices, std::string_view dos_name);

// ---------------------------------------------------------------- faults
// Test builds can make the nth operation of a kind fail with a chosen error.
enum class FaultKind { kWrite, kOpen, kRead, kDevice, kChain, kRename };
struct FaultPlan {
  FaultKind kind = FaultKind::kWrite;
  long nth = 0;      // 1-based; 0 = never
  int error = 61;
  bool repeat = false;  // keep failing from the nth on
};

// ---------------------------------------------------------------- chaining
// Thrown to end the program; main() catches it, restores the terminal and then
// execs `program` (empty: just exits).
struct ProgramExit {
  std::string program;  // host path of the next program, or empty
  std::string name;     // the name as asked for (e.g. "GNXMMENU")
};

// ---------------------------------------------------------------- runtime
class Runtime {
 public:
  Runtime(Console& console, Clock& clock, fs::path workdir, DeviceMap devices);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Console& console() { return console_; }
  ScreenModel& screen() { return console_.screen(); }
  Clock& clock() { return clock_; }
  const DeviceMap& devices() const { return devices_; }
  const fs::path& workdir() const { return workdir_; }

  // Folders searched for programs started by name without a prefix (after the
  // working folder): normally the folder of the running program.
  void set_program_dirs(std::vector<fs::path> dirs) { program_dirs_ = std::move(dirs); }

  // ---- screen
  void locate(int row, int col);
  void set_colour(int fg, int bg, int border);
  void set_colour(int fg, int bg) { set_colour(fg, bg, screen().border()); }
  void clear_screen();
  void print_text(std::string_view text);
  void print_line(std::string_view text = {});
  uint8_t screen_char(int row, int col) const;
  int cursor_row() const;
  int cursor_col() const;
  void beep();
  long beeps() const { return beeps_; }
  void present() { console_.present(); }

  // ---- keyboard
  Key inkey();                    // never blocks
  Key wait_key(int timeout_ms);   // waits up to timeout_ms (<0: no limit)
  void key_labels(bool on);
  bool key_labels_on() const { return key_labels_; }
  void define_key(int n, std::string text);  // F1..F10 soft texts
  const std::string& key_text(int n) const { return key_texts_[n - 1]; }
  // Prompt, then a line typed and ended by Enter (echoed, Backspace works).
  std::string read_line_prompt(std::string_view prompt);

  // ---- files
  void open_random(std::string_view name, int fileno, int record_length);
  std::string get_record(int fileno, long n);  // exactly record_length bytes
  void put_record(int fileno, long n, std::string_view bytes);
  long file_length(int fileno);                // bytes
  void open_text_input(std::string_view name, int fileno);
  void open_text_output(std::string_view name, int fileno);
  void open_text_append(std::string_view name, int fileno);
  std::string read_line(int fileno);
  void write_text(int fileno, std::string_view text);  // no line end
  void write_line(int fileno, std::string_view text);  // text + CR LF
  bool at_end(int fileno);
  bool is_open(int fileno) const;
  void close_file(int fileno);
  void close_all();
  void file_exists(std::string_view name);     // raises 53 when no file
  bool exists(std::string_view name);          // the same, as a value
  void delete_file(std::string_view name);
  // Replaces a whole text file atomically: a temporary file in the same folder,
  // flushed, then renamed over the old one. Lines get CR LF.
  void rewrite_text_file(std::string_view name, const std::vector<std::string>& lines);
  // Reads a whole text file's lines (CR LF, LF or CR alone).
  std::vector<std::string> read_text_file(std::string_view name);
  fs::path host_path(std::string_view dos_name) const { return resolve_dos_name(devices_, dos_name); }
  bool folder_exists(std::string_view dos_folder);  // "B:\FAMILY\" or "B:"

  // ---- clock
  std::string today() { return clock_.today(); }
  std::string time_now() { return clock_.time_now(); }

  // ---- chaining
  // Ends this program and starts the named one (prefix + name, no extension).
  // A program that cannot be found raises 53 before anything ends.
  [[noreturn]] void run_module(std::string_view name);
  [[noreturn]] void end_program();
  // The host path run_module would start, or raises.
  fs::path find_program(std::string_view name) const;

  // ---- faults (test builds)
  void inject_fault(FaultPlan plan);
  void clear_faults();
  long operations(FaultKind kind) const;
  void maybe_fail(FaultKind kind);

 private:
  struct OpenFile;
  OpenFile& file(int fileno);
  // Makes at least one byte of a text input ready in its buffer; false at the
  // end of the file.
  static bool text_input_ready(OpenFile& f);
  void open_text(std::string_view name, int fileno, int mode);
  void write_device(OpenFile& f, std::string_view bytes);

  Console& console_;
  Clock& clock_;
  fs::path workdir_;
  DeviceMap devices_;
  std::vector<fs::path> program_dirs_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
  std::string key_texts_[10];
  std::string soft_queue_;
  bool key_labels_ = false;
  long beeps_ = 0;
  std::optional<FaultPlan> fault_;
  long fault_counts_[6] = {};
};

// Starts the next program after the console has been restored. Returns only
// when exec failed.
void exec_program(const ProgramExit& exit);

}  // namespace gnx
