// Dates between standard GEDCOM ("12 MAR 1850", "ABT 1850", "BET 1840 AND
// 1850", "1741/42", ...) and the database's 10-character date fields.
#pragma once
#include <string>
#include <string_view>

namespace gnx::gedcom {

// A GEDCOM date value read for a date field: the parts of its first date
// (0 for an unknown day or month, year 0 when no date can be taken), and
// whether the value said more than the parts do (a qualifier, a range or
// period, a dual year, a phrase, another calendar, or text that is no date):
// then its full text belongs in the text record.
struct GedcomDate {
  int day = 0;
  int month = 0;
  int year = 0;
  bool exact = true;

  bool empty() const { return year == 0; }
};
GedcomDate parse_gedcom_date(std::string_view value);

// The date field of a date in the database's format and empty-date style:
// unknown parts as the style's placeholders, the whole empty date (as
// empty_date gives it) when there is no year.
std::string to_field_date(const GedcomDate& d, std::string_view format, std::string_view fill_style);

// The GEDCOM date of a date field: "12 MAR 1850", "MAR 1850" or "1850" (a
// placeholder day or month gives the shorter form); "" for an empty date (a
// template, dots, blanks). Text in the field that is no date comes back in
// `phrase` (trimmed) with "" as the result.
std::string from_field_date(std::string_view field, std::string_view format, std::string_view fill_style,
                            std::string* phrase = nullptr);

// "JAN" to "DEC" for 1 to 12.
std::string_view month_name(int month);

}  // namespace gnx::gedcom
