// GNXSPCFT, Special Functions: the exchange of standard GEDCOM files with
// other genealogy programs (import into and export of the current database).
// Its menu leaves room for later functions.
#pragma once
#include <string>

#include "framework/backup.h"
#include "framework/db_module.h"
#include "special/gedcom_jobs.h"

namespace gnx::special {

class SpecialModule : public DatabaseModule {
 public:
  explicit SpecialModule(Runtime& rt);

  void special_menu();
  void import_screen();
  void export_screen();
  // Choice 3: a backup of the current database now, under the user's name
  // for it (special/sf_backup.cpp).
  void backup_screen();
  // Choice 4: the database restored from one of its backups.
  void restore_screen();
  // Choice 5: the database check and its repair (sf_check.cpp).
  void check_screen();

 protected:
  void main_menu() override { special_menu(); }
  void before_exit_prompt() override;

 private:
  // The title and explanation rows of a job screen.
  void job_screen(const std::string& title, const std::vector<std::string>& lines);
  // A file name typed at row `row`: nothing on Esc or an empty entry.
  std::optional<std::string> enter_file_name(int row, const std::string& prompt);
  // Shows a job's error on the screen and waits for a key.
  void show_error(const std::string& text);
  void wait_enter(int row);
  // Progress on row 20 and the Esc check, every 100 persons.
  bool progress(const char* what, int n);
  // The backups listed page by page; the one picked, or nothing after Esc.
  std::optional<std::size_t> pick_backup(const std::vector<BackupInfo>& backups);
  // The repair's offer and the YES question: at the cursor when the report
  // went to the screen, else on the check screen. Whether YES was typed.
  bool ask_repair(std::size_t changes, bool on_screen);
};

void run_special(Runtime& rt);

}  // namespace gnx::special
