// The record editor that Text Entry and Data Entry share: the fields of one
// record, each with its own width, the line being edited, the cursor, and what
// each DOS key does to them, over as many pages of 20 rows as the record
// needs. The screens around it only draw this state and feed it keys, so the
// whole key table is tested without a console.
//
// What the programs do differently is said in two ways: the data of FormRules
// and the layout, and the hooks below (range tests, clear values, what is
// checked after a field is accepted and before the save question).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/line_editor.h"
#include "framework/runtime/console.h"

namespace gnx {

inline constexpr int kFormRowsPerPage = 20;
inline constexpr int kFormFirstRow = 3;  // screen row of the page's first field
inline constexpr std::string_view kNoPreviousRecord = "<---No previous record, press <Esc>--->";

// One field of the form.
struct FormField {
  int width = 1;         // characters stored
  bool editable = true;  // false: shown, the cursor never enters it
};

// A program's own choices for the editor, as data.
struct FormRules {
  int rows_per_page = kFormRowsPerPage;
  // Extended keys (scan codes) that put a fixed text into the line, like a
  // whole-line key: the line before goes to the undo copy.
  std::vector<std::pair<int, std::string>> line_texts;
  // Whole-line keys (scan codes: Alt-F9, Ctrl-F9, ...) after which the cursor
  // stands at position 1 instead of at the last position.
  std::vector<int> cursor_home_after;
  // An accepted text of a range-tested field is stored as its whole number's
  // decimal text ("  7x" can never be stored; " 7" becomes "7").
  bool store_whole_numbers = false;
  // Alt-F10 before the first save of the run: true puts kNoPreviousRecord in
  // the line like a previous value (it fits a 60-character line); false beeps
  // and shows it on row 24, as it would not fit most narrow fields.
  bool no_previous_in_line = false;
  // A character typed at the field's last position: true replaces it and the
  // cursor stays there (so it never stands outside the field); false moves
  // the cursor past the end, where a further character is refused.
  bool stay_at_last_position = false;
};

// The line being edited (line, cursor, insert mode) is the LineEditor part.
class FormEditor : public LineEditor {
 public:
  explicit FormEditor(FormRules r = {}) : rules(std::move(r)) {}
  virtual ~FormEditor() = default;
  FormEditor(const FormEditor&) = default;
  FormEditor& operator=(const FormEditor&) = default;
  FormEditor(FormEditor&&) = default;
  FormEditor& operator=(FormEditor&&) = default;

  FormRules rules;
  // Fields are numbered from 1; [0] is unused in this and every value array.
  std::vector<FormField> layout{1};

  // ---- kept for the whole program run
  std::string clipboard;                     // last non-empty field accepted with Enter
  std::vector<std::string> previous_values;  // fields of the record saved last; "": none yet

  // ---- one record
  std::vector<std::string> field_values;
  std::vector<std::string> undo_values;

  // ---- the field being edited (its line: the LineEditor members)
  int field = 1;
  int top_field = 1;  // the field on the page's first row

  EditorMode mode = EditorMode::kField;
  bool saved = false;

  // ---- effects of the last key, for the screen
  long beeps = 0;            // beeps asked for (counts up)
  bool redraw_form = false;  // the whole form is to be drawn afresh (set, the screen clears it)
  std::string message;       // a row-24 message ("*****>> Cannot Exceed 20 "); "" when none

  // Sets the fields; the value arrays get one empty entry per field.
  void set_layout(std::vector<FormField> fields);
  // Starts editing a loaded record: undo copies := the fields, the first page.
  void start_record(const std::vector<std::string>& values);
  // Starts the field loop again on the first page (after a question).
  void restart();
  // One DOS key.
  void key(const Key& k);
  // The fields as they are now, with the changes in the line being edited.
  std::vector<std::string> current_fields() const;

  int field_count() const { return static_cast<int>(layout.size()) - 1; }
  int width() const { return width_of(field); }
  int width_of(int f) const { return layout[static_cast<size_t>(f)].width; }
  bool editable(int f) const { return f >= 1 && f <= field_count() && layout[static_cast<size_t>(f)].editable; }
  // The screen row of field f on the current page (3 to 22), 0 when not shown.
  int row_of(int f) const;
  int last_on_page() const;

  // Texts of the two questions.
  static constexpr std::string_view kEscQuestionText = ::gnx::kEscQuestionText;
  static constexpr std::string_view kSaveQuestionText = ::gnx::kSaveQuestionText;

 protected:
  struct Range {
    double low = 0;
    double high = 0;
  };
  // The whole-number range field f is tested against when the cursor leaves
  // it with a change; none: any text is taken.
  virtual std::optional<Range> range_of(int /*f*/) const { return std::nullopt; }
  // Why the changed line of field f may not be stored (after the range
  // test): the row-24 message, "" when it may.
  virtual std::string refusal(int /*f*/) const { return std::string(); }
  // What Ctrl-F1 puts into editable field f.
  virtual std::string clear_value(int /*f*/) const { return std::string(); }
  // Field f was accepted with a change (its new value is stored).
  virtual void accepted(int /*f*/) {}
  // F10 with every field accepted: true asks the save question; false keeps
  // editing (the hook says why in `message`).
  virtual bool may_save() { return true; }

  void enter_field(int f);
  void beep() { ++beeps; }

 private:
  int first_editable(int from) const;  // the first editable field from `from` on, 0 if none
  int last_editable(int upto) const;   // the last editable field up to `upto`, 0 if none
  void show_page_of(int f);
  void page_to(int top);
  void field_key(const Key& k);
  void question_key(const Key& k);
  void extended(int code);
  // Stores the line's changes in the field when it passes the range test;
  // false (with the message) when it does not, and the cursor stays.
  bool commit(bool to_clipboard);
  bool range_ok();
  void next_field();
  void field_up(bool back_tab);
  void beep_if(Outcome o) {
    if (o == Outcome::kBeep) beep();
  }
  std::string& field_undo() { return undo_values[static_cast<size_t>(field)]; }
};

}  // namespace gnx
