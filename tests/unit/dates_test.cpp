/*
 * Tests the reading, cleaning and writing of ten-character dates in four formats, coded "1" to
 * "4", with missing parts shown as dots (D), blanks (B) or letters (L). Month lookup, splitting,
 * cleaning and composing are tested by themselves, and convert_date as a whole through a table and
 * a round trip between the formats. The round trip takes its expected dates from a helper in the
 * test, so they do not come from the conversion being checked.
 */
#include "framework/dates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gnx {
namespace {

// The format codes and the style are kept as text, not as an enum, so that rows can also hold
// unusable ones such as "", "7" or a lower-case "d".
struct ConvertCase {
  const char* date;
  const char* from;
  const char* to;
  const char* style;
  const char* expected;
};

// GoogleTest prints a failing parameter with this operator. It finds it through the namespace of
// ConvertCase, so the two must stay together; otherwise the report would show raw bytes instead of
// the date.
std::ostream& operator<<(std::ostream& os, const ConvertCase& c) {
  return os << "'" << c.date << "' " << c.from << "->" << c.to << " style '" << c.style << "'";
}

class ConvertDateTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertDateTest, Converts) {
  const ConvertCase& c = GetParam();
  const std::string got = convert_date(c.date, c.from, c.to, c.style);
  EXPECT_EQ(got, c.expected);
  // The width is demanded only for a known target code, since an unknown one gives the input back
  // at whatever length it had.
  if (is_date_format(c.to)) {
    EXPECT_EQ(got.size(), kDateWidth);
  }
}

// Parts are cut by position alone. "5 may 1890" in format 3 gives day "5 ", month "may" and year "
// 189", so the last 0 is lost and format 1 reads "05-5 - 189". "1984" in format 4 is filled with
// blanks, which style D turns into dots: "..-..-1984". With the unknown style "d", a partly filled
// date keeps its blanks, while a wholly empty one still becomes "DD/MM/YYYY".
INSTANTIATE_TEST_SUITE_P(
    Examples, ConvertDateTest,
    ::testing::Values(
        // Separators are not checked: only the positions count.
        ConvertCase{"02/23/1984", "1", "1", "D", "02-23-1984"},
        // Letters in any of the three spellings are read and upper-cased.
        ConvertCase{"23apr1984 ", "3", "1", "D", "04-23-1984"}, ConvertCase{"23apr1984 ", "3", "3", "D", "23APR1984 "},
        ConvertCase{"19840203  ", "4", "2", "D", "03/02/1984"}, ConvertCase{"19840203  ", "4", "3", "D", "03FEB1984 "},
        // A month number that is no month stays as it is; its letters become
        // the placeholder.
        ConvertCase{"13-05-1900", "1", "2", "L", "05/13/1900"}, ConvertCase{"13-05-1900", "1", "3", "L", "05MMM1900 "},
        ConvertCase{" 2-05-1900", "1", "2", "D", "05/ 2/1900"}, ConvertCase{"1--05-1900", "1", "3", "B", "05   1900 "},
        // Other mixtures of capitals are not recognised.
        ConvertCase{"23aPR1984 ", "3", "3", "D", "23...1984 "}, ConvertCase{"23JAn1984 ", "3", "1", "L", "MM-23-1984"},
        // Placeholders of any style become those of the current style.
        ConvertCase{"..-..-1984", "1", "1", "L", "MM-DD-1984"}, ConvertCase{"..-..-1984", "1", "2", "B", "  /  /1984"},
        ConvertCase{"12-DD-....", "1", "3", "B", "  DEC     "},
        // A date of placeholders only is empty: it becomes the target's
        // empty date, never placeholders with separators.
        ConvertCase{"MM-DD-YYYY", "1", "1", "D", ".........."}, ConvertCase{"  /  /    ", "2", "2", "D", ".........."},
        ConvertCase{"DD/MM/YYYY", "2", "4", "B", "          "}, ConvertCase{"DD...YYYY ", "3", "1", "L", "MM-DD-YYYY"},
        ConvertCase{"DDMMMYYYY ", "3", "3", "B", "          "}, ConvertCase{"  -  -    ", "1", "1", "B", "          "},
        ConvertCase{"..-  -YYYY", "1", "4", "L", "YYYYMMDD  "}, ConvertCase{"          ", "1", "3", "L", "DDMMMYYYY "},
        ConvertCase{"          ", "2", "3", "L", "DDMMMYYYY "}, ConvertCase{"          ", "3", "3", "L", "DDMMMYYYY "},
        ConvertCase{"          ", "4", "3", "L", "DDMMMYYYY "}, ConvertCase{"          ", "4", "1", "B", "          "},
        ConvertCase{"          ", "3", "1", "B", "          "}, ConvertCase{"          ", "3", "2", "D", ".........."},
        ConvertCase{"..........", "1", "1", "D", ".........."}, ConvertCase{"..........", "3", "3", "B", "          "},
        ConvertCase{"", "2", "1", "L", "MM-DD-YYYY"},
        // Digits, partial dates and stray characters pass through.
        ConvertCase{"00-00-1900", "1", "4", "D", "19000000  "}, ConvertCase{"..-15-18??", "1", "2", "B", "15/  /18??"},
        ConvertCase{"5 may 1890", "3", "1", "D", "05-5 - 189"},
        // Full dates between all formats.
        ConvertCase{"12-31-1999", "1", "3", "D", "31DEC1999 "}, ConvertCase{"12-31-1999", "1", "4", "D", "19991231  "},
        ConvertCase{"31/12/1999", "2", "1", "D", "12-31-1999"}, ConvertCase{"05Dec2000 ", "3", "4", "D", "20001205  "},
        ConvertCase{"05dec2000 ", "3", "2", "D", "05/12/2000"}, ConvertCase{"20000105  ", "4", "1", "D", "01-05-2000"},
        // A style other than D, B and L cleans nothing, yet gives letters for
        // unknown month letters and numbers.
        ConvertCase{"..-..-1984", "1", "3", "X", "..MMM1984 "}, ConvertCase{"..xyz1984 ", "3", "1", "", "MM-..-1984"},
        ConvertCase{"  -  -1984", "1", "2", "d", "  /  /1984"}, ConvertCase{"  -  -    ", "1", "2", "d", "DD/MM/YYYY"},
        // A text shorter than a field is blank-padded first.
        ConvertCase{"1984", "4", "1", "D", "..-..-1984"},
        // Unknown codes leave the date as it is.
        ConvertCase{"02-23-1984", "5", "1", "D", "02-23-1984"}, ConvertCase{"02-23-1984", "", "2", "D", "02-23-1984"},
        ConvertCase{"02-23-1984", "0", "3", "D", "02-23-1984"}, ConvertCase{"02-23-1984", "1", "7", "D", "02-23-1984"},
        ConvertCase{"02-23-1984", "1", "", "D", "02-23-1984"}));

