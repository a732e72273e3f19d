// GNXDATEF, Convert Date Format: rewrites every date of the current database
// from its date format to another one (or cleans them up in the same format),
// with a before-and-after listing.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "datefmt/conversion.h"
#include "framework/backup.h"
#include "framework/db_module.h"
#include "framework/printer.h"

namespace gnx::datefmt {

// File numbers of the data files while the module runs.
inline constexpr int kPedigreeChannel = 1;
inline constexpr int kGroupChannel = 2;

// The module's own steps (the trap tells them apart in its messages).
enum DateStep : int {
  kStepRestart = kStepModule + 1,
  kStepRun = kStepModule + 2,
  kStepConvertPedigree = kStepModule + 3,
  kStepConvertGroup = kStepModule + 4,
  kStepInfoRewrite = kStepModule + 5,
  kStepListing = kStepModule + 6,
};

class DateFormatModule : public DatabaseModule {
 public:
  explicit DateFormatModule(Runtime& rt);

  printer::Printer printer;
  std::string current_format_name;
  std::string extra_dates = "NOT";
  std::string target_format;
  std::string target_format_name;

  // Re-reads the info file and the printer code file, resets the printer
  // switches, opens the data files (start-up and after a completed run).
  void restart_menu();
  // Printer switches to their start values and the data files opened again,
  // without reading any file (after a trapped failure, Esc at the exit prompt).
  void resume_menu();
  // The main menu (one pass).
  void convert_date_menu();
  // The whole run to `target` ("1" to "4"), or the rest of an interrupted
  // one from `resume_at`.
  void conversion_run(const std::string& target, const RunProgress* resume_at = nullptr);
  // The progress file of the database (beside its info file).
  std::string progress_file() const { return conversion_progress_name(db_prefix, db_name); }

 protected:
  void prepare() override;
  void main_menu() override { convert_date_menu(); }
  void exit_stay() override;
  void before_exit_prompt() override;
  void on_main_menu_resume() override { resume_menu(); }

 private:
  void open_files();
  // When the progress file says a run was interrupted: says where, and on
  // Enter finishes it; true when it was there.
  bool finish_interrupted_run();
  // Converts `group`'s file from record `first` (0: the file is skipped).
  void convert_file(bool group, long first = 1);
  // The progress file names the next record to convert and its bytes.
  void save_progress(const std::string& stage, long next, const std::string& record);
  void page_heading(const std::string& file_name);
  // Runs one piece of listing output. A failure of the listing (printer
  // fault, full disk under the print file) stops the listing only: the run
  // goes on converting, and the user is told at its end.
  void listing(const std::function<void()>& output, long record, const std::string& file_name);
  // After a failing read or write of a data record: says on the screen how
  // far the run came and that the database now holds both formats.
  void report_stopped_run(long record, bool group);
  // At the end of a run whose listing stopped: where and why.
  void report_stopped_listing();
  // After a file's listing: the wait for Enter when it went to the screen.
  void hold_screen_listing();
  std::string fill_style() const { return il(InfoLine::info_date_fill_style); }

  int page_number_ = 0;
  int line_count_ = 0;
  bool group_open_ = false;
  bool in_run_ = false;
  std::string kept_lds_option_;
  // The listing of the current run has stopped (0: it has not) with this
  // error, at this record of this file.
  int listing_error_ = 0;
  long listing_stop_record_ = 0;
  std::string listing_stop_file_;
  // Data records written back so far in the current run.
  long records_written_ = 0;
  // The progress of the current run as last written to the progress file.
  RunProgress progress_;
  bool progress_written_ = false;
  // When finishing an interrupted run: the bytes its first record had before
  // conversion, as the progress file kept them.
  std::optional<std::string> resume_record_;
};

void run_datefmt(Runtime& rt);

}  // namespace gnx::datefmt
