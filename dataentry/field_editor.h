// The record editor of the data entry program as a value: the fields of one
// pedigree, group or address record, each with its own width, the line being
// edited, the cursor, and what each DOS key does to them. It works like the
// text record editor (the same keys, questions and F10 to save) on fields of
// any width, over as many pages of 20 rows as the record needs. The screen
// around it only draws this state and feeds it keys.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "framework/line_editor.h"
#include "framework/runtime/console.h"

namespace gnx::dataentry {

enum class FieldKind {
  kFixed,   // shown, never edited (the record number)
  kText,    // free text of the field's width
  kDate,    // a date of the database's format
  kNumber,  // a record number (or other 16-bit number), 0 to `maximum`
};

struct FieldFormat {
  std::string label;  // up to 12 characters
  int width = 1;      // characters stored
  FieldKind kind = FieldKind::kText;
  int maximum = 0;    // kNumber: the highest value accepted
};

inline constexpr int kRowsPerPage = 20;
inline constexpr std::string_view kNoPreviousRecord = "<---No previous record, press <Esc>--->";

// The text cut or blank-filled to `width`.
std::string fit(std::string_view text, int width);

// Whether a date text of `date_format` ("1" to "4") has a month that is not
// 01 to 12 (or, in format 3, not one of the month abbreviations) or a day
// above 31. Placeholders of unknown parts are fine.
bool date_doubtful(std::string_view date, std::string_view date_format);

using EditorMode = ::gnx::EditorMode;

// The line being edited (line, cursor, insert mode) is the LineEditor part.
class FieldEditor : public LineEditor {
 public:
  // Fields are numbered from 1; formats[0] and values[0] are unused.
  std::vector<FieldFormat> formats{1};
  std::string date_format = "1";

  // ---- kept for the whole program run (per record kind)
  std::string clipboard;
  std::vector<std::string> previous_values;  // "" entries: no record saved yet
  std::vector<std::string> clear_values;     // what Ctrl-F1 puts in each field

  // ---- one record
  std::vector<std::string> field_values;
  std::vector<std::string> undo_values;

  // ---- the field being edited (its line: the LineEditor members)
  int field = 1;
  int top_field = 1;

  EditorMode mode = EditorMode::kField;
  bool saved = false;

  // ---- effects of the last key, for the screen
  long beeps = 0;
  bool redraw_form = false;
  std::string message;  // row-24 message, "" when none

  // Sets the layout; previous values and clear values get their defaults.
  void set_layout(std::vector<FieldFormat> layout);
  void start_record(const std::vector<std::string>& values);
  void restart();
  void key(const Key& k);
  std::vector<std::string> current_fields() const;

  int field_count() const { return static_cast<int>(formats.size()) - 1; }
  int width() const { return formats[static_cast<size_t>(field)].width; }
  // The screen row of field f on the current page (3 to 22), 0 when not shown.
  int row_of(int f) const;
  int last_on_page() const;

  static constexpr std::string_view kEscQuestionText = ::gnx::kEscQuestionText;
  static constexpr std::string_view kSaveQuestionText = ::gnx::kSaveQuestionText;

 private:
  bool editable(int f) const;
  int first_editable(int from) const;      // the first editable field from `from` on, 0 if none
  int last_editable(int upto) const;       // the last editable field up to `upto`, 0 if none
  void enter_field(int f);
  void show_page_of(int f);
  void field_key(const Key& k);
  void question_key(const Key& k);
  void extended(int code);
  bool commit(bool to_clipboard);
  bool range_ok();
  void next_field();
  void previous_field(bool keep_changes);
  void save_key();
  void page_to(int top);
  void beep() { ++beeps; }
  void beep_if(Outcome o) {
    if (o == Outcome::kBeep) beep();
  }
  std::string& field_undo() { return undo_values[static_cast<size_t>(field)]; }
  // The fields with a doubtful date, as they were when the last warning was
  // given: a second F10 on the same values saves them.
  std::vector<std::string> warned_values_;
};

}  // namespace gnx::dataentry
