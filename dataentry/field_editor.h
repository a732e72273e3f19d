// The record editor of the data entry program: the fields of one pedigree,
// group or address record on the shared form editor (the keys, pages and
// questions of the text record editor). The screen around it only draws this
// state and feeds it keys.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/form_editor.h"

namespace gnx::dataentry {

enum class FieldKind {
  kFixed,   // shown, never edited (the record number)
  kText,    // free text of the field's width
  kDate,    // a date of the database's format
  kNumber,  // a record number (or other 16-bit number), 0 to `maximum`
};

// The file a record number field links to.
enum class LinkTarget { kNone, kPerson, kGroup, kAddress };

struct FieldFormat {
  std::string label;  // up to 12 characters
  int width = 1;      // characters stored
  FieldKind kind = FieldKind::kText;
  int maximum = 0;                        // kNumber: the highest value accepted
  LinkTarget target = LinkTarget::kNone;  // kNumber: the records it names
  std::string codes;                      // a one-character field that takes only these ("": any)
  bool name_part = false;                 // one of the fields of a person's name
};

// The text cut or blank-filled to `width`.
std::string fit(std::string_view text, int width);

// Whether a date text of `date_format` ("1" to "4") has a month that is not
// 01 to 12 (or, in format 3, not one of the month abbreviations) or a day
// above 31. Placeholders of unknown parts are fine.
bool date_doubtful(std::string_view date, std::string_view date_format);

using EditorMode = ::gnx::EditorMode;

// The shared form editor on the fields of one record kind, with what is Data
// Entry's own: widths and kinds from the layout, record numbers range-tested
// and stored as numbers, a clear value per field, the doubtful-date check
// when a date is accepted and before the save question.
class FieldEditor : public FormEditor {
 public:
  FieldEditor();

  // Fields are numbered from 1; formats[0] is unused. Set through
  // set_layout, which gives the form its widths; only `maximum` may change
  // afterwards (the range test reads it when the cursor leaves a field).
  std::vector<FieldFormat> formats{1};
  std::string date_format = "1";
  std::vector<std::string> clear_values;  // what Ctrl-F1 puts in each field
  // The record a link field names: its name ("" when it has none) when it is
  // there, nothing when it is not (the number is then refused). Unset: any
  // number in range is taken.
  std::function<std::optional<std::string>(LinkTarget, int)> find_linked;

  // Sets the layout; previous values ("": no record saved yet) and clear
  // values get their defaults.
  void set_layout(std::vector<FieldFormat> form);
  // Starts editing a record: the values cut or blank-filled to their widths.
  void start_record(const std::vector<std::string>& values);

 protected:
  std::optional<Range> range_of(int f) const override;
  std::string refusal(int f) const override;
  std::string clear_value(int f) const override;
  void accepted(int f) override;
  bool may_save() override;

 private:
  // The fields with a doubtful date, as they were when the last warning was
  // given: a second F10 on the same values saves them.
  std::vector<std::string> warned_values_;
  // The same for a person without a name.
  std::vector<std::string> warned_name_values_;
  std::string code_refusal(int f, std::string_view value) const;
};

}  // namespace gnx::dataentry
