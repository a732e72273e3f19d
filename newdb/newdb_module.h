// GNXSETUP, the System Setup module: names a new database, chooses its
// settings, writes its info file and makes it the current database, then
// offers Database Setup to build its records.
#pragma once
#include <optional>
#include <string>

#include "framework/module.h"
#include "newdb/new_database.h"
#include "newdb/newdb_texts.h"

namespace gnx::newdb {

enum NewdbStep : int {
  kStepWriteInfo = kStepModule,  // writing the new info file
  kStepWriteProginfo,            // making it the current database
};

class NewdbModule : public Module {
 public:
  explicit NewdbModule(Runtime& runtime) : Module(runtime, kNewdbTexts) {}

  // The dialogue of the new database; returns when it is done or abandoned.
  void create_database();
  // The list of the databases found (database_list.h), 7 to a page; the one
  // chosen becomes the current database.
  void choose_database();

 protected:
  void main_menu() override;
  std::optional<Resume> own_trap(int error, int step) override;

 private:
  static constexpr int kNewInfoEntry = 6;   // file-table entry of the new info file
  static constexpr int kNewDataFileNo = 8;  // file number the empty data files are made under
  void clear_work_area();
  // One key among `keys`; Enter takes `default_key`. Nothing on Esc.
  std::optional<std::string> ask_key(int row, const std::string& question, std::string_view keys,
                                     const std::string& default_key);
  std::optional<std::string> ask_name();
  std::optional<DrivePath> ask_drive_path();
  void row_message(int row, const std::string& text);
  void offer_ds(const NewDatabase& db);
  // Program information lines 1, 2 and 82 name the database, and this run
  // uses it from now on.
  void make_current(const std::string& name, const std::string& drive, const std::string& path);
  static constexpr std::size_t kListPerPage = 7;
};

void run_newdb(Runtime& rt);

}  // namespace gnx::newdb
