#include "framework/form_editor.h"

#include <algorithm>
#include <cmath>

#include "framework/numbers.h"

namespace gnx {

namespace {
// The line as a whole number, nearest; too large for any number when it is no
// number the run-time can read.
double whole_number(std::string_view text) { return std::nearbyint(try_val(text).value_or(HUGE_VAL)); }
}  // namespace

// ------------------------------------------------------------ layout and record
void FormEditor::set_layout(std::vector<FormField> fields) {
  layout = std::move(fields);
  if (layout.empty()) layout.resize(1);
  const size_t n = layout.size();
  previous_values.assign(n, std::string());
  field_values.assign(n, std::string());
  undo_values.assign(n, std::string());
}

void FormEditor::start_record(const std::vector<std::string>& values) {
  field_values = values;
  field_values.resize(layout.size());
  undo_values = field_values;
  saved = false;
  message.clear();
  restart();
}

void FormEditor::restart() {
  mode = EditorMode::kField;
  redraw_form = true;
  top_field = 1;
  enter_field(first_editable(1));
}

std::vector<std::string> FormEditor::current_fields() const {
  std::vector<std::string> v = field_values;
  if (mode != EditorMode::kDone && line_changed && field >= 1 && field <= field_count())
    v[static_cast<size_t>(field)] = fitted_line();
  return v;
}

int FormEditor::first_editable(int from) const {
  for (int f = std::max(from, 1); f <= field_count(); ++f)
    if (editable(f)) return f;
  return 0;
}

int FormEditor::last_editable(int upto) const {
  for (int f = std::min(upto, field_count()); f >= 1; --f)
    if (editable(f)) return f;
  return 0;
}

// ------------------------------------------------------------ pages
int FormEditor::row_of(int f) const {
  if (f < top_field || f > top_field + rules.rows_per_page - 1 || f > field_count()) return 0;
  return kFormFirstRow + f - top_field;
}

int FormEditor::last_on_page() const { return std::min(field_count(), top_field + rules.rows_per_page - 1); }

void FormEditor::page_to(int top) {
  // A page down never passes the last field: the last page ends with it.
  top = std::min(top, field_count() - (rules.rows_per_page - 1));
  top_field = std::max(top, 1);
  redraw_form = true;
}

void FormEditor::show_page_of(int f) {
  while (row_of(f) == 0) {
    const int before = top_field;
    page_to(f > top_field ? top_field + rules.rows_per_page : top_field - rules.rows_per_page);
    if (top_field == before) {
      top_field = f;
      break;
    }
  }
}

// ------------------------------------------------------------ moving between fields
void FormEditor::enter_field(int f) {
  if (f == 0) f = first_editable(1);
  if (f == 0) {
    // A layout without an editable field: nothing to edit.
    field = 1;
    if (field_count() >= 1) line_width = width();
    return;
  }
  field = f;
  show_page_of(f);
  begin_line(field_values[static_cast<size_t>(f)], width());
}

void FormEditor::next_field() {
  // Past the last field the loop begins again at the first one.
  const int f = first_editable(field + 1);
  enter_field(f != 0 ? f : first_editable(1));
}

void FormEditor::field_up(bool back_tab) {
  const int f = last_editable(field - 1);
  if (f == 0) {
    // Only fields that are never edited lie above (the record number): they
    // are skipped, so the cursor stays where it is.
    enter_field(field);
    return;
  }
  if (!back_tab && row_of(f) == 0) {
    // Field up stops at the top of the page; back-tab turns it.
    beep();
    enter_field(field);
    return;
  }
  enter_field(f);
}

// ------------------------------------------------------------ keys
void FormEditor::key(const Key& k) {
  if (k.empty()) return;
  message.clear();
  if (mode == EditorMode::kField)
    field_key(k);
  else if (mode == EditorMode::kEscQuestion || mode == EditorMode::kSaveQuestion)
    question_key(k);
}

void FormEditor::question_key(const Key& k) {
  switch (answer_question(mode, saved, k)) {
    case QuestionAnswer::kLeft:
      return;
    case QuestionAnswer::kBackToForm:
      restart();
      return;  // the fields keep every change made so far
    case QuestionAnswer::kRefused:
      beep();
      return;
  }
}

bool FormEditor::range_ok() {
  const std::optional<Range> r = range_of(field);
  if (!r) return true;
  const double v = whole_number(line);
  if (v >= r->low && v <= r->high) return true;
  message = "*****>> Cannot Exceed" + num_print(r->high);
  return false;
}

bool FormEditor::commit(bool to_clipboard) {
  if (!line_changed) return true;
  bool ok = range_ok();
  if (ok) {
    message = refusal(field);
    ok = message.empty();
  }
  if (!ok) {
    beep();
    // The typed text stays in the line for correcting; the field keeps its
    // old value until the text passes.
    cursor_pos = 1;
    insert_mode = false;
    return false;
  }
  std::string text;
  if (rules.store_whole_numbers && range_of(field))
    text = fit_text(std::to_string(static_cast<long>(whole_number(line))), width());
  else
    text = fitted_line();
  field_values[static_cast<size_t>(field)] = text;
  if (to_clipboard) clipboard = text;
  line_changed = false;
  accepted(field);
  return true;
}

void FormEditor::field_key(const Key& k) {
  if (is_ext(k)) {
    extended(scan_code(k));
    return;
  }
  const unsigned char c = static_cast<unsigned char>(k[0]);
  switch (c) {
    case 13:  // Enter: accept and go down
      if (commit(true)) next_field();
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
  if (rules.stay_at_last_position && cursor_pos > width()) cursor_pos = width();
}

void FormEditor::extended(int code) {
  const bool home_after =
      std::find(rules.cursor_home_after.begin(), rules.cursor_home_after.end(), code) != rules.cursor_home_after.end();
  const Outcome edited = line_key(code, field_undo());
  if (edited != Outcome::kNotMine) {
    beep_if(edited);
    if (edited == Outcome::kDone && home_after) cursor_pos = 1;
    return;
  }
  for (const auto& [key_code, text] : rules.line_texts) {
    if (key_code != code) continue;
    replace_line(text, field_undo());
    if (home_after) cursor_pos = 1;
    return;
  }
  using namespace scan;
  switch (code) {
    case kCtrlF1 + 9:  // Ctrl-F10: the clipboard
      replace_line(clipboard, field_undo());
      if (home_after) cursor_pos = 1;
      return;
    case kAltF1 + 9: {  // Alt-F10: the same field of the record saved before
      const std::string& prev = previous_values[static_cast<size_t>(field)];
      if (prev.empty() && !rules.no_previous_in_line) {
        beep();
        message = "*****>> " + std::string(kNoPreviousRecord);
        return;
      }
      replace_line(prev.empty() ? kNoPreviousRecord : std::string_view(prev), field_undo());
      if (home_after) cursor_pos = 1;
      return;
    }
    case kCtrlF1: {  // Ctrl-F1: clear the record
      const std::vector<std::string> now = current_fields();
      for (int f = 1; f <= field_count(); ++f) {
        if (!editable(f)) continue;
        undo_values[static_cast<size_t>(f)] = now[static_cast<size_t>(f)];
        field_values[static_cast<size_t>(f)] = clear_value(f);
      }
      restart();
      return;
    }
    case kCtrlF1 + 2:  // Ctrl-F3: restore the record
      for (int f = 1; f <= field_count(); ++f)
        if (editable(f)) field_values[static_cast<size_t>(f)] = undo_values[static_cast<size_t>(f)];
      restart();
      return;
    case kDown:
    case kShiftF1 + 2:  // Shift-F3
      if (commit(true)) next_field();
      return;
    case kUp:
    case kShiftF1:  // Shift-F1: the line's changes are undone
      revert_line();
      field_up(false);
      return;
    case kShiftTab:
      if (commit(false)) field_up(true);
      return;
    case kPgUp:
    case kShiftF1 + 1:  // Shift-F2
      if (commit(false)) {
        page_to(top_field - rules.rows_per_page);
        enter_field(first_editable(top_field));
      }
      return;
    case kPgDn:
    case kShiftF1 + 3:  // Shift-F4, Tab
      if (commit(false)) {
        page_to(top_field + rules.rows_per_page);
        enter_field(first_editable(top_field));
      }
      return;
    case kCtrlPgUp:
    case kCtrlF1 + 1:  // Ctrl-F2: first page
      if (commit(false)) {
        page_to(1);
        enter_field(first_editable(1));
      }
      return;
    case kCtrlPgDn:
    case kCtrlF1 + 3:  // Ctrl-F4: last page, then its bottom
      if (commit(false)) {
        page_to(field_count());
        enter_field(last_editable(field_count()));
      }
      return;
    case kHome:
    case kShiftF1 + 6:  // Shift-F7: page top
      if (commit(false)) enter_field(first_editable(top_field));
      return;
    case kEnd:
    case kShiftF1 + 7:  // Shift-F8: page bottom
      if (commit(false)) enter_field(last_editable(last_on_page()));
      return;
    case kF10:
      if (commit(false) && may_save()) {
        mode = EditorMode::kSaveQuestion;
        insert_mode = false;
      }
      return;
    case kAltF1:  // Alt-F1, Alt-F2: reserved
    case kAltF1 + 1:
    default:
      beep();
      return;
  }
}

}  // namespace gnx
