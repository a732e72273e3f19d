// What every module program is: start-up with the program information file,
// the error trap, the entry routine, the banner and menu frame, the exit prompt
// and the module dispatch. A module derives from Module and adds its menus.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbfiles/info_file.h"
#include "framework/entry.h"
#include "framework/line_names.h"
#include "framework/runtime/runtime.h"

namespace gnx {

// ------------------------------------------------------------ program texts
namespace printer {
struct PrinterTexts;
}

// The error trap's texts and resume points that differ from program to
// program. The defaults are the form most programs use; a program sets only
// what is its own.
struct TrapTexts {
  // No program information file at start-up.
  const char* disk1_missing = "If Disk #1 is not inserted, reinsert and press <Enter> ";
  // No database info file at start-up: whether the trap asks for the disk
  // (a program without a database leaves it to the catch-all), and whether
  // Enter then starts the program afresh instead of trying again.
  bool info_missing_handled = true;
  bool info_missing_restarts = false;
  const char* disk_full = "***** Out of disk space; verify with the DOS CHKDSK command. Press <Enter> ";
  // A bad record number: two lines; "{step}" in the first stands for the
  // failing step's number (printed with its blanks).
  bool bad_record_handled = true;
  const char* bad_record_first = "***** Trying to load bad record number (0 or too big). Re-check your pointers.";
  const char* bad_record_second = "Press <Enter> ";
  // A data file missing when the files are opened: before + file name + after.
  bool database_missing_handled = true;
  const char* database_missing_before = "* ";
  const char* database_missing_after = " NOT FOUND *  Press <Enter> ";
  // Printer fault or out of paper.
  bool printer_handled = true;
  const char* printer = "ERROR ***** ALIGN AND TURN ON PRINTER, Press <Enter> ";
  // Drive not ready; whether the program then starts afresh.
  const char* drive_door = "ERROR ***** CHECK DRIVE DOOR, Press <Enter> ";
  bool drive_door_restarts = false;
};

// How the offer of a saved record list (.ARR file) reads.
struct RecordListTexts {
  const char* offer_rest = ".ARR file, D to delete it, <Esc> to Ignore it ";
  // Clears the screen before the offer and pauses after a delete.
  bool clear_and_pause = false;
};

// Everything the framework shows or decides differently for one program.
// Each program supplies its own (in its folder's *_texts.h); a new program
// needs no change in the framework.
struct ModuleTexts {
  const char* code = "";                    // "CD"
  const char* middle3 = "";                 // 32 characters
  const char* middle4 = "";                 // 32 characters
  const char* right[4] = {"", "", "", ""};  // 20 characters each
  const char* exit_prompt = "";             // at row 25, column 5
  const char* name = "";                    // "Convert Database": the main menu title stem
  // The menu frame ends at row 21 instead of 23.
  bool short_menu_frame = false;
  // Leaving to the modules menu ends the program instead (the modules menu
  // itself).
  bool leave_ends_program = false;
  RecordNumberTexts record_texts{};
  TrapTexts trap{};
  RecordListTexts record_list{};
  // The printer layer's texts and resets; nothing: the framework's default.
  const printer::PrinterTexts* printer = nullptr;
};

// The middle text of banner row 5 (32 characters), the same in every module.
extern const char* const kBannerRow5;

// The module dispatch table.
struct DispatchEntry {
  const char* code;
  int proginfo_line;
  const char* program;
};
const std::vector<DispatchEntry>& dispatch_table();

// ------------------------------------------------------------ the trap
// Where the program goes on after a trapped error.
struct Resume {
  enum Kind {
    kRetry,         // the failing step again
    kContinue,      // the step counts as done; go on after it
    kMainMenu,      // the main menu afresh
    kProgramStart,  // start-up from step 1
    kLeave,         // to the modules menu
    kEnd,           // back to the operating system
    kOwn,           // a point of the module's own (code says which)
  } kind = kMainMenu;
  int code = 0;
};

// Steps the framework's trap cases tell apart. Modules number their own steps
// from 100 on.
enum Step : int {
  kStepNone = 0,
  kStepStartup = 1,
  kStepProginfoExists = 2,
  kStepProginfoRead = 3,
  kStepInfoExists = 4,
  kStepLineFileRead = 5,
  kStepMarkerTest = 6,
  kStepDispatch = 7,
  kStepMainMenu = 8,
  kStepDatabaseOpen = 9,
  kStepRecordListLoad = 10,
  kStepPrinterCodes = 11,
  kStepProginfoRewrite = 12,
  kStepLineFileRewrite = 13,
  kStepBackup = 14,  // the backup of a database before a run (framework/backup.h)
  kStepModule = 100,
};

// Blanks columns 1 to 79 of `row` (the 80th is left alone so that the screen
// never scrolls); the cursor stays after the blanks.
void blank_row(Runtime& rt, int row);

// ------------------------------------------------------------ the module
class Module {
 public:
  Module(Runtime& rt, const ModuleTexts& texts);
  virtual ~Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The whole program: start-up, main menu loop, trap, leaving. Ends by
  // throwing ProgramExit (through run_module or end_program).
  void run();

  Runtime& rt;
  EntryRoutine entry;

  // ---- program information and database info lines (1-based; [0] unused)
  std::vector<std::string> program_lines = std::vector<std::string>(121);
  std::vector<std::string> info_lines = std::vector<std::string>(61);
  std::vector<std::string> work_lines = std::vector<std::string>(121);
  int proginfo_line_count = 120;
  int info_line_count = 60;
  const std::string& pl(int n) const { return program_lines[static_cast<size_t>(n)]; }
  const std::string& il(int n) const { return info_lines[static_cast<size_t>(n)]; }
  const std::string& il(InfoLine n) const { return il(static_cast<int>(n)); }
  std::string& info_line_at(InfoLine n) { return info_lines[info_index(n)]; }

