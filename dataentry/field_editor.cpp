/*
 * Adds the rules of database records to the general form editor: code letters, links to other
 * records, and dates and names that deserve a second look. set_layout() has to come before
 * start_record(), which fits the values to the formats. refusal() judges the line being typed,
 * accepted() may add a message about a stored date, and may_save() checks the stored values of the
 * whole form. Slot 0 of the field vectors is unused; fields count from 1.
 */
#include "dataentry/field_editor.h"

#include "framework/dates.h"
#include "framework/numbers.h"

namespace gnx::dataentry {

namespace {
bool two_digits(std::string_view s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}
}  // namespace

std::string fit(std::string_view text, int width) { return fit_text(text, width); }

// Only a month or day that cannot be is doubtful; placeholders pass. In format 1, "13/05/1990"
// gives month 13 and is doubtful, while "02/31/1990" passes, because the day is held against 31
// and not against the month.
bool date_doubtful(std::string_view date, std::string_view date_format) {
  if (!is_date_format(date_format)) return false;
  // Fitting to 10 characters keeps the substr() calls below within the text, even for an empty
  // date.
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
FieldEditor::FieldEditor() {
  // Record numbers are shown as the numbers the record will hold.
  rules.store_whole_numbers = true;
  // After blanking the line (Alt-F9) or bringing it back (Ctrl-F9) the next
  // letters typed go to the start of the field.
  rules.cursor_home_after = {scan::kAltF1 + 8, scan::kCtrlF1 + 8};
}

void FieldEditor::set_layout(std::vector<FieldFormat> form) {
  formats = std::move(form);
  if (formats.empty()) formats.resize(1);
  std::vector<FormField> fields(formats.size());
  for (size_t f = 1; f < formats.size(); ++f)
    fields[f] = FormField{formats[f].width, formats[f].kind != FieldKind::kFixed};
  FormEditor::set_layout(std::move(fields));
  clear_values.assign(formats.size(), std::string());
  warned_values_.clear();
  warned_name_values_.clear();
}

void FieldEditor::start_record(const std::vector<std::string>& values) {
  std::vector<std::string> fitted = values;
  fitted.resize(formats.size());
  for (size_t f = 1; f < formats.size(); ++f) fitted[f] = fit(fitted[f], formats[f].width);
  // A warning given for the last record must not let this one through, so both are forgotten.
  warned_values_.clear();
  warned_name_values_.clear();
  FormEditor::start_record(fitted);
}

// ------------------------------------------------------------ hooks
std::optional<FormEditor::Range> FieldEditor::range_of(int f) const {
  const FieldFormat& s = formats[static_cast<size_t>(f)];
  if (s.kind != FieldKind::kNumber) return std::nullopt;
  return Range{0, static_cast<double>(s.maximum)};
}

std::string FieldEditor::code_refusal(int f, std::string_view value) const {
  const std::string& codes = formats[static_cast<size_t>(f)].codes;
  // Only the first character counts, and an empty value is refused wherever codes exist.
  if (codes.empty() || (!value.empty() && codes.find(value[0]) != std::string::npos)) return std::string();
  // "*****>> SEX must be M, F or U": the field's name and its codes.
  std::string name = formats[static_cast<size_t>(f)].label;
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  std::string list;
  for (size_t i = 0; i < codes.size(); ++i) {
    // With the codes MFU, F gets a comma before it and U, the last, gets " or ".
    if (i > 0) list += i + 1 == codes.size() ? " or " : ", ";
    list += codes[i] == ' ' ? std::string("blank") : std::string(1, codes[i]);
  }
  return "*****>> " + name + " must be " + list;
}

std::string FieldEditor::refusal(int f) const {
  const FieldFormat& s = formats[static_cast<size_t>(f)];
  if (!s.codes.empty()) return code_refusal(f, fitted_line());
  if (s.kind != FieldKind::kNumber || s.target == LinkTarget::kNone || !find_linked) return std::string();
  // Out of range is the range test's; 0 is no link.
  const long long n = whole_or(line, {.lo = 1, .hi = s.maximum, .fallback = 0});
  if (n == 0) return std::string();
  // Tests that the record exists, not that it has a name: an empty text still counts as found.
  if (find_linked(s.target, static_cast<int>(n))) return std::string();
  const char* file = s.target == LinkTarget::kPerson ? "PED" : s.target == LinkTarget::kGroup ? "GRP" : "ADR";
  return "*****>> " + std::string(file) + " record" + num_print(n) + "Not Found";
}

std::string FieldEditor::clear_value(int f) const {
  const size_t i = static_cast<size_t>(f);
  return fit(i < clear_values.size() ? clear_values[i] : std::string(), formats[i].width);
}

// Leaves a message only; the date is kept, and may_save() asks about it again.
void FieldEditor::accepted(int f) {
  if (formats[static_cast<size_t>(f)].kind == FieldKind::kDate &&
      date_doubtful(field_values[static_cast<size_t>(f)], date_format))
    message = "*****>> Check this date: month 01 to 12 (or JAN to DEC), day up to 31";
}

// Wrong codes block the save each time, while a doubtful date or a missing name blocks it once for
// the same values. A nameless person with a doubtful date thus needs three presses of F10: one for
// each warning and one that saves.
bool FieldEditor::may_save() {
  // A code field holds one of its codes, however it got its value (Ctrl-F1,
  // a record read with another letter).
  for (int f = 1; f <= field_count(); ++f) {
    const std::string why = code_refusal(f, field_values[static_cast<size_t>(f)]);
    if (why.empty()) continue;
    beep();
    enter_field(f);
    message = why;
    return false;
  }
  for (int f = 1; f <= field_count(); ++f) {
    const FieldFormat& s = formats[static_cast<size_t>(f)];
    if (s.kind != FieldKind::kDate || !date_doubtful(field_values[static_cast<size_t>(f)], date_format)) continue;
    // Ends the date check, not just this field: one warning covers all doubtful dates, and a
    // change in any field brings it back.
    if (field_values == warned_values_) break;
    // The first F10 on these values warns; the same values saved again are kept.
    warned_values_ = field_values;
    beep();
    enter_field(f);
    message = "*****>> Field" + num_print(f) + "has no valid month or day; <F10> again saves it";
    return false;
  }
  // A person without a name is saved only when F10 is pressed again on the
  // same values.
  int first_name_field = 0;
  bool named = false;
  for (int f = 1; f <= field_count(); ++f) {
    if (!formats[static_cast<size_t>(f)].name_part) continue;
    if (first_name_field == 0) first_name_field = f;
    // The length 3 keeps the zero byte in the set, so a name of blanks, dots or zero bytes counts
    // as empty.
    if (field_values[static_cast<size_t>(f)].find_first_not_of(std::string(" .\0", 3)) != std::string::npos)
      named = true;
  }
  if (first_name_field != 0 && !named && field_values != warned_name_values_) {
    warned_name_values_ = field_values;
    beep();
    enter_field(first_name_field);
    message = "*****>> This person has no name; <F10> again saves it";
    return false;
  }
  return true;
}

}  // namespace gnx::dataentry
