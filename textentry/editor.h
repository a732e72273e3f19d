// The text record editor's logic as a value: the thirteen fields of a text
// record, the line being edited, the cursor, and what each DOS key does to
// them. The screen around it (textentry_module.cpp) only draws this state and
// feeds it keys, so the whole key table is tested without a console.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "framework/line_editor.h"
#include "framework/runtime/console.h"

namespace gnx::textentry {

inline constexpr int kEditorFields = 13;
inline constexpr int kFirstEditField = 2;  // field 1, the record number, is never edited
inline constexpr int kEditWidth = 60;
// Position after the last character: reached only by typing at position 60,
// so that a further character is refused instead of overwriting the 60th.
inline constexpr int kPastEnd = kEditWidth + 1;
inline constexpr std::string_view kNoPreviousRecord = "<---No previous record, press <Esc>--->";
// What the clear-record key puts into the number fields.
inline constexpr std::string_view kClearedNumber = "0     ";

// Field texts indexed 1 to 13 ([0] unused).
using FieldArray = std::array<std::string, kEditorFields + 1>;

// The text cut or blank-filled to 60 characters.
std::string fit_line(std::string_view text);

// Scan codes of the keys the editor knows (the byte after code 0).
namespace scan = ::gnx::scan;

// Which screen the editor is on.
using EditorMode = ::gnx::EditorMode;

// The line being edited (line, cursor, insert mode) is the LineEditor part.
class RecordEditor : public LineEditor {
 public:
  RecordEditor();

  // ---- kept for the whole program run
  std::string clipboard;        // last non-empty field accepted with Enter
  FieldArray previous_values;   // fields of the record saved last
  std::string blank_template;   // what clear-record puts into the text lines
  int record_count = 0;         // bound of the two record links

  // ---- one record
  FieldArray field_values;
  FieldArray undo_values;

  // ---- the field being edited (its line: the LineEditor members)
  int field = kFirstEditField;

  EditorMode mode = EditorMode::kField;
  bool saved = false;

  // ---- effects of the last key, for the screen
  int beeps = 0;             // beeps asked for (counts up)
  bool redraw_form = false;  // the whole form is to be drawn afresh (set, the screen clears it)
  std::string message;       // a row-24 message ("*****>> Cannot Exceed 20 "); "" when none

  // Starts editing a loaded record: undo copies := the fields, field 2.
  void start_record(const FieldArray& values);
  // Starts the field loop again at the first text line (after a question).
  void restart();
  // One DOS key.
  void key(const Key& k);
  // The fields as they are now, with the changes in the line being edited.
  FieldArray current_fields() const;

  // Texts of the two questions.
  static constexpr std::string_view kEscQuestionText = ::gnx::kEscQuestionText;
  static constexpr std::string_view kSaveQuestionText = ::gnx::kSaveQuestionText;

 private:
  void enter_field(int f);
  void field_key(const Key& k);
  void question_key(const Key& k);
  void extended(int code);
  // Stores the line's changes in the field when it passes the range test;
  // false (with the message) when it does not, and the cursor stays.
  bool commit(bool to_clipboard);
  bool range_ok();
  void beep() { ++beeps; }
  void beep_if(Outcome o) {
    if (o == Outcome::kBeep) beep();
  }
  std::string& field_undo() { return undo_values[static_cast<size_t>(field)]; }
};

}  // namespace gnx::textentry
