/*
 * Applies one keystroke at a time to the text in `line`, counting positions from 1. begin_line
 * sets up the state; type_char and line_key then change it and answer with an Outcome telling the
 * caller whether to beep or take the key itself. While it is edited, the string may be shorter
 * than the field: pad fills it before a position is written, and at reads blanks beyond its end.
 * The undo text belongs to the caller.
 */
#include "framework/line_editor.h"

#include <algorithm>

namespace gnx {

// A negative width counts as 0 and gives an empty string. "Anna" becomes "Anna  " at width 6 and
// "An" at width 2.
std::string fit_text(std::string_view text, int width) {
  const size_t w = static_cast<size_t>(std::max(width, 0));
  std::string s(text.substr(0, w));
  s.resize(w, ' ');
  return s;
}

QuestionAnswer answer_question(EditorMode& mode, bool& saved, const Key& k) {
  if (k == "\r") {
    // Read `mode` before the next line overwrites it, or `saved` would be false for both
    // questions.
    saved = mode == EditorMode::kSaveQuestion;
    mode = EditorMode::kDone;
    return QuestionAnswer::kLeft;
  }
  return k == "\x1b" ? QuestionAnswer::kBackToForm : QuestionAnswer::kRefused;
}

void LineEditor::begin_line(std::string_view text, int width) {
  line = std::string(text);
  line_start_copy = line;
  line_width = width;
  cursor_pos = 1;
  insert_mode = false;
  line_changed = false;
}

void LineEditor::revert_line() {
  line = line_start_copy;
  line_changed = false;
  cursor_pos = 1;
}

void LineEditor::pad(size_t n) {
  if (line.size() < n) line.resize(n, ' ');
}

char LineEditor::at(int pos) const {
  const size_t i = static_cast<size_t>(pos - 1);
  // For a `pos` below 1 the cast has wrapped to a huge index, so the range test must stay in front
  // of line[i].
  return pos >= 1 && i < line.size() ? line[i] : ' ';
}

void LineEditor::set_whole_line(std::string_view text) {
  line = fit_text(text, line_width);
  cursor_pos = line_width;
  line_changed = true;
}

void LineEditor::replace_line(std::string_view text, std::string& undo) {
  // `text` may be `undo` itself or a view of the line: copy it first.
  const std::string next(text);
  undo = line;
  set_whole_line(next);
}

LineEditor::Outcome LineEditor::type_char(char c) {
  // Nothing is stored beyond the field's last position.
  if (cursor_pos > line_width) return Outcome::kBeep;
  const size_t i = static_cast<size_t>(cursor_pos - 1);
  if (insert_mode) {
    // insert throws past the end of the string, so the gap is filled first: at position 6 of "abc"
    // the line grows to 5 characters.
    pad(i);
    line.insert(i, 1, c);
    // The last character drops off a full field: "x" typed at 2 in "abcd", width 4, gives "axbc".
    if (line.size() > static_cast<size_t>(line_width)) line.resize(static_cast<size_t>(line_width));
  } else {
    pad(i + 1);
    line[i] = c;
  }
  line_changed = true;
  ++cursor_pos;
  return Outcome::kDone;
}

LineEditor::Outcome LineEditor::line_key(int code, std::string& undo) {
  const int p = cursor_pos;
  const int w = line_width;
  const size_t wz = static_cast<size_t>(w);
  switch (code) {
    case scan::kIns:
    case scan::kShiftF1 + 8:  // Shift-F9
      insert_mode = !insert_mode;
      return Outcome::kDone;
    case scan::kDel:
    case scan::kShiftF1 + 9:  // Shift-F10: delete at the cursor, the rest moves left
      if (p > w) return Outcome::kBeep;
      // Padding makes the erase index valid beyond the text; the resize then brings a blank in at
      // the right: "abcde" at 2 becomes "acde ".
      pad(wz);
      line.erase(static_cast<size_t>(p - 1), 1);
      line.resize(wz, ' ');
      line_changed = true;
      return Outcome::kDone;
    case scan::kAltF1 + 5:  // Alt-F6, Backspace: blank the character before
      if (p == 1) return Outcome::kBeep;
      pad(static_cast<size_t>(p - 1));
      line[static_cast<size_t>(p - 2)] = ' ';
      line_changed = true;
      cursor_pos = p - 1;
      return Outcome::kDone;
    case scan::kAltF1 + 4:  // Alt-F5: delete the character before
      if (p == 1) return Outcome::kBeep;
      pad(wz);
      line.erase(static_cast<size_t>(p - 2), 1);
      line.resize(wz, ' ');
      line_changed = true;
      cursor_pos = p - 1;
      return Outcome::kDone;
    case scan::kLeft:
    case scan::kShiftF1 + 4:  // Shift-F5
      if (p == 1) return Outcome::kBeep;
      cursor_pos = p - 1;
      return Outcome::kDone;
    case scan::kRight:
    case scan::kShiftF1 + 5:  // Shift-F6
      if (p >= w) return Outcome::kBeep;
      cursor_pos = p + 1;
      return Outcome::kDone;
    case scan::kCtrlLeft:
    case scan::kCtrlF1 + 4: {  // Ctrl-F5: start of this word, or of the one before
      // In "John Smith", position 8 goes to 6, the start of its own word; position 6 goes to 1,
      // because the search begins one character to the left.
      int j = std::min(p, w + 1) - 1;
      while (j >= 1 && at(j) == ' ') --j;
      if (j < 1) {
        cursor_pos = 1;
        return Outcome::kDone;
      }
      while (j > 1 && at(j - 1) != ' ') --j;
      cursor_pos = j;
      return Outcome::kDone;
    }
    case scan::kCtrlRight:
    case scan::kCtrlF1 + 5:  // Ctrl-F6: first non-blank after a blank
      for (int j = p + 1; j <= w; ++j) {
        if (at(j - 1) == ' ' && at(j) != ' ') {
          cursor_pos = j;
          return Outcome::kDone;
        }
      }
      cursor_pos = w;
      return Outcome::kDone;
    case scan::kCtrlHome:
    case scan::kCtrlF1 + 6:  // Ctrl-F7
      cursor_pos = 1;
      return Outcome::kDone;
    case scan::kCtrlEnd:
    case scan::kCtrlF1 + 7:  // Ctrl-F8
      cursor_pos = w;
      return Outcome::kDone;
    case scan::kAltF1 + 6:  // Alt-F7: blank the line before the position
      if (p == 1) return Outcome::kBeep;
      undo = line;
      pad(static_cast<size_t>(std::min(p - 1, w)));
      // After typing at the end the cursor is at w + 1, hence the second bound.
      for (int j = 1; j < p && j <= w; ++j) line[static_cast<size_t>(j - 1)] = ' ';
      line_changed = true;
      return Outcome::kDone;
    case scan::kAltF1 + 7:  // Alt-F8: blank the line from the position on
      // With no text at or after the cursor the key is refused and `undo` keeps its older text.
      if (static_cast<int>(line.size()) < p) return Outcome::kBeep;
      undo = line;
      for (size_t j = static_cast<size_t>(p - 1); j < line.size(); ++j) line[j] = ' ';
      line_changed = true;
      return Outcome::kDone;
    case scan::kAltF1 + 8:  // Alt-F9: blank line
      replace_line("", undo);
      return Outcome::kDone;
    case scan::kCtrlF1 + 8:  // Ctrl-F9: undo
      // `undo` itself is left alone, so pressing the key again brings back the same text.
      set_whole_line(undo);
      return Outcome::kDone;
    default:
      return Outcome::kNotMine;
  }
}

}  // namespace gnx
