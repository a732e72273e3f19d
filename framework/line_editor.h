// One line of a form being edited: the text, the cursor, insert or overwrite,
// and what the DOS line-editing keys do to them (typing, delete, blanking,
// cursor and word moves, undo). The form editor (form_editor.h) builds on it
// and adds moving between fields and pages, the range tests, the whole-line
// keys and the questions.
#pragma once
#include <string>
#include <string_view>

#include "framework/runtime/console.h"

namespace gnx {

// Scan codes of the editing keys (the byte after code 0).
namespace scan {
inline constexpr int kF10 = 68;
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr int kShiftTab = 15;
inline constexpr int kShiftF1 = 84;  // ..Shift-F10 = 93
inline constexpr int kCtrlF1 = 94;   // ..Ctrl-F10 = 103
inline constexpr int kAltF1 = 104;   // ..Alt-F10 = 113
inline constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
inline constexpr int kCtrlHome = 119, kCtrlPgUp = 132;
}  // namespace scan

// Which screen a record editor is on.
enum class EditorMode {
  kField,         // editing its fields
  kEscQuestion,   // "Press <Enter> to Escape (NO SAVE), ..."
  kSaveQuestion,  // "Press <Esc> to Return Without Saving, ..."
  kDone,          // left; the editor's `saved` says whether a save was confirmed
};

// Texts of the two questions.
inline constexpr std::string_view kEscQuestionText = "Press <Enter> to Escape (NO SAVE), Else Press <Esc> to Return ";
inline constexpr std::string_view kSaveQuestionText =
    "Press <Esc> to Return Without Saving, Else Press <Enter> to Save ";

// A key at one of the two questions. Enter leaves: `mode` becomes kDone and
// `saved` tells whether it was the save question. Esc answers kBackToForm
// (the caller starts its field loop again); any other key is refused.
enum class QuestionAnswer { kLeft, kBackToForm, kRefused };
QuestionAnswer answer_question(EditorMode& mode, bool& saved, const Key& k);

// The text cut or blank-filled to `width` characters.
std::string fit_text(std::string_view text, int width);

class LineEditor {
 public:
  std::string line;             // the field's text while it is edited
  std::string line_start_copy;  // the text when the cursor entered the field
  int cursor_pos = 1;           // 1 to line_width (line_width + 1 after typing at the end)
  bool insert_mode = false;
  bool line_changed = false;
  int line_width = 1;  // characters the field stores

  // What a key did.
  enum class Outcome {
    kDone,     // handled
    kBeep,     // refused: the caller beeps
    kNotMine,  // not a line-editing key: the caller handles it
  };

  // Starts editing `text` in a field of `width` characters: cursor at 1,
  // overwrite, unchanged.
  void begin_line(std::string_view text, int width);
  // Gives up the typing in this field: the line as it was when the cursor
  // entered it, the cursor at 1.
  void revert_line();
  // A printable character at the cursor; refused past the last position.
  Outcome type_char(char c);
  // The extended key that a control character stands for in the editors:
  // Backspace is Alt-F6 (blank the character before the cursor), Tab is
  // PgDn; 0 for any other character.
  static int control_twin(unsigned char c) { return c == 8 ? scan::kAltF1 + 5 : c == 9 ? scan::kPgDn : 0; }
  // An extended key (its scan code) that edits the line or moves the cursor
  // in it. `undo` is the field's undo text: the blanking keys keep the line
  // there before they change it, and Ctrl-F9 brings it back.
  Outcome line_key(int code, std::string& undo);
  // A whole new text for the line (a soft text, the clipboard...): the line
  // before it goes to `undo`.
  void replace_line(std::string_view text, std::string& undo);
  // The line set to `text` fitted to the width, the cursor at the end.
  void set_whole_line(std::string_view text);
  // The line as the field stores it.
  std::string fitted_line() const { return fit_text(line, line_width); }
  // Character at 1-based `pos`, blank beyond the text.
  char at(int pos) const;

 private:
  void pad(size_t n);
};

}  // namespace gnx
