// The run-time services every module uses: screen, keyboard, files under DOS
// names, printers, clock and program chaining. The only layer that touches the
// operating system (with the terminal front end).
//
// The class is implemented in one file per service: runtime.cpp (screen),
// keyboard.cpp, faults.cpp, random_files.cpp, text_io.cpp, printer_port.cpp,
// file_ops.cpp, chaining.cpp; beneath them errors.cpp, clock.cpp,
// devices.cpp, dos_names.cpp, dos_paths.cpp and host_files.cpp.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/clock.h"
#include "framework/runtime/console.h"
#include "framework/runtime/devices.h"
#include "framework/runtime/dos_names.h"
#include "framework/runtime/dos_paths.h"
#include "framework/runtime/error.h"
#include "framework/runtime/faults.h"

namespace gnx {

namespace fs = std::filesystem;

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
  Key inkey();                   // never blocks
  Key wait_key(int timeout_ms);  // waits up to timeout_ms (<0: no limit)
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
  long file_length(int fileno);  // bytes
  void open_text_input(std::string_view name, int fileno);
  void open_text_output(std::string_view name, int fileno);
  void open_text_append(std::string_view name, int fileno);
  std::string read_line(int fileno);
  // The same line without a copy: valid until the channel is read or closed.
  std::string_view read_line_view(int fileno);
  void write_text(int fileno, std::string_view text);  // no line end
  void write_line(int fileno, std::string_view text);  // text + CR LF
  bool at_end(int fileno);
  // Ends the print job on every open output channel: what a file or printer
  // file holds in buffers is written out; a printer command's pipe is closed
  // and the command waited for (the next write starts it again, as a new
  // job). Raises 25 when a command failed or did not end within the
  // printer wait limit, after which it is stopped.
  void end_print_jobs();
  // Whether the channel is a printer fed to a command.
  bool is_command_printer(int fileno) const;
  // Whether printer n (1 or 2) is of the text form in DEVICES.GNX, and
  // whether the channel is such a printer or a print file standing for one.
  bool printer_is_text(int n) const { return devices_.printer(n).text; }
  bool is_text_printer(int fileno) const;
  // Makes an open text output a numbered print file: written in the form of
  // the printer it stands for, and its jobs told under `shown_name`.
  void mark_print_file(int fileno, bool text_form, std::string shown_name);
  // Where the print jobs ended since the last call went (their output
  // closed, or still open with output written since the last call): one
  // entry a job, the file or command as named. Clears the record.
  struct PrintDestination {
    bool command = false;
    std::string name;
  };
  std::vector<PrintDestination> take_print_destinations();
  // How long a printer may take no output (a full pipe, a command that does
  // not end) before the write or the job's end fails with error 25.
  static constexpr int kPrinterWaitMs = 30000;
  void set_printer_wait_limit(int ms) { printer_wait_limit_ms_ = ms; }
  bool is_open(int fileno) const;
  void close_file(int fileno);
  void close_all();
  void file_exists(std::string_view name);  // raises 53 when no file
  bool exists(std::string_view name);       // the same, as a value
  void delete_file(std::string_view name);
  // Replaces a whole text file atomically: a temporary file in the same folder,
  // flushed, then renamed over the old one. Lines get CR LF.
  void rewrite_text_file(std::string_view name, const std::vector<std::string>& lines);
  // Overwrites `bytes` at `offset` of an existing file in one write (no
  // temporary file): for a change that keeps every line's length, such as a
  // count that keeps its digits. A single small write within one page is
  // never seen half done, even when the program is killed. Bookkeeping of a
  // run: not counted by the fault injector.
  void overwrite_text_bytes(std::string_view name, long offset, std::string_view bytes);
  // The same on a file held open for it: a run that overwrites its counts
  // after every record looks the file up and opens it once (hold), not at
  // every write. A held file is let go with release_held (errors ignored:
  // each write's were raised).
  int hold_for_overwrite(std::string_view name);
  void overwrite_held(int held, long offset, std::string_view bytes);
  // For counts that are each right on their own, such as a run's counts after
  // every record (no system call for most of them): the bytes that differ
  // are stored straight into the held file's shared mapping, run by run in
  // the file's order. A run of changed bytes within one aligned 8-byte word
  // is one store, and a killed program leaves it wholly old or wholly new; a
  // wider run goes in one write. Between runs the earlier are new, the later
  // still old.
  void overwrite_held_by_runs(int held, long offset, std::string_view bytes);
  void release_held(int held);
  // Reads a whole text file's lines (CR LF, LF or CR alone).
  std::vector<std::string> read_text_file(std::string_view name);
  fs::path host_path(std::string_view dos_name) const { return resolve_dos_name(devices_, dos_name); }
  bool folder_exists(std::string_view dos_folder);  // "B:\FAMILY\" or "B:"
  // Whether two names lead to one file on the disk (the same device and
  // inode), whatever drives, folders or links they go through. False when
  // either cannot be resolved or is not there.
  bool same_file(std::string_view a, std::string_view b);

