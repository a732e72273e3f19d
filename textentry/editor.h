// The text record editor: the shared form editor on the thirteen fields of a
// text record, with what is Text Entry's own: every field 60 characters, the
// record links range-tested against the record count, the blank-line template
// and "0     " for the clear-record key, the [skip] and [eject] lines, and the
// no-previous-record notice shown in the line itself. The screen around it
// (textentry_module.cpp) only draws this state and feeds it keys.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/form_editor.h"

namespace gnx::textentry {

inline constexpr int kEditorFields = 13;
inline constexpr int kFirstEditField = 2;  // field 1, the record number, is never edited
inline constexpr int kEditWidth = 60;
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

class RecordEditor : public FormEditor {
 public:
  RecordEditor();

  std::string blank_template;  // what clear-record puts into the text lines
  int record_count = 0;        // bound of the two record links

  // Starts editing a loaded record: undo copies := the fields, field 2.
  void start_record(const FieldArray& values);
  using FormEditor::start_record;
  // The fields as they are now, with the changes in the line being edited.
  FieldArray current_fields() const;
  // The fields as stored, 1 to 13.
  FieldArray fields() const;
  void set_fields(const FieldArray& values);

 protected:
  std::optional<Range> range_of(int f) const override;
  std::string clear_value(int f) const override;
};

}  // namespace gnx::textentry
