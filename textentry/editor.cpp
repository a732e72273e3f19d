/*
 * Fits the shared form editor to a text record by giving it key rules, a layout, number ranges and
 * clear values; the base class handles the keys. Field texts pass in and out as a fixed array but
 * are held as a vector, so they are converted on the way. Both keep an unused slot 0, which lets a
 * field number serve as the index.
 */
#include "textentry/editor.h"

#include "dbfiles/text_record.h"

namespace gnx::textentry {

namespace {
FormRules text_rules() {
  FormRules r;
  r.line_texts = {
      {scan::kAltF1 + 2, std::string(skip_directive_line())},   // Alt-F3
      {scan::kAltF1 + 3, std::string(eject_directive_line())},  // Alt-F4
  };
  r.no_previous_in_line = true;
  // The cursor never leaves the 60 columns of the line on the screen.
  r.stay_at_last_position = true;
  return r;
}

FieldArray to_array(const std::vector<std::string>& v) {
  FieldArray a;
  // Stops at the shorter of the two, so fields the vector lacks stay empty.
  for (size_t f = 0; f < a.size() && f < v.size(); ++f) a[f] = v[f];
  return a;
}
}  // namespace

std::string fit_line(std::string_view text) { return fit_text(text, kEditWidth); }

RecordEditor::RecordEditor() : FormEditor(text_rules()), blank_template(kRulerLine) {
  std::vector<FormField> l(kEditorFields + 1, FormField{kEditWidth, true});
  l[1].editable = false;
  set_layout(std::move(l));
  field = kFirstEditField;
}

void RecordEditor::start_record(const FieldArray& values) {
  FormEditor::start_record(std::vector<std::string>(values.begin(), values.end()));
}

FieldArray RecordEditor::current_fields() const { return to_array(FormEditor::current_fields()); }

FieldArray RecordEditor::fields() const { return to_array(field_values); }

void RecordEditor::set_fields(const FieldArray& values) { field_values.assign(values.begin(), values.end()); }

std::optional<FormEditor::Range> RecordEditor::range_of(int f) const {
  // The count is read at each test, so it must be set before editing starts; at 0 the only link
  // accepted is 0.
  if (f == 11 || f == 12) return Range{0, static_cast<double>(record_count)};  // PREV REC, FOLL REC
  // The paragraph number and the pedigree reference are stored in 16 bits.
  if (f == 10 || f == 13) return Range{-32768, 32767};
  return std::nullopt;
}

std::string RecordEditor::clear_value(int f) const { return f <= 9 ? blank_template : std::string(kClearedNumber); }

}  // namespace gnx::textentry
