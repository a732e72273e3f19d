#include "textentry/editor.h"

#include <cmath>

#include "dbfiles/text_record.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"

namespace gnx::textentry {

std::string fit_line(std::string_view text) { return fit_text(text, kEditWidth); }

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
  if (mode != EditorMode::kDone && line_changed) f[static_cast<size_t>(field)] = fitted_line();
  return f;
}

void RecordEditor::enter_field(int f) {
  if (f < kFirstEditField) f = kFirstEditField;
  if (f > kEditorFields) f = kFirstEditField;
  field = f;
  begin_line(field_values[static_cast<size_t>(f)], kEditWidth);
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
  switch (answer_question(mode, saved, k)) {
    case QuestionAnswer::kLeft: return;
    case QuestionAnswer::kBackToForm: restart(); return;  // the fields keep every change made so far
    case QuestionAnswer::kRefused: beep(); return;
  }
}

bool RecordEditor::range_ok() {
  const double v = std::nearbyint(try_val(line).value_or(HUGE_VAL));  // too large: beyond every range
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
  std::string text = fitted_line();
  field_values[static_cast<size_t>(field)] = text;
  if (to_clipboard) clipboard = text;
  line_changed = false;
  return true;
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
        revert_line();
        insert_mode = false;
      } else if (commit(false)) {
        mode = EditorMode::kEscQuestion;
        insert_mode = false;
      }
      return;
    default:
      break;
  }
  if (const int twin = control_twin(c)) {  // Backspace, Tab
    extended(twin);
    return;
  }
  if (c < 32) {
    beep();
    return;
  }
  beep_if(type_char(static_cast<char>(c)));
}

void RecordEditor::extended(int code) {
  const Outcome edited = line_key(code, field_undo());
  if (edited != Outcome::kNotMine) {
    beep_if(edited);
    return;
  }
  switch (code) {
    case scan::kCtrlF1 + 9:  // Ctrl-F10: the clipboard
      replace_line(clipboard, field_undo());
      return;
    case scan::kAltF1 + 9:  // Alt-F10: the same field of the record saved before
      replace_line(previous_values[static_cast<size_t>(field)], field_undo());
      return;
    case scan::kAltF1 + 2:  // Alt-F3
      replace_line(skip_directive_line(), field_undo());
      return;
    case scan::kAltF1 + 3:  // Alt-F4
      replace_line(eject_directive_line(), field_undo());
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
      revert_line();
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
