// Date formats and date normalisation.
//
// Every date in the database files is a 10-character text in one of four
// formats (codes "1" to "4"). Unknown parts are written with placeholders whose
// look is chosen by the fill style ("D" dots, "B" blanks, "L" letters). These
// functions take dates apart, clean up their placeholders, put them together in
// another format and build empty dates. They work on values only.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gnx {

// Width of every date field.
inline constexpr std::size_t kDateWidth = 10;

// The one-line summary of the formats shown to the user.
inline constexpr std::string_view kDateFormatsSummary =
    "Date Formats: 1: MM-DD-YYYY, 2: DD/MM/YYYY,  3: DDMMMYYYY, 4: YYYYMMDD";

// True for the codes "1" to "4".
bool is_date_format(std::string_view code);

// The 10-character name text of a format ("MM-DD-YYYY", "DD/MM/YYYY",
// "DDMMMYYYY ", "YYYYMMDD  "), or "" for an unknown code.
std::string date_format_name(std::string_view code);

// Placeholders of the fill style for each part. "D" gives dots, "B" blanks and
// any other style the letters ("DD", "MM", "MMM", "YYYY").
std::string day_placeholder(std::string_view fill_style);
std::string month_no_placeholder(std::string_view fill_style);
std::string month_abbr_placeholder(std::string_view fill_style);
std::string year_placeholder(std::string_view fill_style);

// A part is a placeholder when it equals the dots, blanks or letters form of
// its kind, whatever the current style.
bool is_day_placeholder(std::string_view part);
bool is_month_no_placeholder(std::string_view part);
bool is_year_placeholder(std::string_view part);

// "JAN" to "DEC" for exactly "01" to "12"; otherwise the month-letters
// placeholder of the fill style.
std::string month_letters(std::string_view number, std::string_view fill_style);

// "01" to "12" for a month abbreviation written all lower case ("jan"), with a
// capital first letter ("Jan") or all upper case ("JAN"); nothing for any
// other text, other mixtures of capitals included.
std::optional<std::string> month_number(std::string_view letters);

// A date taken apart.
struct DateParts {
  std::string day;         // 2 characters
  std::string month_no;    // 2 characters
  std::string month_abbr;  // 3 characters
  std::string year;        // 4 characters
  // The 10-character date as it was taken apart; for format 3 with positions
  // 3-5 rewritten (the upper-case abbreviation or the letters placeholder).
  std::string date;

  bool operator==(const DateParts&) const = default;
};

// Takes a date apart by the positions of the source format; separators and
// trailing blanks are not checked. The date is first made a 10-character
// field (blank-padded, cut at 10). Nothing for an unknown source code.
std::optional<DateParts> split_date(std::string_view date, std::string_view source_code, std::string_view fill_style);

// Replaces placeholders in day, month number and year by those of the fill
// style. Only the styles "D", "B" and "L" change anything.
DateParts clean_parts(DateParts parts, std::string_view fill_style);

// The 10-character date in the target format; "" for an unknown target code.
std::string compose_date(const DateParts& parts, std::string_view target_code);

// True when every part of the date (day, month, year at the positions of the
// format) is a placeholder of any style; separators and trailing blanks are
// not looked at. A blank field is empty. False for an unknown code.
bool is_empty_date(std::string_view date, std::string_view code);

// split_date, clean_parts, compose_date. With equal source and target it cleans
// a date up without changing its format. An empty date (is_empty_date) becomes
// the target's empty date of the fill style, so that empty dates stay empty
// whatever the formats. With a source or target code other than "1" to "4" the
// date is returned unchanged.
std::string convert_date(std::string_view date, std::string_view source_code, std::string_view target_code,
                         std::string_view fill_style);

// The whole empty date of a format: 10 dots in style "D", 10 blanks in style
// "B", the format's name text otherwise ("" for an unknown code).
std::string empty_date(std::string_view code, std::string_view fill_style);

}  // namespace gnx