TEST(DateFormatName, NamesOfTheFourFormats) {
  EXPECT_EQ(date_format_name("1"), "MM-DD-YYYY");
  EXPECT_EQ(date_format_name("2"), "DD/MM/YYYY");
  EXPECT_EQ(date_format_name("3"), "DDMMMYYYY ");
  EXPECT_EQ(date_format_name("4"), "YYYYMMDD  ");
  // A code must match exactly: "11", " 1" and "1 " are not trimmed or cut down to 1. An unknown
  // code gives an empty name, not an error.
  for (const char* code : {"", "0", "5", "11", " 1", "1 ", "A"}) {
    EXPECT_EQ(date_format_name(code), "") << "'" << code << "'";
    EXPECT_FALSE(is_date_format(code)) << "'" << code << "'";
  }
}

TEST(MonthLetters, ExactTwoDigitNumbersOnly) {
  const char* letters[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 1; m <= 12; ++m) {
    const std::string number = (m < 10 ? "0" : "") + std::to_string(m);
    EXPECT_EQ(month_letters(number, "D"), letters[m - 1]);
    // The way back must give two digits, "02" and not "2", because the number goes straight into a
    // fixed-width date.
    EXPECT_EQ(month_number(letters[m - 1]), number);
  }
  // Anything but two digits from 01 to 12 gives a three-character placeholder: dots for D, blanks
  // for B, and MMM for any other style, the empty one included. So " 1" and "001" are no months,
  // although they read as 1.
  struct {
    const char* number;
    const char* style;
    const char* expected;
  } cases[] = {
      {"13", "D", "..."}, {"00", "B", "   "},  {" 1", "L", "MMM"}, {"1", "D", "..."},
      {"1 ", "X", "MMM"}, {"001", "D", "..."}, {"..", "", "MMM"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(month_letters(c.number, c.style), c.expected) << "'" << c.number << "' '" << c.style << "'";
}

TEST(MonthNumber, ThreeSpellingsOnly) {
  EXPECT_EQ(month_number("sep"), "09");
  EXPECT_EQ(month_number("Sep"), "09");
  EXPECT_EQ(month_number("SEP"), "09");
  // A mix of capitals such as "sEP" or a length other than three gives no value, so "SEPT" is not
  // cut to SEP and " SE" is not trimmed.
  for (const char* text : {"sEP", "SEp", "seP", "sEp", "Se", "SEPT", "", "...", "MMM", " SE"})
    EXPECT_EQ(month_number(text), std::nullopt) << "'" << text << "'";
}

TEST(SplitDate, PartsOfEachFormat) {
  auto p = split_date("02-23-1984", "1", "D");
  ASSERT_TRUE(p);
  // The parts stand in the order day, month number, month letters, year, whole text, whatever the
  // order in the date: here 23 comes first though the text starts with 02.
  EXPECT_EQ(*p, (DateParts{"23", "02", "FEB", "1984", "02-23-1984"}));

  p = split_date("23/02/1984", "2", "D");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (DateParts{"23", "02", "FEB", "1984", "23/02/1984"}));

  p = split_date("19840223  ", "4", "B");
  ASSERT_TRUE(p);
  // The last part is the input unchanged, trailing blanks included; only format 3, tested next,
  // rewrites it.
  EXPECT_EQ(*p, (DateParts{"23", "02", "FEB", "1984", "19840223  "}));

  // Format 3 rewrites positions 3-5 with the upper-case abbreviation...
  p = split_date("23feb1984 ", "3", "D");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (DateParts{"23", "02", "FEB", "1984", "23FEB1984 "}));

  // ... or with the letters placeholder when no month matches.
  p = split_date("23fEb1984 ", "3", "B");
  // The unknown month is filled in both forms, two blanks as number and three as letters, so that
  // any target format finds a placeholder of the right width.
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, (DateParts{"23", "  ", "   ", "1984", "23   1984 "}));
  p = split_date("23fEb1984 ", "3", "Q");
  ASSERT_TRUE(p);
  // Q is no style, and the month then falls back to letters, as in month_letters.
  EXPECT_EQ(*p, (DateParts{"23", "MM", "MMM", "1984", "23MMM1984 "}));

  // An unknown format gives no value, which is why the results above are asserted before they are
  // dereferenced.
  EXPECT_FALSE(split_date("02-23-1984", "9", "D"));
}