  // ---- file table
  std::array<std::string, 16> file_table{};
  int current_file = 1;
  int read_counter = 0;

  // ---- settings from start-up
  int colour_fg = 7, colour_bg = 0, colour_border = 0;
  int pause_seconds = 0;
  std::string db_name, db_drive, db_path, db_prefix;
  std::string info_file, pedigree_file, group_file, address_file, record_list_file, gedcom_file;
  std::string printer_flag = "0";
  int printer_code_file = 7;  // file-table entry of the chosen printer code file
  std::string date_format = "1";
  std::string lds_option;
  int file_option = 4;
  int person_count = 0, group_count = 0, address_count = 0;
  RecordNumberTexts record_texts;

  // ---- line files
  void read_lines_file(int file_index, int count);
  // Shows "REWRITING " and the name on the status row, writes the lines and
  // clears the screen; with `clear_after` false the screen is kept and only
  // the status row blanked (output still to be read stays).
  void rewrite_lines_file(int file_index, int count, bool clear_after = true);
  // Copies program_lines to the work array and rewrites PROGINFO.GNX, after
  // checking for DISK1.GNX (Text Entry and Text Print when leaving).
  void write_program_info();
  bool check_menu_stamp();
  void timed_pause();
  void timed_pause(int seconds);

  // ---- screen conventions
  void draw_banner();
  void draw_menu_frame(bool short_frame = false);
  // The selection prompt on the current row; returns the key (upper-cased) or
  // "\x1b" for Esc. Does not check the choice.
  std::string menu_prompt();
  // menu_prompt until one of `keys` (or Esc) is typed; beeps otherwise.
  std::string menu_choice(std::string_view keys);
  void show_status(std::string_view text, std::string_view file_name);
  // Where the print job that just ended went ("Printed to LPT1.PRN", "Sent
  // to lp"): shown on row 25 by the next menu prompt.
  std::string print_note;
  void clear_status();
  void normal_colours();
  void reverse_colours();
  void leaving_colours();
  // Prints an empty line and a message at the cursor, then waits for any key
  // (the "Press <Enter>" waits). From row 25 the status row is blanked first.
  void message_wait(std::string_view text);
  // The empty line before a message at the cursor; from row 25 (the status
  // row) that row is blanked first, as the message lands on row 24 above it.
  void message_line();
  // Waits for one key with the entry routine (any key ends it).
  std::string wait_any_key();

  // ---- entry helpers
  std::string enter_text(int max_chars);
  // The record-number convention: prompt, up to 6 characters, the checks.
  // Returns nothing on Esc. `retry_row` is where the prompt is asked again.
  std::optional<int> enter_record_number(std::string_view prompt, int maximum, int retry_row = 0);
  // The same, with the screen's instruction line (for example
  // "    Press <Esc> to Exit, or . . ."): printed before the prompt, and again
  // after a refused number, so the question is asked from that line.
  std::optional<int> enter_record_number(std::string_view instruction, std::string_view prompt, int maximum);

  // ---- the program's own texts (banner, exit prompt, trap, printer)
  const ModuleTexts& texts() const { return texts_; }

  // ---- module switching
  void exit_prompt();
  void dispatch_module(const std::string& code);
  std::string prepare_disk(int proginfo_line);
  [[noreturn]] void leave_to_menu();
  [[noreturn]] void end_module();

  // ---- the trap
  // Runs `body` as step `step`: a trapped error that resumes at retry runs it
  // again, continue returns, any other resume point is thrown to its loop.
  void attempt(int step, const std::function<void()>& body);
  // The trap: the module's own cases, then the framework's, in their order.
  Resume trap(int error, int step);
  int step = kStepNone;

 protected:
  // ---- hooks for the module
  // Whether start-up reads a database info file (step 11).
  virtual bool uses_database() const { return false; }
  // After the program information file is read (step 5); the modules menu
  // writes its stamp here.
  virtual void after_program_info() {}
  // Whether file_option is read (steps 9 and 11).
  virtual bool uses_file_option() const { return false; }
  // Between steps 10 and 11 (Address Print's printer set-up).
  virtual void before_database() {}
  // After the info file is read and its settings applied (step 11): the check
  // of its record counts (DatabaseModule).
  virtual void check_info_counts() {}
  // Step 12.
  virtual void prepare() {}
  // One pass of the main menu: draw it, take one choice, act. Esc at the menu
  // calls exit_prompt().
  virtual void main_menu() = 0;
  // What Esc at the exit prompt does (stay in the module).
  virtual void exit_stay();
  // Before the exit prompt (closing files, notes).
  virtual void before_exit_prompt() {}
  // After the user chose to leave, before the dispatch.
  virtual void before_leaving() {}
  // The module's own trap cases, tried first; nothing when none applies.
  virtual std::optional<Resume> own_trap(int error, int step);
  // A resume point of the module's own (Resume::kOwn).
  virtual void resume_own(const Resume& r);
  // At each main-menu entry after a trapped error (Convert Database reopens
  // its files).
  virtual void on_main_menu_resume() {}

  // The framework's start-up, steps 1 to 12.
  void start_up();
  // The settings the database info lines override (LDS option, date format,
  // colours, file option) and the record counts, from info_lines.
  void apply_info_settings();

  // Resume handling shared by the loops.
  void act_on(const Resume& r);

 private:
  Resume framework_trap(int error, int step);
  const ModuleTexts& texts_;
};

// Thrown by a resume point that its loop catches.
struct ResumeSignal {
  Resume resume;
};

}  // namespace gnx
