// Blank pedigree, group and address records: the records a program starts
// from before it puts its own values in (a new database's placeholders, the
// defaults of an imported person, the stand-in for a missing record).
//
// Two levels:
//   blank_person / blank_group / blank_address (char fill)
//     every text field filled with `fill` over its whole width, edit flags,
//     sex, print flag and filler included; the record id is 0 (an empty
//     record), record numbers and links are 0.
//   new_person / new_group / new_address (const NewRecordStyle&)
//     a record as the entry screens expect a new one: record id "P", "G" or
//     "A", the style's edit flags, the empty date in every date field, the
//     fixed filler texts, and the address lines' "State" and "Zip" marks.
//     The caller then sets what is its own (names, sex, numbers, links,
//     print flag).
#pragma once
#include <string>
#include <string_view>

#include "dbfiles/records.h"

namespace gnx {

PedigreeRecord blank_person(char fill);
GroupRecord blank_group(char fill);
AddressRecord blank_address(char fill);

// How a new record is filled.
struct NewRecordStyle {
  char fill = '.';                  // the free-text fields (info line 41: blank for "B", else ".")
  std::string empty_date;           // the date fields, fitted to 10 characters
  bool optional_dates = false;      // group date_pd, date_ed, date_sd: the empty date (true) or fill (false)
  std::string edit_flags = "A***";  // fitted to 4 characters
};

// Record id "P"; the five date fields (kPedigreeDateFields) the empty date,
// every other text field `fill`, filler "filler". Numbers and links 0.
PedigreeRecord new_person(const NewRecordStyle& style);
// Record id "G"; date_ld, date_cd, date_ud the empty date, the optional dates
// by `optional_dates`, places and texts `fill`. All 29 links 0.
GroupRecord new_group(const NewRecordStyle& style);
// Record id "A"; lines 1 and 2 `fill`; line 3 fourteen of `fill`, " State",
// ten of `fill`; line 4 fourteen of `fill`, " Zip", twelve of `fill`; phone,
// the six extra fields and the print flag `fill`; filler "fille". Links 0.
AddressRecord new_address(const NewRecordStyle& style);

}  // namespace gnx