TEST(CleanParts, PlaceholdersOfAnyStyleOnly) {
  const DateParts dots{"..", "..", "...", "....", ""};
  const DateParts blanks{"  ", "  ", "   ", "    ", ""};
  const DateParts letters{"DD", "MM", "MMM", "YYYY", ""};
  for (const DateParts& from : {dots, blanks, letters}) {
    // The month letters keep the placeholder they came with, whatever the style: dots cleaned with
    // L give "DD", "MM", "...", "YYYY". Only day, month number and year are rewritten.
    EXPECT_EQ(clean_parts(from, "D"), (DateParts{"..", "..", from.month_abbr, "....", ""}));
    EXPECT_EQ(clean_parts(from, "B"), (DateParts{"  ", "  ", from.month_abbr, "    ", ""}));
    EXPECT_EQ(clean_parts(from, "L"), (DateParts{"DD", "MM", from.month_abbr, "YYYY", ""}));
    // The style has to be exactly one capital D, B or L; "l" and "DB" leave the parts untouched.
    EXPECT_EQ(clean_parts(from, "l"), from);
    EXPECT_EQ(clean_parts(from, "DB"), from);
  }
  // Mixed and partial placeholders are not placeholders.
  const DateParts mixed{". ", "M.", "...", "YYY ", ""};
  EXPECT_EQ(clean_parts(mixed, "L"), mixed);
  const DateParts digits{"07", "11", "NOV", "1901", ""};
  EXPECT_EQ(clean_parts(digits, "B"), digits);
}

