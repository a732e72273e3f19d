// GNXDATAS, the Database Setup module: checks what the info file says against
// the files on the disk, asks before it destroys anything, writes a new
// pre-linked pedigree, group and address file with a listing on the screen
// and the printer, and records the new counts in the info file.
#pragma once
#include <string>

#include "framework/db_module.h"
#include "setup/setup_run.h"
#include "setup/setup_texts.h"

namespace gnx::setup {

// The module's own steps (the catch-all message prints the number).
enum SetupStep : int {
  kStepCheck = kStepModule,  // existence test and the screens
  kStepOpenFiles,            // opening (creating) the data files
  kStepVerify,               // the record-count verification of screen B
  kStepDestroy,              // deleting the old files
  kStepListingHeader,        // the listing header on the printer
  kStepSetupRun,             // writing the records and the listing lines
  kStepFinishRewrite,        // the info file rewrite of ds_finish
  kStepPageEject,            // the page eject of ds_finish
};

// Resume points of the module's own (Resume::kOwn codes).
enum SetupResume : int {
  kResumeFinish = 1,         // end the run as ds_finish does
  kResumeBeginPrompt = 2,    // the begin prompt of the information screen again
  kResumeCountAndLeave = 3,  // record the counts reached, then the modules menu
};

class SetupModule : public DatabaseModule {
 public:
  explicit SetupModule(Runtime& runtime) : DatabaseModule(runtime, kSetupTexts) {}

  // ---- run parameters
  RunParameters params;
  std::string ds_date_template;
  char ds_fill_char = '.';
  // ---- check state
  int info_mode = 1;
  int ped_state = 1;
  int ped_data = 1;
  bool files_destroyed = false;
  // Set at start-up when a count line of the info file cannot be used.
  std::string count_problem;

  void ds_check();
  void ds_information_screen();
  void ds_setup_run();
  [[noreturn]] void ds_finish();

 protected:
  bool uses_file_option() const override { return true; }
  void prepare() override;
  // Its own check in prepare() refuses counts out of range before a run.
  void check_info_counts() override {}
  void main_menu() override;
  void exit_stay() override;
  std::optional<Resume> own_trap(int error, int step) override;
  void resume_own(const Resume& r) override;

 private:
  static constexpr int kPrinterFile = 4;
  void open_setup_files();
  // The screens A to D; each ends on the information screen or the exit prompt.
  void screen_a();
  void screen_b();
  void screen_c();
  void screen_d();
  // Prints `question` and takes one key until one of `keys` (or Esc when
  // `esc_allowed`) is typed; an answer not offered gives a beep, a new line
  // and the question again. Returns the key, "\x1b" for Esc.
  std::string ask(const std::string& question, std::string_view keys, bool esc_allowed);
  void warning_start();
  // A refusal that changes nothing: the message, a key, the exit prompt.
  [[noreturn]] void refuse(const std::string& message);
  // The file that makes the data unusable (not a whole number of records), or "".
  std::string partial_file();
  void decide();
  void set_counts_zero();
  [[noreturn]] void restart();
  bool printer_open_ = false;
  // The files are backed up once a program start: again after a printer
  // failure at the listing header they are still as backed up.
  bool backed_up_ = false;
};

void run_setup(Runtime& rt);

}  // namespace gnx::setup
