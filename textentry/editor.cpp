#include "textentry/editor.h"

#include <cmath>

#include "dbfiles/text_record.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"

namespace gnx::textentry {

std::string fit_line(std::string_view text) {
  std::string s(text.substr(0, kEditWidth));
  s.resize(kEditWidth, ' ');
  return s;
}

RecordEditor::RecordEditor() : blank_template(kRulerLine) {
  previous_values.fill(std::string(kNoPreviousRecord));
  previous_values[0].clear();
  previous_values[1].clear();
}

void RecordEditor::start_record(const FieldArray& values) {
  field_values = values;
  undo_values = values;
  mode = EditorMode::kField;
  saved = false;
  message.clear();
  restart();
}

void RecordEditor::restart() {
  mode = EditorMode::kField;
  redraw_form = true;
  enter_field(kFirstEditField);
}

FieldArray RecordEditor::current_fields() const {
  FieldArray f = field_values;
  if (mode != EditorMode::kDone && line_changed) f[static_cast<size_t>(field)] = fit_line(line);
  return f;
}

void RecordEditor::enter_field(int f) {
  if (f < kFirstEditField) f = kFirstEditField;
  if (f > kEditorFields) f = kFirstEditField;
  field = f;
  line = field_values[static_cast<size_t>(f)];
  line_start_copy = line;
  cursor_pos = 1;
  insert_mode = false;
  line_changed = false;
}

void RecordEditor::key(const Key& k) {
  if (k.empty()) return;
  message.clear();
  if (mode == EditorMode::kField)
    field_key(k);
  else if (mode == EditorMode::kEscQuestion || mode == EditorMode::kSaveQuestion)
    question_key(k);
}

void RecordEditor::question_key(const Key& k) {
  if (k == "\r") {
    saved = mode == EditorMode::kSaveQuestion;
    mode = EditorMode::kDone;
  } else if (k == "\x1b") {
    // Back to the form; the fields keep every change made so far.
    restart();
  } else {
    beep();
  }
}

void RecordEditor::pad(size_t n) {
  if (line.size() < n) line.resize(n, ' ');
}

char RecordEditor::at(int pos) const {
  size_t i = static_cast<size_t>(pos - 1);
  return i < line.size() ? line[i] : ' ';
}

void RecordEditor::set_whole_line(std::string_view text) {
  line = fit_line(text);
  cursor_pos = kEditWidth;
  line_changed = true;
}

bool RecordEditor::range_ok() {
  double v = 0;
  try {
    v = val(line);
  } catch (const BasicError&) {
    v = HUGE_VAL;  // too large for any number
  }
  v = std::nearbyint(v);
  if (field == 11 || field == 12) {
    if (v >= 0 && v <= record_count) return true;
    message = "*****>> Cannot Exceed" + num_print(record_count);
    return false;
  }
  if (field == 10 || field == 13) {
    // The paragraph number and the pedigree reference are stored in 16 bits.
    if (v >= -32768 && v <= 32767) return true;
    message = "*****>> Cannot Exceed" + num_print(32767);
    return false;
  }
  return true;
}

bool RecordEditor::commit(bool to_clipboard) {
  if (!line_changed) return true;
  if (!range_ok()) {
    beep();
    // The typed text stays in the line for correcting; the field keeps its
    // old value until the text passes.
    cursor_pos = 1;
    insert_mode = false;
    return false;
  }
  std::string text = fit_line(line);
  field_values[static_cast<size_t>(field)] = text;
  if (to_clipboard) clipboard = text;
  line_changed = false;
  return true;
}

void RecordEditor::type_char(char c) {
  if (cursor_pos > kEditWidth) {
    // Nothing is stored beyond position 60.
    beep();
    return;
  }
  const size_t i = static_cast<size_t>(cursor_pos - 1);
  if (insert_mode) {
    pad(i);
    line.insert(i, 1, c);
    if (line.size() > static_cast<size_t>(kEditWidth)) line.resize(kEditWidth);
  } else {
    pad(i + 1);
    line[i] = c;
  }
  line_changed = true;
  ++cursor_pos;
}

void RecordEditor::field_key(const Key& k) {
  if (is_ext(k)) {
    extended(scan_code(k));
    return;
  }
  const unsigned char c = static_cast<unsigned char>(k[0]);
  switch (c) {
    case 13:  // Enter: accept and go down
      if (commit(true)) enter_field(field + 1);
      return;
    case 27:  // Esc
      if (cursor_pos > 1) {
        // The line as it was when the cursor entered it; like every key
        // that gives up the line's typing, Esc ends insert mode.
        line = line_start_copy;
        line_changed = false;
        cursor_pos = 1;
        insert_mode = false;
      } else if (commit(false)) {
        mode = EditorMode::kEscQuestion;
        insert_mode = false;
      }
      return;
    case 8:  // Backspace
      extended(scan::kAltF1 + 5);
      return;
    case 9:  // Tab: page down
      extended(scan::kPgDn);
      return;
    default:
      break;
  }
  if (c < 32) {
    beep();
    return;
  }
  type_char(static_cast<char>(c));
}

void RecordEditor::extended(int code) {
  const int p = cursor_pos;
  switch (code) {
    case scan::kIns:
    case scan::kShiftF1 + 8:  // Shift-F9
      insert_mode = !insert_mode;
      return;
    case scan::kDel:
    case scan::kShiftF1 + 9:  // Shift-F10
      if (p > kEditWidth) {
        beep();
        return;
      }
      pad(kEditWidth);
      line.erase(static_cast<size_t>(p - 1), 1);
      line.resize(kEditWidth, ' ');
      line_changed = true;
      return;
    case scan::kAltF1 + 5:  // Alt-F6, Backspace: blank the character before
      if (p == 1) {
        beep();
        return;
      }
      pad(static_cast<size_t>(p - 1));
      line[static_cast<size_t>(p - 2)] = ' ';
      line_changed = true;
      cursor_pos = p - 1;
      return;
    case scan::kAltF1 + 4:  // Alt-F5: delete the character before
      if (p == 1) {
        beep();
        return;
      }
      pad(kEditWidth);
      line.erase(static_cast<size_t>(p - 2), 1);
      line.resize(kEditWidth, ' ');
      line_changed = true;
      cursor_pos = p - 1;
      return;
    case scan::kLeft:
    case scan::kShiftF1 + 4:  // Shift-F5
      if (p == 1)
        beep();
      else
        cursor_pos = p - 1;
      return;
    case scan::kRight:
    case scan::kShiftF1 + 5:  // Shift-F6
      if (p >= kEditWidth)
        beep();
      else
        cursor_pos = p + 1;
      return;
    case scan::kCtrlLeft:
    case scan::kCtrlF1 + 4: {  // Ctrl-F5: start of this word, or of the one before
      int j = std::min(p, kPastEnd) - 1;
      while (j >= 1 && at(j) == ' ') --j;
      if (j < 1) {
        cursor_pos = 1;
        return;
      }
      while (j > 1 && at(j - 1) != ' ') --j;
      cursor_pos = j;
      return;
    }
    case scan::kCtrlRight:
    case scan::kCtrlF1 + 5: {  // Ctrl-F6: first non-blank after a blank
      for (int j = p + 1; j <= kEditWidth; ++j) {
        if (at(j - 1) == ' ' && at(j) != ' ') {
          cursor_pos = j;
          return;
        }
      }
      cursor_pos = kEditWidth;
      return;
    }
    case scan::kCtrlHome:
    case scan::kCtrlF1 + 6:  // Ctrl-F7
      cursor_pos = 1;
      return;
    case scan::kCtrlEnd:
    case scan::kCtrlF1 + 7:  // Ctrl-F8
      cursor_pos = kEditWidth;
      return;
    case scan::kAltF1 + 6:  // Alt-F7: blank the line before the position
      if (p == 1) {
        beep();
        return;
      }
      save_undo();
      pad(static_cast<size_t>(std::min(p - 1, kEditWidth)));
      for (int j = 1; j < p && j <= kEditWidth; ++j) line[static_cast<size_t>(j - 1)] = ' ';
      line_changed = true;
      return;
    case scan::kAltF1 + 7:  // Alt-F8: blank the line from the position on
      if (static_cast<int>(line.size()) < p) {
        beep();
        return;
      }
      save_undo();
      for (size_t j = static_cast<size_t>(p - 1); j < line.size(); ++j) line[j] = ' ';
      line_changed = true;
      return;
    case scan::kAltF1 + 8:  // Alt-F9: blank line
      save_undo();
      set_whole_line("");
      return;
    case scan::kCtrlF1 + 8:  // Ctrl-F9: undo
      set_whole_line(undo_values[static_cast<size_t>(field)]);
      return;
    case scan::kCtrlF1 + 9:  // Ctrl-F10: the clipboard
      save_undo();
      set_whole_line(clipboard);
      return;
    case scan::kAltF1 + 9:  // Alt-F10: the same field of the record saved before
      save_undo();
      set_whole_line(previous_values[static_cast<size_t>(field)]);
      return;
    case scan::kAltF1 + 2:  // Alt-F3
      save_undo();
      set_whole_line(skip_directive_line());
      return;
    case scan::kAltF1 + 3:  // Alt-F4
      save_undo();
      set_whole_line(eject_directive_line());
      return;
    case scan::kCtrlF1: {  // Ctrl-F1: clear the record
      FieldArray now = current_fields();
      for (int f = kFirstEditField; f <= kEditorFields; ++f) {
        undo_values[static_cast<size_t>(f)] = now[static_cast<size_t>(f)];
        field_values[static_cast<size_t>(f)] = f <= 9 ? blank_template : std::string(kClearedNumber);
      }
      restart();
      return;
    }
    case scan::kCtrlF1 + 2:  // Ctrl-F3: restore the record
      for (int f = kFirstEditField; f <= kEditorFields; ++f)
        field_values[static_cast<size_t>(f)] = undo_values[static_cast<size_t>(f)];
      restart();
      return;
    case scan::kDown:
    case scan::kShiftF1 + 2:  // Shift-F3
      if (commit(true)) enter_field(field + 1);
      return;
    case scan::kUp:
    case scan::kShiftF1:  // Shift-F1: the line's changes are undone
      line = line_start_copy;
      line_changed = false;
      enter_field(field - 1);
      return;
    case scan::kShiftTab:
      if (commit(false)) enter_field(field - 1);
      return;
    case scan::kPgUp:
    case scan::kShiftF1 + 1:  // Shift-F2
    case scan::kPgDn:
    case scan::kShiftF1 + 3:  // Shift-F4
    case scan::kCtrlPgUp:
    case scan::kCtrlF1 + 1:  // Ctrl-F2
      // The whole record fits on one page: the page redrawn, the first text line.
      if (commit(false)) {
        redraw_form = true;
        enter_field(kFirstEditField);
      }
      return;
    case scan::kHome:
    case scan::kShiftF1 + 6:  // Shift-F7: page top
      if (commit(false)) enter_field(kFirstEditField);
      return;
    case scan::kCtrlPgDn:
    case scan::kCtrlF1 + 3:  // Ctrl-F4: last page, then its bottom
      if (commit(false)) {
        redraw_form = true;
        enter_field(kEditorFields);
      }
      return;
    case scan::kEnd:
    case scan::kShiftF1 + 7:  // Shift-F8: page bottom
      if (commit(false)) enter_field(kEditorFields);
      return;
    case scan::kF10:
      if (commit(false)) {
        mode = EditorMode::kSaveQuestion;
        insert_mode = false;
      }
      return;
    case scan::kAltF1:      // Alt-F1, Alt-F2: reserved
    case scan::kAltF1 + 1:
    default:
      beep();
      return;
  }
}

}  // namespace gnx::textentry
