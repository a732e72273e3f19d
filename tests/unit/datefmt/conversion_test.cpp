// Converting the dates inside raw pedigree and group records, and the listing,
// progress and heading lines of a conversion run.
#include "datefmt/conversion.h"

#include <gtest/gtest.h>

#include "framework/dates.h"

namespace gnx::datefmt {
namespace {

// A record of `length` bytes with every byte told apart from its neighbours
// (zero bytes and line ends included), `id` first.
std::string filler(std::size_t length, char id) {
  std::string r(length, '\0');
  // 37 is odd, so the pattern runs through 256 values before it repeats, and a byte moved or lost
  // inside a record shows up in the comparison.
  for (std::size_t i = 0; i < length; ++i) r[i] = static_cast<char>((i * 37 + 11) % 256);
  r[0] = id;
  return r;
}

// The date must be ten characters long: a shorter or longer one would change the record's length
// and shift the fields behind it.
void put(std::string& rec, std::size_t offset, std::string_view date) { rec.replace(offset, 10, date); }

TEST(ConvertRecord, OnlyTheDateFieldsChange) {
  const ConversionRule rule{"3", "1", "L"};
  std::string ped = filler(218, 'P');
  put(ped, 44, "23apr1984 ");
  // No month matches XYZ, so it becomes the L placeholder MM, while day 05 and year 1900 survive:
  // MM-05-1900.
  put(ped, 54, "05XYZ1900 ");
  put(ped, 64, "          ");
  put(ped, 180, "..MMM.... ");
  put(ped, 190, "01Jan2000 ");
  std::string out = convert_pedigree(ped, rule);
  ASSERT_EQ(out.size(), 218u);
  EXPECT_EQ(date_at(out, 44), "04-23-1984");
  EXPECT_EQ(date_at(out, 54), "MM-05-1900");
  EXPECT_EQ(date_at(out, 64), "MM-DD-YYYY");
  EXPECT_EQ(date_at(out, 180), "MM-DD-YYYY");
  EXPECT_EQ(date_at(out, 190), "01-01-2000");
  // Puts the original dates back into the converted record, so that one comparison covers the
  // bytes around them. A change at an offset missing from kPedigreeDateOffsets would show here.
  for (std::size_t off : kPedigreeDateOffsets) put(out, off, date_at(ped, off));
  EXPECT_EQ(out, ped);  // every other byte as it was
}

TEST(ConvertRecord, GroupDatesByLdsAndTheBicRule) {
  const ConversionRule rule{"1", "4", "D"};
  struct Case {
    bool lds;
    const char* date_pd;
    bool pd_converted;
  };
  // The field at 163 is converted only with lds set, and not when it begins with BIC, bic or Bic,
  // whatever follows. The spelling bIC does not count, so that row is converted like a date.
  const Case cases[] = {
      {true, "02-23-1984", true},  {true, "BIC       ", false}, {true, "bic 1900  ", false},
      {true, "Bic..-..-.", false}, {true, "bIC       ", true},  {false, "02-23-1984", false},
  };
  for (const Case& c : cases) {
    std::string grp = filler(281, 'G');
    for (std::size_t off : {7u, 17u, 111u, 183u, 203u}) put(grp, off, "12-31-1999");
    put(grp, 163, c.date_pd);
    std::string out = convert_group(grp, rule, c.lds);
    SCOPED_TRACE(c.date_pd);
    // These offsets are converted whether lds is set or not; 183 and 203 below follow lds.
    for (std::size_t off : kGroupDateOffsets) EXPECT_EQ(date_at(out, off), "19991231  ");
    for (std::size_t off : {183u, 203u}) EXPECT_EQ(date_at(out, off), c.lds ? "19991231  " : "12-31-1999");
    // A converted field must differ from its input, so a row marked true needs a text that the
    // conversion really changes.
    EXPECT_EQ(date_at(out, 163) == c.date_pd, !c.pd_converted);
    if (c.pd_converted) {
      EXPECT_EQ(date_at(out, 163), convert_date(c.date_pd, "1", "4", "D"));
    }
    for (std::size_t off : {7u, 17u, 111u, 183u, 203u, 163u}) put(out, off, date_at(grp, off));
    EXPECT_EQ(out, grp);
  }
}

TEST(ConvertRecord, TextGroupTypes) {
  EXPECT_TRUE(is_text_group("P"));
  EXPECT_TRUE(is_text_group("C"));
  EXPECT_FALSE(is_text_group("G"));
  EXPECT_FALSE(is_text_group("p"));
  EXPECT_FALSE(is_text_group(""));
}

TEST(ListingLines, NumbersDatesAndWords) {
  const std::vector<std::string> two = {"02-23-1984", "..-..-...."};
  struct Case {
    long n;
    bool pad;
    const char* word;
    const char* expected;
  };
  // The number is right-aligned in four places with a blank after it; 10000 takes five and uses up
  // that blank. With pad set, the word is filled to 11 characters.
  const Case cases[] = {
      {7, true, "before", "   7 02-23-1984 ..-..-.... before     "},
      {9999, true, "after", "9999 02-23-1984 ..-..-.... after      "},
      {10000, false, "after", "1000002-23-1984 ..-..-.... after"},
      {12, false, "before", "  12 02-23-1984 ..-..-.... before"},
  };
  for (const Case& c : cases) EXPECT_EQ(listing_line(c.n, two, c.word, c.pad), c.expected);
  EXPECT_EQ(progress_line(3, two, "after"), " 3 02-23-1984 ..-..-.... after");
}

TEST(ListingLines, DateOrdersOfListingAndProgress) {
  std::string ped = filler(218, 'P');
  const char* ped_dates[] = {"birth     ", "married   ", "death     ", "extra1    ", "extra2    "};
  // The record holds married (54) before death (64), but the listing puts death second.
  const std::size_t ped_offsets[] = {44, 54, 64, 180, 190};
  for (int i = 0; i < 5; ++i) put(ped, ped_offsets[i], ped_dates[i]);
  EXPECT_EQ(pedigree_dates(ped),
            (std::vector<std::string>{"birth     ", "death     ", "married   ", "extra1    ", "extra2    "}));
  std::string grp = filler(281, 'G');
  const std::pair<std::size_t, const char*> g[] = {{7, "ld"},   {17, "cd"},  {111, "ud"},
                                                   {163, "pd"}, {183, "ed"}, {203, "sd"}};
  for (auto& [off, text] : g) {
    std::string f(text);
    f.resize(10, ' ');
    put(grp, off, f);
  }
  // Shortens each date to its two-letter mark, so that an order reads as one string.
  auto names = [](const std::vector<std::string>& v) {
    std::string s;
    for (auto& d : v) s += d.substr(0, 2);
    return s;
  };
  // The two orders differ in their first two dates: the listing starts with offset 7, the progress
  // line with 17. With lds set, both add 183, 203 and then 163, which is not the order in the
  // record.
  EXPECT_EQ(names(group_dates(grp, false)), "ldcdud");
  EXPECT_EQ(names(group_dates(grp, true)), "ldcdudedsdpd");
  EXPECT_EQ(names(group_progress_dates(grp, false)), "cdldud");
  EXPECT_EQ(names(group_progress_dates(grp, true)), "cdldudedsdpd");
}

TEST(ListingLines, HeadingPutsThePageAtColumn55) {
  const std::string h = heading_line("B:FAMILY.PED", "12-23-2026", 2);
  // The text up to the date takes 13 + 12 + 7 + 10 = 42 characters, so 12 blanks bring the page to
  // offset 54, which is column 55.
  EXPECT_EQ(h.substr(0, 42), "Date Edit of B:FAMILY.PED as of 12-23-2026");
  EXPECT_EQ(h.substr(42, 12), std::string(12, ' '));
  EXPECT_EQ(h.substr(54), "Page: 2 ");
  // This 31-character name makes the text 61 long, already past column 55, so a single blank
  // separates the page from the date.
  const std::string long_name = heading_line("B:\\GENEALOG\\FAMILIES\\FAMILY.PED", "12-23-2026", 1);
  EXPECT_NE(long_name.find("12-23-2026 Page: 1 "), std::string::npos);
}

}  // namespace
}  // namespace gnx::datefmt
