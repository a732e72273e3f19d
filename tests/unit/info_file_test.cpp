// The database info file lines, counts, file options and file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfiles/info_file.h"

namespace gnx {
namespace {

// Each text carries its own line number, counted from 1, so a failed check shows which line was
// touched instead. The vector index is one less: lines[10] holds "line11".
std::vector<std::string> numbered_lines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("line" + std::to_string(i));
  return lines;
}

TEST(InfoFile, LinesAreNumberedFromOne) {
  auto lines = numbered_lines();
  EXPECT_EQ(info_line(lines, 1), "line1");
  EXPECT_EQ(info_line(lines, 60), "line60");
  EXPECT_THROW(info_line(lines, 0), std::out_of_range);
  EXPECT_THROW(info_line(lines, 61), std::out_of_range);

  struct Case {
    InfoLine name;
    int number;
  };
  // These numbers are positions in the line list, so a name given another value would read some
  // other field. The message prints the number of the entry that failed.
  for (const Case c : {Case{InfoLine::info_date_format, 1},      Case{InfoLine::info_date_format_set, 2},
                       Case{InfoLine::info_colour_fg, 3},        Case{InfoLine::info_colour_border, 5},
                       Case{InfoLine::info_colours_set, 6},      Case{InfoLine::info_lds_option, 7},
                       Case{InfoLine::info_lds_option_set, 8},   Case{InfoLine::info_address_flag, 10},
                       Case{InfoLine::info_default_sex, 11},     Case{InfoLine::info_file_option, 12},
                       Case{InfoLine::info_file_option_set, 13}, Case{InfoLine::info_update_date, 16},
                       Case{InfoLine::info_update_time, 17},     Case{InfoLine::person_count, 18},
                       Case{InfoLine::group_count, 19},          Case{InfoLine::address_count, 20},
                       Case{InfoLine::info_extra_usage, 35},     Case{InfoLine::info_extra_usage2, 36},
                       Case{InfoLine::info_fill_style, 41},      Case{InfoLine::info_date_fill_style, 42}})
    EXPECT_EQ(info_line(lines, c.name), "line" + std::to_string(c.number)) << c.number;

  info_line(lines, InfoLine::info_default_sex) = "F";
  EXPECT_EQ(lines[10], "F");
}

TEST(InfoFile, OnlyUpperCaseYSwitchesAnOverrideOn) {
  auto lines = numbered_lines();
  info_line(lines, InfoLine::info_date_format) = "3";
  for (auto [flag, applies] : {std::pair{"Y", true}, {"y", false}, {"N", false}, {"", false}, {"Y ", false}}) {
    info_line(lines, InfoLine::info_date_format_set) = flag;
    EXPECT_EQ(info_flag(lines, InfoLine::info_date_format_set), applies) << flag;
    EXPECT_EQ(info_or_default(lines, InfoLine::info_date_format, InfoLine::info_date_format_set, "1"),
              applies ? "3" : "1")
        << flag;
  }
}

TEST(InfoFile, CountParsing) {
  struct Case {
    const char* text;
    long long value;
    bool in_range;
  };
  // The number at the start of the text counts: blanks before it and words after it are ignored,
  // "24.6" rounds to 25, "1E3" is 1000, and text without a number is a valid 0. The range is 0 to
  // 32767; outside it the value is still given, with in_range false. The 23 nines are held at
  // 10^18, which fits a long long.
  for (const Case c :
       {Case{" 25", 25, true}, Case{"25", 25, true}, Case{"   0", 0, true}, Case{"", 0, true}, Case{"abc", 0, true},
        Case{"12 records", 12, true}, Case{"+7", 7, true}, Case{"24.6", 25, true}, Case{"1E3", 1000, true},
        Case{"32767", 32767, true}, Case{"32768", 32768, false}, Case{" 40000", 40000, false}, Case{"-1", -1, false},
        Case{"99999999999999999999999", 1000000000000000000LL, false}}) {
    const CountValue v = parse_count(c.text);
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(v.in_range, c.in_range) << c.text;
  }
}

TEST(InfoFile, ReadCountsNamesTheFirstBadLine) {
  auto lines = numbered_lines();
  info_line(lines, 18) = " 25";
  info_line(lines, 19) = "24";
  info_line(lines, 20) = " 3";
  CountsRead r = read_counts(lines);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.counts, (RecordCounts{25, 24, 3}));

  info_line(lines, 19) = " 32768";
  info_line(lines, 20) = "-5";
  r = read_counts(lines);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.bad_line, InfoLine::group_count);
  EXPECT_EQ(r.counts, (RecordCounts{25, 0, 0}));
}

