// GNXDATAE, the Data Entry module: adds persons and edits the pedigree,
// group and address records of the current database in the field editor,
// adds a group or an address record for a person, and keeps the info file's
// counts.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dataentry/dataentry_texts.h"
#include "dataentry/field_editor.h"
#include "dataentry/record_forms.h"
#include "dbfiles/family_links.h"
#include "framework/db_module.h"
#include "framework/write_lock.h"

namespace gnx::dataentry {

enum DataEntryStep : int {
  kStepCreateFiles = kStepModule,  // creating the data files of an empty database
  kStepReadRecord,
  kStepWriteRecord,
  kStepWriteCounts,
};

enum class RecordKind { kPerson, kGroup, kAddress };

class DataEntryModule : public DatabaseModule {
 public:
  explicit DataEntryModule(Runtime& runtime) : DatabaseModule(runtime, kDataEntryTexts) {}

  void add_person();
  void update_person();
  void update_group();
  void update_address();
  void add_group_for_person();
  void add_address_for_person();

 protected:
  bool uses_file_option() const override { return true; }
  void prepare() override;
  void main_menu() override;
  void before_exit_prompt() override;
  void exit_stay() override;
  void on_main_menu_resume() override;

 private:
  // Held from the start of the program to its end: every menu choice writes.
  DatabaseWriteLock write_lock_;
  std::string edit_flags_;
  std::string key_texts_[10];
  FieldEditor person_editor_, group_editor_, address_editor_;
  // The names shown beside record numbers while a record is edited; nothing
  // for a record that is not there.
  std::map<std::pair<LinkTarget, int>, std::optional<std::string>> linked_names_;

  FormContext context() const;
  NewRecordFill fill() const;
  FieldEditor& editor_of(RecordKind kind);
  void open_files();
  // The screen of a question: the banner, the title and the question row.
  void question_screen(const std::string& title);
  // A record number 1 to `maximum`, asked at row 13; nothing on Esc.
  std::optional<int> ask_record_number(const std::string& prompt, int maximum);
  // A message at row 15 and a key; then back to the menu.
  void notice(const std::string& text);
  // Edits `values` in the editor of `kind`; true when the user saved.
  bool edit(RecordKind kind, std::vector<std::string>& values, const std::string& title, const std::string& heading);
  void draw_form(const FieldEditor& e, const std::string& title, const std::string& heading);
  void draw_row(const FieldEditor& e, int f, const std::string& value);
  void draw_status(const FieldEditor& e);
  void soft_keys(bool on);
  void leave_editor();
  // " 7 Added . . ."; the messages of the links written with it, if any,
  // below it and a key.
  void saved_message(int n, const std::string& what, const std::vector<std::string>& link_messages = {});
  // The record a link field names (see FieldEditor::find_linked).
  std::optional<std::string> linked(LinkTarget target, int n);
  // The records the link rule reaches from `persons` (and their group
  // records) and the group records `groups`, as they are in the files.
  FamilyRecords load_family(const std::vector<int>& persons, const std::vector<int>& groups);
  // Writes the records the link rule changed; its messages.
  std::vector<std::string> write_links(const LinkUpdate& u);
  std::vector<std::string> keep_links(int n, const PedigreeRecord& before, const PedigreeRecord& after);
  std::vector<std::string> keep_links(int n, const GroupRecord& before, const GroupRecord& after);
  void write_counts();
};

void run_dataentry(Runtime& rt);

}  // namespace gnx::dataentry