  // ---- clock
  std::string today() { return clock_.today(); }
  std::string time_now() { return clock_.time_now(); }

  // ---- chaining
  // Ends this program and starts the named one (prefix + name, no extension).
  // A program that cannot be found raises 53 before anything ends.
  [[noreturn]] void run_module(std::string_view name);
  [[noreturn]] void end_program();
  // The keys this run-time holds and has not delivered (the rest of a
  // function key's text, keys typed during a printer wait), taken away: they
  // go to the program started next.
  std::deque<Key> take_unread_keys();
  // The host path run_module would start, or raises.
  fs::path find_program(std::string_view name) const;

  // ---- faults (test builds)
  void inject_fault(FaultPlan plan);
  void clear_faults();
  long operations(FaultKind kind) const;
  // Counts one operation of the kind and gives the error it is to fail with
  // by the plan, or 0. For the operations that must undo something first.
  int planned_fault(FaultKind kind);
  // The same, raising the error.
  void maybe_fail(FaultKind kind) {
    if (int e = planned_fault(kind)) raise_error(e);
  }

 private:
  struct OpenFile;
  OpenFile& file(int fileno);
  // Makes at least one byte of a text input ready in its buffer; false at the
  // end of the file.
  static bool text_input_ready(OpenFile& f);
  enum TextMode { kModeIn, kModeOut, kModeAppend };
  void open_text(std::string_view name, int fileno, TextMode mode);
  std::unique_ptr<OpenFile> open_printer(std::string_view device, TextMode mode);
  void write_device(OpenFile& f, std::string_view bytes);
  void write_screen_device(std::string_view bytes);
  // Printer commands (printer_port.cpp).
  struct PrinterWait;
  void start_command(OpenFile& f);
  void write_to_command(OpenFile& f, std::string_view bytes);
  // Waits for `events` on fd for up to the printer wait limit, showing the
  // printer message on row 25 after a moment; false on time-out or Esc.
  bool wait_for_printer(int fd, short events, PrinterWait& note);
  // Closes the pipe and waits for the command (or kills it); its error or 0.
  int stop_command(OpenFile& f, bool kill_it);
  // A printer channel that goes: its job is kept for take_print_destinations.
  void note_print_job(OpenFile& f);
  // Read-ahead blocks go when a file changes other than record by record.
  void forget_read_ahead();
  // The steps of put_record.
  void write_record_bytes(OpenFile& f, off_t off, std::string_view record);
  void write_record_backwards(OpenFile& f, off_t off, std::string_view record);
  void take_back_record(OpenFile& f, off_t off, std::size_t written);
  void keep_read_ahead_exact(OpenFile& f, off_t off, std::string_view record, bool written);

  Console& console_;
  Clock& clock_;
  fs::path workdir_;
  DeviceMap devices_;
  std::vector<fs::path> program_dirs_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
  // Buffers of write_line and write_device, kept with their room.
  std::string line_out_, device_out_;
  // The channel file() found last (until it is closed).
  int last_fileno_ = -1;
  std::map<int, std::unique_ptr<OpenFile>>::iterator last_file_;
  std::string key_texts_[10];
  std::string soft_queue_;
  // Keys typed while the program waited for a printer, for the next reads.
  std::deque<Key> held_keys_;
  std::vector<PrintDestination> finished_jobs_;
  int printer_wait_limit_ms_ = kPrinterWaitMs;
  bool key_labels_ = false;
  long beeps_ = 0;
  std::optional<FaultPlan> fault_;
  // The shared mappings of held files (by their descriptor), made at their
  // first overwrite_held_by_runs.
  struct HeldMapping {
    char* bytes = nullptr;
    std::size_t size = 0;
  };
  std::map<int, HeldMapping> held_mappings_;
  long fault_counts_[kFaultKinds] = {};
};

// Starts the next program after the console has been restored. Returns only
// when exec failed.
void exec_program(const ProgramExit& exit);

// Called once at the start of every program (and test program): a print
// command that ends early must give a device error, not end the program by
// SIGPIPE.
void ignore_broken_pipes();

}  // namespace gnx