TEST(InfoFile, SetCountsChangesOnlyLines16To20) {
  auto lines = numbered_lines();
  const auto before = lines;
  set_info_counts(lines, RecordCounts{25, 25, 0}, "07-23-1988", "14:05:09");
  EXPECT_EQ(lines[15], "07-23-1988");
  EXPECT_EQ(lines[16], "14:05:09");
  EXPECT_EQ(lines[17], " 25");
  EXPECT_EQ(lines[18], " 25");
  EXPECT_EQ(lines[19], " 0");
  for (int i = 0; i < 60; ++i) {
    if (i < 15 || i > 19) {
      EXPECT_EQ(lines[i], before[i]) << i + 1;
    }
  }
  EXPECT_EQ(lines.size(), 60u);

  std::vector<std::string> short_lines(17);
  EXPECT_THROW(set_info_counts(short_lines, {}, "d", "t"), std::out_of_range);
}

TEST(InfoFile, CountText) {
  // A count that is not negative gets a blank where the minus sign would stand, and parse_count
  // accepts that blank when the line is read again.
  EXPECT_EQ(count_text(25), " 25");
  EXPECT_EQ(count_text(0), " 0");
  EXPECT_EQ(count_text(32767), " 32767");
  EXPECT_EQ(count_text(-3), "-3");
}

TEST(InfoFile, FileOptions) {
  struct Case {
    const char* text;
    int option;
    bool group, address;
  };
  // Option 1 means both files, 2 the group file, 3 the address file and 4 neither. Numbers outside
  // 1 to 4 and text without a number become 4, so an empty line claims neither file.
  for (const Case c : {Case{"1", 1, true, true}, Case{" 2", 2, true, false}, Case{"3", 3, false, true},
                       Case{"4", 4, false, false}, Case{"7", 4, false, false}, Case{"0", 4, false, false},
                       Case{"-1", 4, false, false}, Case{"", 4, false, false}, Case{"x", 4, false, false}}) {
    const int option = parse_file_option(c.text);
    EXPECT_EQ(option, c.option) << c.text;
    EXPECT_EQ(has_group_file(option), c.group) << c.text;
    EXPECT_EQ(has_address_file(option), c.address) << c.text;
  }
  EXPECT_EQ(normalize_file_option(5), 4);
  EXPECT_EQ(normalize_file_option(2), 2);
}

TEST(InfoFile, UsageAndFillRules) {
  EXPECT_TRUE(lds_fields_enabled("LDS"));
  EXPECT_FALSE(lds_fields_enabled("lds"));
  EXPECT_FALSE(lds_fields_enabled("DAT"));
  for (auto [usage, dates] : {std::pair{"LDS", true}, {"DAT", true}, {"LOGID", false}, {"OTH", false}, {"", false}})
    EXPECT_EQ(optional_group_dates(usage), dates) << usage;
  EXPECT_TRUE(log_id_is_identifier("LOGID"));
  EXPECT_FALSE(log_id_is_identifier("LDS"));
  EXPECT_TRUE(import_fills_optional_dates("OTH"));
  EXPECT_FALSE(import_fills_optional_dates("DAT"));
  EXPECT_EQ(text_fill_char("B"), ' ');
  EXPECT_EQ(text_fill_char("D"), '.');
  EXPECT_EQ(text_fill_char(""), '.');
  EXPECT_EQ(text_fill_char("b"), '.');
  // The flag is the first character of the text, so "Yes" gives 'Y'. Empty text has no first
  // character and gives a blank.
  EXPECT_EQ(address_flag_char("N"), 'N');
  EXPECT_EQ(address_flag_char("Yes"), 'Y');
  EXPECT_EQ(address_flag_char(""), ' ');
}

TEST(InfoFile, DatabaseFileNames) {
  // Drive, folder and name are joined in that order; the folder here brings its own backslash at
  // both ends. The gedcom name is the exception and carries no prefix.
  const DatabaseFileNames f = database_file_names("B:", "\\FAMILY\\", "SMITH");
  EXPECT_EQ(f.prefix, "B:\\FAMILY\\");
  EXPECT_EQ(f.info, "B:\\FAMILY\\SMITH.DBI");
  EXPECT_EQ(f.pedigree, "B:\\FAMILY\\SMITH.PED");
  EXPECT_EQ(f.group, "B:\\FAMILY\\SMITH.GRP");
  EXPECT_EQ(f.address, "B:\\FAMILY\\SMITH.ADR");
  EXPECT_EQ(f.record_list, "B:\\FAMILY\\SMITH.ARR");
  EXPECT_EQ(f.gedcom, "SMITH.GDC");

  const DatabaseFileNames here = database_file_names("", "", "FAMILY");
  EXPECT_EQ(here.prefix, "");
  EXPECT_EQ(here.info, "FAMILY.DBI");
}

}  // namespace
}  // namespace gnx
