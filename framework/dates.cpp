/*
 * Takes 10-character dates apart at fixed positions, brings their placeholders into one style and
 * puts them together in another format. convert_date is the whole path: it first settles unknown
 * target codes and empty dates, then runs split_date, clean_parts and compose_date in that order.
 * DateParts carries the month both as a number and as letters, so compose_date can write a target
 * format without knowing the source. The functions share no state and do not ask whether a day
 * exists in the calendar.
 */
#include "framework/dates.h"

#include <array>
#include <cctype>

namespace gnx {

namespace {

// Month m sits at index m - 1. The upper-case spelling is also what split_date writes back into a
// format 3 date.
constexpr std::array<std::string_view, 12> kMonthAbbr = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Fill styles: "D" dots, "B" blanks, anything else letters.
enum class Fill { kDots, kBlanks, kLetters };

Fill fill_of(std::string_view style) {
  if (style == "D") return Fill::kDots;
  if (style == "B") return Fill::kBlanks;
  return Fill::kLetters;
}

// The clean-up of placeholders acts only for exactly these three styles.
bool is_clean_style(std::string_view style) { return style == "D" || style == "B" || style == "L"; }

// `width` counts for dots and blanks only. With letters the text is returned as given, so a caller
// must pass letters that are `width` long to keep the date at its 10 characters.
std::string placeholder(std::string_view style, std::size_t width, std::string_view letters) {
  switch (fill_of(style)) {
    case Fill::kDots:
      return std::string(width, '.');
    case Fill::kBlanks:
      return std::string(width, ' ');
    case Fill::kLetters:
      break;
  }
  return std::string(letters);
}

bool all_of_char(std::string_view part, char c) {
  for (char x : part)
    if (x != c) return false;
  return true;
}

// A part must be of one style throughout: ".." and "  " pass, a dot followed by a blank does not.
// The letters are compared exactly, so "dd" is no day placeholder.
bool is_placeholder_of(std::string_view part, std::size_t width, std::string_view letters) {
  if (part == letters) return true;
  return part.size() == width && !part.empty() && (all_of_char(part, '.') || all_of_char(part, ' '));
}

// Holds for 0 to 99 only; 7 gives "07".
std::string two_digits(int n) { return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

// The date as a 10-character field: blank-padded, cut at 10.
std::string as_field(std::string_view date) {
  std::string r(date.substr(0, kDateWidth));
  r.resize(kDateWidth, ' ');
  return r;
}

}  // namespace

bool is_date_format(std::string_view code) { return code == "1" || code == "2" || code == "3" || code == "4"; }

// The blanks that end formats 3 and 4 fill the name up to 10 characters, which matters because
// empty_date returns this text as a date field.
std::string date_format_name(std::string_view code) {
  if (code == "1") return "MM-DD-YYYY";
  if (code == "2") return "DD/MM/YYYY";
  if (code == "3") return "DDMMMYYYY ";
  if (code == "4") return "YYYYMMDD  ";
  return "";
}

std::string day_placeholder(std::string_view fill_style) { return placeholder(fill_style, 2, "DD"); }
std::string month_no_placeholder(std::string_view fill_style) { return placeholder(fill_style, 2, "MM"); }
std::string month_abbr_placeholder(std::string_view fill_style) { return placeholder(fill_style, 3, "MMM"); }
std::string year_placeholder(std::string_view fill_style) { return placeholder(fill_style, 4, "YYYY"); }

bool is_day_placeholder(std::string_view part) { return is_placeholder_of(part, 2, "DD"); }
bool is_month_no_placeholder(std::string_view part) { return is_placeholder_of(part, 2, "MM"); }
bool is_year_placeholder(std::string_view part) { return is_placeholder_of(part, 4, "YYYY"); }

std::string month_letters(std::string_view number, std::string_view fill_style) {
  if (number.size() == 2 && number[0] >= '0' && number[0] <= '1' && number[1] >= '0' && number[1] <= '9') {
    // The character test still lets "00" and "13" to "19" through; the range test on the next line
    // sends them to the placeholder.
    const int m = (number[0] - '0') * 10 + (number[1] - '0');
    if (m >= 1 && m <= 12) return std::string(kMonthAbbr[m - 1]);
  }
  return month_abbr_placeholder(fill_style);
}

std::optional<std::string> month_number(std::string_view letters) {
  // Each month in three spellings: all lower case, a capital first letter,
  // all upper case.
  if (letters.size() != 3) return std::nullopt;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (int m = 1; m <= 12; ++m) {
    const std::string_view upper = kMonthAbbr[m - 1];
    const bool first = letters[0] == upper[0] || letters[0] == lower(upper[0]);
    const bool rest_upper = letters[1] == upper[1] && letters[2] == upper[2];
    const bool rest_lower = letters[1] == lower(upper[1]) && letters[2] == lower(upper[2]);
    // "jan", "Jan", "JAN"; never "jAN".
    if ((first && rest_lower) || (letters[0] == upper[0] && rest_upper)) return two_digits(m);
  }
  return std::nullopt;
}

std::optional<DateParts> split_date(std::string_view date, std::string_view source_code, std::string_view fill_style) {
  if (!is_date_format(source_code)) return std::nullopt;
  DateParts p;
  // Padding comes before the positions are read: with 10 characters there, no substr below can
  // start past the end, even for an empty date.
  p.date = as_field(date);
  const std::string& d = p.date;
  switch (source_code[0]) {
    case '1':
      p.month_no = d.substr(0, 2);
      p.day = d.substr(3, 2);
      p.year = d.substr(6, 4);
      break;
    case '2':
      p.day = d.substr(0, 2);
      p.month_no = d.substr(3, 2);
      p.year = d.substr(6, 4);
      break;
    case '4':
      p.year = d.substr(0, 4);
      p.month_no = d.substr(4, 2);
      p.day = d.substr(6, 2);
      break;
    case '3': {
      // "05Mar1990 " gives month number "03" and turns the stored date into "05MAR1990 ". Three
      // characters replace three, so the year stays at position 5.
      if (auto number = month_number(d.substr(2, 3))) {
        p.month_no = *number;
        p.date.replace(2, 3, kMonthAbbr[std::stoi(*number) - 1]);
      } else {
        // Month letters that cannot be read are not kept: "05XYZ1990 " in style "D" has the month
        // number "..", and format 1 then shows "..-05-1990".
        p.month_no = month_no_placeholder(fill_style);
        p.date.replace(2, 3, month_abbr_placeholder(fill_style));
      }
      p.day = d.substr(0, 2);
      p.month_abbr = d.substr(2, 3);
      p.year = d.substr(5, 4);
      return p;
    }
  }
  // The formats with a month number get their letters here. A number such as "13" stays in
  // month_no while month_abbr becomes the placeholder.
  p.month_abbr = month_letters(p.month_no, fill_style);
  return p;
}

// month_abbr needs no cleaning, since split_date has already made it a month name or the
// placeholder of the same fill style.
DateParts clean_parts(DateParts parts, std::string_view fill_style) {
  if (!is_clean_style(fill_style)) return parts;
  if (is_day_placeholder(parts.day)) parts.day = day_placeholder(fill_style);
  if (is_month_no_placeholder(parts.month_no)) parts.month_no = month_no_placeholder(fill_style);
  if (is_year_placeholder(parts.year)) parts.year = year_placeholder(fill_style);
  return parts;
}

// The result has 10 characters only if the parts have the widths given in DateParts: format 3 is 2
// + 3 + 4 and one blank, format 4 is 4 + 2 + 2 and two blanks.
std::string compose_date(const DateParts& parts, std::string_view target_code) {
  if (target_code == "1") return parts.month_no + "-" + parts.day + "-" + parts.year;
  if (target_code == "2") return parts.day + "/" + parts.month_no + "/" + parts.year;
  if (target_code == "3") return parts.day + parts.month_abbr + parts.year + " ";
  if (target_code == "4") return parts.year + parts.month_no + parts.day + "  ";
  return "";
}

// The parts may differ in style: "..-  -YYYY" is empty in format 1.
bool is_empty_date(std::string_view date, std::string_view code) {
  if (!is_date_format(code)) return false;
  const std::string d = as_field(date);
  switch (code[0]) {
    case '1':
      return is_month_no_placeholder(d.substr(0, 2)) && is_day_placeholder(d.substr(3, 2)) &&
             is_year_placeholder(d.substr(6, 4));
    case '2':
      return is_day_placeholder(d.substr(0, 2)) && is_month_no_placeholder(d.substr(3, 2)) &&
             is_year_placeholder(d.substr(6, 4));
    case '3':
      return is_day_placeholder(d.substr(0, 2)) && is_placeholder_of(d.substr(2, 3), 3, "MMM") &&
             is_year_placeholder(d.substr(5, 4));
    default:
      return is_year_placeholder(d.substr(0, 4)) && is_month_no_placeholder(d.substr(4, 2)) &&
             is_day_placeholder(d.substr(6, 2));
  }
}

std::string convert_date(std::string_view date, std::string_view source_code, std::string_view target_code,
                         std::string_view fill_style) {
  // An unknown target would leave nothing to write back: keep the date as it is.
  if (!is_date_format(target_code)) return std::string(date);
  // Taken apart, an empty date would come out as placeholders with the
  // target's separators ("  -  -    "), which reads as a date: it becomes the
  // target's empty date instead.
  if (is_empty_date(date, source_code)) return empty_date(target_code, fill_style);
  auto parts = split_date(date, source_code, fill_style);
  if (!parts) return std::string(date);
  // "03/04/1990" from format 2 to 3 splits into day "03", month "04" with "APR" and year "1990",
  // and comes out as "03APR1990 ".
  return compose_date(clean_parts(std::move(*parts), fill_style), target_code);
}

// In the styles "D" and "B" the code is not looked at, so an unknown one gives dots or blanks too.
std::string empty_date(std::string_view code, std::string_view fill_style) {
  switch (fill_of(fill_style)) {
    case Fill::kDots:
      return std::string(kDateWidth, '.');
    case Fill::kBlanks:
      return std::string(kDateWidth, ' ');
    case Fill::kLetters:
      break;
  }
  return date_format_name(code);
}

}  // namespace gnx
