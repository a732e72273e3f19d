#include "dataentry/field_editor.h"

#include <algorithm>
#include <cmath>

#include "framework/dates.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"

namespace gnx::dataentry {

namespace {
bool two_digits(std::string_view s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}
}  // namespace

std::string fit(std::string_view text, int width) { return fit_text(text, width); }

bool date_doubtful(std::string_view date, std::string_view date_format) {
  if (!is_date_format(date_format)) return false;
  const std::string d = fit(date, 10);
  std::string day, month;
  const char f = date_format[0];
  if (f == '1') {
    month = d.substr(0, 2);
    day = d.substr(3, 2);
  } else if (f == '2') {
    day = d.substr(0, 2);
    month = d.substr(3, 2);
  } else if (f == '4') {
    month = d.substr(4, 2);
    day = d.substr(6, 2);
  } else {
    day = d.substr(0, 2);
    const std::string letters = d.substr(2, 3);
    const bool placeholder = letters == "..." || letters == "   " || letters == "MMM";
    if (!placeholder && !month_number(letters)) return true;
  }
  if (f != '3' && !is_month_no_placeholder(month)) {
    if (!two_digits(month)) return true;
    const int m = (month[0] - '0') * 10 + (month[1] - '0');
    if (m < 1 || m > 12) return true;
  }
  if (two_digits(day) && (day[0] - '0') * 10 + (day[1] - '0') > 31) return true;
  return false;
}

// ------------------------------------------------------------ layout and record
void FieldEditor::set_layout(std::vector<FieldFormat> layout) {
  formats = std::move(layout);
  if (formats.empty()) formats.resize(1);
  const size_t n = formats.size();
  previous_values.assign(n, std::string());
  clear_values.assign(n, std::string());
  field_values.assign(n, std::string());
  undo_values.assign(n, std::string());
  warned_values_.clear();
}

void FieldEditor::start_record(const std::vector<std::string>& values) {
  field_values = values;
  field_values.resize(formats.size());
  for (size_t f = 1; f < formats.size(); ++f) field_values[f] = fit(field_values[f], formats[f].width);
  undo_values = field_values;
  saved = false;
  message.clear();
  warned_values_.clear();
  restart();
}

void FieldEditor::restart() {
  mode = EditorMode::kField;
  redraw_form = true;
  top_field = 1;
  enter_field(first_editable(1));
}

std::vector<std::string> FieldEditor::current_fields() const {
  std::vector<std::string> v = field_values;
  if (mode != EditorMode::kDone && line_changed && field >= 1 && field <= field_count())
    v[static_cast<size_t>(field)] = fit(line, width());
  return v;
}

bool FieldEditor::editable(int f) const {
  return f >= 1 && f <= field_count() && formats[static_cast<size_t>(f)].kind != FieldKind::kFixed;
}

int FieldEditor::first_editable(int from) const {
  for (int f = std::max(from, 1); f <= field_count(); ++f)
    if (editable(f)) return f;
  return 0;
}

int FieldEditor::last_editable(int upto) const {
  for (int f = std::min(upto, field_count()); f >= 1; --f)
    if (editable(f)) return f;
  return 0;
}

int FieldEditor::row_of(int f) const {
  if (f < top_field || f > top_field + kRowsPerPage - 1 || f > field_count()) return 0;
  return 3 + f - top_field;
}

int FieldEditor::last_on_page() const { return std::min(field_count(), top_field + kRowsPerPage - 1); }

void FieldEditor::page_to(int top) {
  // A page down never passes the last field: the last page ends with it.
  top = std::min(top, field_count() - (kRowsPerPage - 1));
  top = std::max(top, 1);
  if (top != top_field) {
    top_field = top;
  }
  redraw_form = true;
}

void FieldEditor::show_page_of(int f) {
  while (row_of(f) == 0) {
    const int before = top_field;
    page_to(f > top_field ? top_field + kRowsPerPage : top_field - kRowsPerPage);
    if (top_field == before) {
      top_field = f;
      break;
    }
  }
}

void FieldEditor::enter_field(int f) {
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

void FieldEditor::next_field() {
  int f = first_editable(field + 1);
  if (f == 0) {
    // Past the last field the loop begins again at the first one.
    f = first_editable(1);
  }
  enter_field(f);
}

void FieldEditor::previous_field(bool keep_changes) {
  const int f = last_editable(field - 1);
  if (f == 0 || (!keep_changes && row_of(f) == 0)) {
    // Field up stops at the top of the page; back-tab turns it.
    beep();
    enter_field(field);
    return;
  }
  enter_field(f);
}

// ------------------------------------------------------------ keys
void FieldEditor::key(const Key& k) {
  if (k.empty()) return;
  message.clear();
  if (mode == EditorMode::kField)
    field_key(k);
  else if (mode == EditorMode::kEscQuestion || mode == EditorMode::kSaveQuestion)
    question_key(k);
}

void FieldEditor::question_key(const Key& k) {
  switch (answer_question(mode, saved, k)) {
    case QuestionAnswer::kLeft: return;
    case QuestionAnswer::kBackToForm: restart(); return;
    case QuestionAnswer::kRefused: beep(); return;
  }
}

bool FieldEditor::range_ok() {
  const FieldFormat& s = formats[static_cast<size_t>(field)];
  if (s.kind != FieldKind::kNumber) return true;
  const double v = std::nearbyint(try_val(line).value_or(HUGE_VAL));
  if (v >= 0 && v <= s.maximum) return true;
  message = "*****>> Cannot Exceed" + num_print(s.maximum);
  return false;
}

bool FieldEditor::commit(bool to_clipboard) {
  if (!line_changed) return true;
  const FieldFormat& s = formats[static_cast<size_t>(field)];
  if (!range_ok()) {
    beep();
    cursor_pos = 1;
    insert_mode = false;
    return false;
  }
  std::string text;
  if (s.kind == FieldKind::kNumber)
    text = fit(std::to_string(static_cast<long>(std::nearbyint(val(line)))), s.width);
  else
    text = fit(line, s.width);
  field_values[static_cast<size_t>(field)] = text;
  if (to_clipboard) clipboard = text;
  line_changed = false;
  if (s.kind == FieldKind::kDate && date_doubtful(text, date_format))
    message = "*****>> Check this date: month 01 to 12 (or JAN to DEC), day up to 31";
  return true;
}

void FieldEditor::save_key() {
  for (int f = 1; f <= field_count(); ++f) {
    const FieldFormat& s = formats[static_cast<size_t>(f)];
    if (s.kind != FieldKind::kDate || !date_doubtful(field_values[static_cast<size_t>(f)], date_format)) continue;
    if (field_values == warned_values_) break;
    // The first F10 on these values warns; the same values saved again are kept.
    warned_values_ = field_values;
    beep();
    enter_field(f);
    message = "*****>> Field" + num_print(f) + "has no valid month or day; <F10> again saves it";
    return;
  }
  mode = EditorMode::kSaveQuestion;
  insert_mode = false;
}

void FieldEditor::field_key(const Key& k) {
  if (is_ext(k)) {
    extended(scan_code(k));
    return;
  }
  const unsigned char c = static_cast<unsigned char>(k[0]);
  switch (c) {
    case 13:
      if (commit(true)) {
        const std::string kept = message;
        next_field();
        message = kept;
      }
      return;
    case 27:
      if (cursor_pos > 1) {
        revert_line();
      } else if (commit(false)) {
        mode = EditorMode::kEscQuestion;
        insert_mode = false;
      }
      return;
    default:
      break;
  }
  if (const int twin = control_twin(c)) {
    extended(twin);
    return;
  }
  if (c < 32) {
    beep();
    return;
  }
  beep_if(type_char(static_cast<char>(c)));
}

void FieldEditor::extended(int code) {
  const Outcome edited = line_key(code, field_undo());
  if (edited != Outcome::kNotMine) {
    beep_if(edited);
    return;
  }
  using namespace scan;
  switch (code) {
    case kCtrlF1 + 9:  // Ctrl-F10: the clipboard
      replace_line(clipboard, field_undo());
      return;
    case kAltF1 + 9: {  // Alt-F10: the same field of the record saved before
      const std::string& prev = previous_values[static_cast<size_t>(field)];
      if (prev.empty()) {
        // The notice would not fit most fields: it is shown on row 24 instead.
        beep();
        message = "*****>> " + std::string(kNoPreviousRecord);
        return;
      }
      replace_line(prev, field_undo());
      return;
    }
    case kCtrlF1: {  // Ctrl-F1: clear the record
      const std::vector<std::string> now = current_fields();
      for (int f = 1; f <= field_count(); ++f) {
        if (!editable(f)) continue;
        undo_values[static_cast<size_t>(f)] = now[static_cast<size_t>(f)];
        field_values[static_cast<size_t>(f)] = fit(clear_values[static_cast<size_t>(f)], formats[static_cast<size_t>(f)].width);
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
    case kShiftF1 + 2:
      if (commit(true)) {
        const std::string kept = message;
        next_field();
        message = kept;
      }
      return;
    case kUp:
    case kShiftF1:
      revert_line();
      previous_field(false);
      return;
    case kShiftTab:
      if (commit(false)) previous_field(true);
      return;
    case kPgUp:
    case kShiftF1 + 1:
      if (commit(false)) {
        page_to(top_field - kRowsPerPage);
        enter_field(first_editable(top_field));
      }
      return;
    case kPgDn:
    case kShiftF1 + 3:
      if (commit(false)) {
        page_to(top_field + kRowsPerPage);
        enter_field(first_editable(top_field));
      }
      return;
    case kCtrlPgUp:
    case kCtrlF1 + 1:
      if (commit(false)) {
        page_to(1);
        enter_field(first_editable(1));
      }
      return;
    case kCtrlPgDn:
    case kCtrlF1 + 3:
      if (commit(false)) {
        page_to(field_count());
        enter_field(last_editable(field_count()));
      }
      return;
    case kHome:
    case kShiftF1 + 6:
      if (commit(false)) enter_field(first_editable(top_field));
      return;
    case kEnd:
    case kShiftF1 + 7:
      if (commit(false)) enter_field(last_editable(last_on_page()));
      return;
    case kF10:
      if (commit(false)) save_key();
      return;
    default:
      beep();
      return;
  }
}

}  // namespace gnx::dataentry
