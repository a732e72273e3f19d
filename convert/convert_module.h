// GNXDATAC, the Convert Database module: copies selected records into a
// target database, and hosts the GEDCOM export, import and listing jobs.
// The program-wide state of one run lives in ConvertModule; the GEDCOM jobs
// (convert/gedcom_jobs.h) work on it directly.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/db_module.h"

namespace gnx::convert {

// Module steps the trap tells apart.
enum CdStep : int {
  kStepTargetExists = kStepModule + 1,   // existence test of the target info file
  kStepTargetRead = kStepModule + 2,     // reading the target info file
  kStepCopyRun = kStepModule + 3,        // the copy loop (reads and writes)
  kStepLogOpen = kStepModule + 4,        // opening the log device
  kStepGedcomExists = kStepModule + 5,   // existence test of the GEDCOM file
  kStepGedcom = kStepModule + 6,         // GEDCOM reading / writing
  kStepTargetRewrite = kStepModule + 7,  // rewriting the target info file
};

// Own resume points (Resume::kOwn, code).
enum CdResume : int {
  kResumeTargetName = 1,  // "Target ... not found": the name prompt again
};

inline constexpr int kVectorCapacity = 500;
// File numbers: the current database's files are 1 to 3 (dbfiles/database.h).
inline constexpr int kTargetPedigreeNo = 4;
inline constexpr int kTargetGroupNo = 5;
inline constexpr int kTargetAddressNo = 6;
inline constexpr int kLogFileNo = 7;
inline constexpr int kArrayCapacity = 2000;

class ConvertModule : public DatabaseModule {
 public:
  explicit ConvertModule(Runtime& rt);

  // ---- main menu and jobs
  int cd_choice = 0;             // 1 copy, 2 export, 3 import, 4 print
  std::string drive_path;        // "" for the default drive, else "B:" / "B:\\DIR\\"
  std::string gedcom_file_path;  // drive_path + db_name + ".GDC"

  // ---- target database (copy; the import uses the current one)
  std::string target_base_name;
  std::string target_info_name, target_pedigree_name, target_group_name, target_address_name;
  std::vector<std::string> target_info_lines = std::vector<std::string>(61);  // 1-based
  int target_person_count = 0, target_group_count = 0, target_address_count = 0;
  std::array<int, 3> target_colours{7, 0, 0};  // foreground, background, border
  int copy_kind = 1;                           // 1 linked copy, 2 group records only
  bool info_rewrite_pending = false;

  // ---- record selection
  int selection_method = 1;  // 1 all, 2 range, 3 vector, 4 array
  int range_low = 1, range_high = 0;
  std::vector<int16_t> record_vector = std::vector<int16_t>(kVectorCapacity + 1);  // 1-based
  int vector_count = 0;
  std::vector<int16_t> record_array = std::vector<int16_t>(kArrayCapacity + 1);  // 1-based
  int array_count = 0;
  bool array_loaded = false;

  // ---- copy run and run log
  int source_person_number = 0, source_group_number = 0, source_address_number = 0;
  int new_person_number = 0, new_group_number = 0, new_address_number = 0;
  std::string log_device = "SCRN:";
  bool log_opened = false;
  int log_lines_on_page = 0;
  int log_page_number = 0;
  bool log_new_page = false;
  std::string log_source_name;

  // ---- GEDCOM export: the sender's form, kept for the program run (name,
  // address lines 1 to 3, phone, message lines 1 to 3)
  std::array<std::string, 8> sender_lines;

  // ---- shared CD routines
  void cd_main_menu();  // one pass: draw, choose, run the job
  void clear_work_area();
  // Kind 1..4 as cd_choice; sets drive_path. Returns false on Esc (also in
  // entry.last_key).
  bool enter_drive_path(int kind);
  void report_file_not_found();  // then back to the main menu (throws)
  void choose_target_database();
  void copy_menu();

  // ---- selection
  // Returns false on Esc.
  bool selection_menu();
  bool enter_range();
  bool enter_vector(const std::string& word, int maximum);
  // The loop range of the selection just made (range_low..range_high).
  void set_loop_range();
  // Record number of loop index i for the current selection_method.
  int record_number_of(int i) const;

  // ---- copy run and log (the import uses the log and the builders too)
  bool start_run_log();  // false: Esc, back to the main menu
  void write_log_heading();
  void log_copied_record();
  void run_copy();
  // The builders turn the record just read (bytes) into the record to write.
  std::string build_target_person(const std::string& source);
  std::string build_target_group(const std::string& source);
  std::string build_target_address(const std::string& source);
  void rewrite_target_info(bool clear_after = true);
  void end_run_log();
  // Writes one line (or text without line end) to the open log device.
  void log_line(const std::string& text);

 protected:
  bool uses_file_option() const override { return true; }
  void prepare() override;
  void main_menu() override;
  void before_exit_prompt() override;
  void exit_stay() override;
  std::optional<Resume> own_trap(int error, int step) override;
  void resume_own(const Resume& r) override;
  void on_main_menu_resume() override;

 private:
  // Closes and reopens a current file and its target file for one record.
  void reopen_pair(int current_no, const std::string& current_name, int target_no, const std::string& target_name,
                   int record_length);
  // A target file holds 32767 records at most: the copy stops there.
  void report_target_full();
};

void run_convert(Runtime& rt);

}  // namespace gnx::convert
