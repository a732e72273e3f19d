// The forms of the three record kinds: one field per field of the record
// layout, with its width, and the moves between a record and its field
// texts. Also how a new record is filled, the way the setup run fills its
// records.
#pragma once
#include <string>
#include <vector>

#include "dataentry/field_editor.h"
#include "dbfiles/records.h"

namespace gnx::dataentry {

// What the forms need to know of the database.
struct FormContext {
  int person_count = 0;
  int group_count = 0;
  int address_count = 0;
  bool optional_dates = false;  // info line 35 "LDS" or "DAT": date_pd, date_ed, date_sd are dates
  char default_sex = 'U';       // info line 11: the sex code besides M and F
};

// How new records are filled.
struct NewRecordFill {
  char fill_char = '.';           // info line 41: blank for "B", else "."
  std::string date_template;      // the empty date of the format and fill style
  std::string edit_flags;         // "A" + the edit date stamp
  char print_flag = ' ';          // info line 10's first character
  std::string default_sex = "U";  // info line 11
  bool optional_dates = false;
};

std::vector<FieldFormat> person_layout(const FormContext& c);
std::vector<FieldFormat> group_layout(const FormContext& c);
std::vector<FieldFormat> address_layout(const FormContext& c);

// Field texts of a record (index 0 unused), each fitted to its width;
// numbers as decimal text without a leading blank.
std::vector<std::string> person_fields(const PedigreeRecord& r, int n);
std::vector<std::string> group_fields(const GroupRecord& r, int n);
std::vector<std::string> address_fields(const AddressRecord& r, int n);

// The record with the fields' values put in, as record n with `edit_flags`.
// Fields the form does not show keep the record's value; a record that was
// empty gets its type letter and filler.
PedigreeRecord person_from_fields(PedigreeRecord r, const std::vector<std::string>& f, int n,
                                  const std::string& edit_flags);
GroupRecord group_from_fields(GroupRecord r, const std::vector<std::string>& f, int n, const std::string& edit_flags);
AddressRecord address_from_fields(AddressRecord r, const std::vector<std::string>& f, int n,
                                  const std::string& edit_flags);

// What Ctrl-F1 puts into each field of a form: fill characters, the date
// template, 0 for numbers, the default sex in a code field.
std::vector<std::string> clear_values(const std::vector<FieldFormat>& layout, const NewRecordFill& fill);

// New records, filled as the setup run fills its records.
PedigreeRecord new_person(int n, const NewRecordFill& fill);
// The group record of person `owner` (its spouse and address linked).
GroupRecord new_group(int n, const NewRecordFill& fill, int owner, const PedigreeRecord& person, int address_count);
// The address record of person `owner`: line 1 its name, then the setup run's
// templates.
AddressRecord new_address(int n, const NewRecordFill& fill, int owner, const PedigreeRecord& person, int group_count);

}  // namespace gnx::dataentry