TEST(IsEmptyDate, EveryPartAPlaceholderSeparatorsIgnored) {
  // Each part is judged alone, so different styles may meet in one date: "....  DDxy" has a dotted
  // year, a blank month and a lettered day, and is empty. Separators and the characters after the
  // last part do not count, but one real or half-filled part, such as the day in "......01  " or
  // the month in ". -..-....", makes the date not empty. With an unknown code, even blanks are not
  // empty.
  struct {
    const char* date;
    const char* code;
    bool empty;
  } cases[] = {
      {"          ", "1", true},  {"..........", "2", true},  {"MM-DD-YYYY", "1", true},  {"DD/MM/YYYY", "2", true},
      {"DDMMMYYYY ", "3", true},  {"YYYYMMDD  ", "4", true},  {"  -  -    ", "1", true},  {"..x..x....", "1", true},
      {"..MMM    Q", "3", true},  {"DD   ....", "3", true},   {"....  DDxy", "4", true},  {"", "4", true},
      {"..-..-1984", "1", false}, {"12-..-....", "1", false}, {"..-15-....", "1", false}, {"..JAN.... ", "3", false},
      {"..xyz.... ", "3", false}, {". -..-....", "1", false}, {"......01  ", "4", false}, {"..........", "5", false},
      {"          ", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_empty_date(c.date, c.code), c.empty) << "'" << c.date << "' format " << c.code;
}

// A clean date of a format: the parts given, or the placeholders of the fill
// style where a part is "".
std::string clean_date(char code, std::string day, std::string month, std::string year, const std::string& fill) {
  // Any fill other than D or B means letters.
  const bool dots = fill == "D", blanks = fill == "B";
  auto ph = [&](std::size_t width, const char* letters) {
    return dots ? std::string(width, '.') : blanks ? std::string(width, ' ') : std::string(letters);
  };
  const char* abbr[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // The letters must be taken before an empty month gets its placeholder below, since std::stoi
  // would throw on "MM" or "..".
  const std::string letters = month.empty() ? ph(3, "MMM") : abbr[std::stoi(month) - 1];
  if (day.empty()) day = ph(2, "DD");
  if (month.empty()) month = ph(2, "MM");
  if (year.empty()) year = ph(4, "YYYY");
  switch (code) {
    case '1':
      return month + "-" + day + "-" + year;
    case '2':
      return day + "/" + month + "/" + year;
    case '3':
      return day + letters + year + " ";
    // Format 4 is the default branch, and two blanks bring its eight characters to ten.
    default:
      return year + month + day + "  ";
  }
}

TEST(ConvertDate, ThereAndBackGivesEveryCleanOrEmptyDate) {
  struct Parts {
    const char *day, *month, *year;
  } parts[] = {{"23", "02", "1984"}, {"", "12", "1900"}, {"15", "", "1890"}, {"01", "01", ""},
               {"", "", "2000"},     {"", "07", ""},     {"31", "", ""}};
  for (const std::string fill : {"D", "B", "L"}) {
    for (const char* from : {"1", "2", "3", "4"}) {
      std::vector<std::string> dates = {empty_date(from, fill)};
      for (const Parts& p : parts) dates.push_back(clean_date(from[0], p.day, p.month, p.year, fill));
      // One of the four ways is the starting format itself, which checks that a clean date
      // converted to its own format stays unchanged.
      for (const char* via : {"1", "2", "3", "4"}) {
        for (const std::string& date : dates) {
          const std::string there = convert_date(date, from, via, fill);
          // A date must not become empty, or stop being empty, on the way. For example
          // "MM-15-1890" goes to "1890MM15  " and back; the same fill has to be used in both
          // directions, or the MM would return in another style.
          EXPECT_EQ(is_empty_date(there, via), is_empty_date(date, from));
          EXPECT_EQ(convert_date(there, via, from, fill), date)
              << "'" << date << "' " << from << "->" << via << "->" << from << " style " << fill;
        }
      }
    }
  }
}

TEST(ComposeDate, LayoutOfEachTarget) {
  // The month is given both as number and as letters because format 3 writes NOV where the others
  // write 11. The empty last part plays no role in the result.
  const DateParts p{"07", "11", "NOV", "1901", ""};
  EXPECT_EQ(compose_date(p, "1"), "11-07-1901");
  EXPECT_EQ(compose_date(p, "2"), "07/11/1901");
  EXPECT_EQ(compose_date(p, "3"), "07NOV1901 ");
  EXPECT_EQ(compose_date(p, "4"), "19011107  ");
  // An unknown target gives an empty text here, whereas convert_date leaves the date as it is.
  EXPECT_EQ(compose_date(p, "5"), "");
}

TEST(EmptyDate, WholeEmptyDateOfEachStyle) {
  for (const char* code : {"1", "2", "3", "4"}) {
    // Dots and blanks fill all ten places with no separators, so these two results are the same in
    // the four formats. Letters, also used for an unknown style such as X, follow the layout of
    // the format's name.
    EXPECT_EQ(empty_date(code, "D"), "..........") << code;
    EXPECT_EQ(empty_date(code, "B"), "          ") << code;
    EXPECT_EQ(empty_date(code, "L"), date_format_name(code)) << code;
    EXPECT_EQ(empty_date(code, "X"), date_format_name(code)) << code;
  }
  EXPECT_EQ(empty_date("4", "L"), "YYYYMMDD  ");
  EXPECT_EQ(empty_date("2", "L"), "DD/MM/YYYY");
  EXPECT_EQ(empty_date("9", "L"), "");
}

}  // namespace
}  // namespace gnx
