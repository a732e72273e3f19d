// GNXTEXTE, the Text Entry program: appends and empties text records, edits
// one record at a time in the field editor, shows and prints a record.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/text_record.h"
#include "framework/module.h"
#include "framework/text_select.h"
#include "textentry/editor.h"

namespace gnx::textentry {

// The form's field labels, 1 to 13 ([0] unused).
extern const std::array<const char*, kEditorFields + 1> kFieldLabels;

// The record's fields as the editor and the print show them: field 1 the
// record number, 2 to 9 the text lines, 10 to 13 the four numbers (decimal
// text without a leading blank).
FieldArray fields_of(const TextRecord& record);
// A number field's text as stored: the nearest whole number, 0 for text that
// is no number, kept inside the 16-bit range.
int16_t field_number(std::string_view text);
// `base` (for record_id and filler) with the fields put back, as record n.
TextRecord record_from_fields(const TextRecord& base, const FieldArray& fields, int n, std::string_view flags);
// add_at_a_time from program information line 40: 1 to 9, else 1.
int add_value_of(std::string_view line40);
// A soft key text from its program information line: full blocks become blanks.
std::string soft_key_text(std::string_view line);

// Where each step of the program may fail, for the trap and its catch-all.
enum TeStep : int {
  kStepAppend = kStepModule + 1,
  kStepEmpty = kStepModule + 2,
  kStepSave = kStepModule + 3,
  kStepSelectRead = kStepModule + 4,
  kStepPrint = kStepModule + 5,
};

class TextEntryModule : public Module {
 public:
  explicit TextEntryModule(Runtime& rt);

  // ---- program-wide state
  text::TextSelection selection{*this};
  int add_at_a_time = 1;
  int current_record = 0;
  int last_selected = 0;
  std::string edit_date_stamp;                                            // month code + two-digit year of today
  std::array<std::string, 10> key_texts;                                  // soft texts of F1..F10 ([0] = F1)
  std::vector<std::string> printer_codes = std::vector<std::string>(12);  // [1..11]
  RecordEditor editor;
  TextRecord loaded;  // the record selected last (record_id, flags, filler kept)

  const std::string& text_file_name() const { return selection.text_file_name; }
  int record_count() const { return selection.record_count; }

  // ---- menus and actions
  void te_main_menu();
  void record_add_menu();
  void change_add_value();
  void append_empty_record();
  void empty_record(int n);
  void empty_action();
  void update_routine();
  void print_action();

  // ---- selection, record screen, print
  // Asks for a record; true with the record loaded into the editor's fields.
  bool select_record(std::string_view mode_word, bool again = false);
  void show_record_screen();
  void print_record();

  // ---- the editor's screen
  bool edit_record();
  void draw_form();
  void save_record(int n);

 protected:
  void after_program_info() override;
  void prepare() override;
  void main_menu() override { te_main_menu(); }
  void exit_stay() override;
  void before_leaving() override;
  std::optional<Resume> own_trap(int error, int step) override;
  void on_main_menu_resume() override;

 private:
  void draw_field_row(int f, std::string_view value);
  void draw_edit_status();
  void ask_question(std::string_view text);
  void reopen_and_count();
  void leave_editor_screen();
  void soft_keys(bool on);
  static constexpr int kOutputChannel = 2;
};

void run_text_entry(Runtime& rt);

}  // namespace gnx::textentry
