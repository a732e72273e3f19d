// The printed forms of Text Print: TXT report lines, the records listing's
// header and blocks, the listing's record selection and the range checks.
#include <gtest/gtest.h>

#include "textprint/layout.h"

namespace gnx::textprint {
namespace {

TEST(TextPrintLayout, ReportLines) {
  const std::string line = fit("Our family came from the hills.", 60);
  // The numbers follow the 60 characters of text in widths of 4, 5, 5 and 5, which makes 79.
  EXPECT_EQ(display_line(line, 3, 2, 17, 8), line + "   3    2   17    8");
  // A four-digit first number fills its width completely and must not push the line past 79.
  EXPECT_EQ(display_line(line, 1234, 12, 5, 1).size(), 79u);
  EXPECT_EQ(print_form_line(line), std::string(13, ' ') + line);

  text::WorkingLines w;
  // Three of the eight working lines are present, and only those count. The opening line or the
  // paragraph gap adds one to them, giving 4.
  w.present = {true, true, false, true, false, false, false, false};
  EXPECT_EQ(record_lines(true, false, w), 4);  // opening empty line + 3
  EXPECT_EQ(record_lines(false, true, w), 4);  // paragraph gap + 3
  EXPECT_EQ(record_lines(false, false, w), 3);
}

TEST(TextPrintLayout, ListingHeader) {
  // Six times "textdata" and one "text" make 52. With the 8 characters of "Line #1 " a heading is
  // then as wide as the 60-character text printed under it.
  const std::string fill = "textdatatextdatatextdatatextdatatextdatatextdatatext";
  ASSERT_EQ(fill.size(), 52u);
  const std::vector<std::string> h = listing_header("B:\\FAMILY\\NOTES.TXT", "12-23-2026", 3);
  ASSERT_EQ(h.size(), static_cast<size_t>(kListingHeaderLines));
  EXPECT_EQ(h[0], "");
  EXPECT_EQ(h[1], "");
  EXPECT_EQ(h[2], fit("Records from B:\\FAMILY\\NOTES.TXT as of 12-23-2026", 121) + "PAGE: 3");
  EXPECT_EQ(h[3], " ");
  EXPECT_EQ(h[4], " Rec Flgs Line #1 " + fill + " Line #2 " + fill);
  EXPECT_EQ(h[5], std::string(10, ' ') + "Line #3 " + fill + " Line #4 " + fill);
  EXPECT_EQ(h[6], std::string(10, ' ') + "Line #5 " + fill + " Line #6 " + fill);
  EXPECT_EQ(h[7], std::string(10, ' ') + "Line #7 " + fill + " Line #8 " + fill);
  EXPECT_EQ(h[8], "          PARA PREV FOLL  PED");
  EXPECT_EQ(h[9], " ");
  // The 131 columns are 10 for number and flags, 60 for the left line, one blank and 60 for the
  // right line.
  for (int i = 4; i <= 7; ++i) EXPECT_EQ(h[static_cast<size_t>(i)].size(), 131u) << i;
  EXPECT_EQ(h[2].find("PAGE:"), 121u);  // column 122
}

TEST(TextPrintLayout, RecordBlock) {
  TextRecord r = TextRecord::appended(7);
  r.edit_flags = "AO88";
  for (int k = 1; k <= 8; ++k) r.set_line(k, "line " + std::to_string(k));
  r.set_line(5, eject_directive_line());
  r.paragraph_number = 12;
  r.previous_record = 6;
  r.following_record = -1;
  r.pedigree_ref = 30001;
  const std::vector<std::string> b = record_block(r);
  ASSERT_EQ(b.size(), static_cast<size_t>(kListingBlockLines));
  // The first ten columns are the number in four places, a blank, the record's T and its four
  // flags.
  EXPECT_EQ(b[0], "   7 TAO88" + fit("line 1", 60) + " " + fit("line 2", 60));
  EXPECT_EQ(b[1], std::string(10, ' ') + fit("line 3", 60) + " " + fit("line 4", 60));
  // Markers are listed as stored.
  EXPECT_EQ(b[2], std::string(10, ' ') + eject_directive_line() + " " + fit("line 6", 60));
  EXPECT_EQ(b[3], std::string(10, ' ') + fit("line 7", 60) + " " + fit("line 8", 60));
  // After ten blanks the numbers take 4, 5, 5 and 5 places, under the PARA, PREV, FOLL and PED
  // headings. The five digits of 30001 fill their width, so they follow the -1 without a blank.
  EXPECT_EQ(b[4], "            12    6   -130001");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[static_cast<size_t>(i)].size(), 131u);

  struct Case {
    int16_t number;
    const char* start;
  };
  // A five-digit number takes over the blank before the T. The start stays ten characters wide, so
  // the text columns do not shift.
  for (const Case c :
       {Case{1, "   1 TI..."}, Case{9999, "9999 TI..."}, Case{10000, "10000TI..."}, Case{12345, "12345TI..."}}) {
    const std::string first = record_block(TextRecord::appended(c.number))[0];
    EXPECT_EQ(first.substr(0, 10), c.start) << c.number;
    EXPECT_EQ(first.size(), 131u);
  }
}

TEST(TextPrintLayout, ListedBySelection) {
  struct Case {
    const char* flags;
    bool all, active_only, inactive_only;
  };
  for (const Case c :
       {Case{"A788", true, true, false}, Case{"I...", true, false, true}, Case{"D...", true, false, true}}) {
    TextRecord r = TextRecord::appended(1);
    r.edit_flags = c.flags;
    EXPECT_EQ(listed(r, 'Y'), c.all) << c.flags;
    EXPECT_EQ(listed(r, 'N'), c.active_only) << c.flags;
    EXPECT_EQ(listed(r, 'D'), c.inactive_only) << c.flags;
  }
}

TEST(TextPrintLayout, RangeChecks) {
  const std::string zero = "    ***** ZERO OR NEGATIVE RECORD NUMBER INVALID ";
  const std::string high = "    ***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 10";
  EXPECT_EQ(low_record_error(0, 10), zero);
  EXPECT_EQ(low_record_error(-3, 10), zero);
  EXPECT_EQ(low_record_error(11, 10), high);
  EXPECT_EQ(low_record_error(1, 10), std::nullopt);
  EXPECT_EQ(low_record_error(10, 10), std::nullopt);
  struct Case {
    int low, high;
    std::optional<std::string> message;
  };
  // The order of the checks shows in the cases. A high number of 0 gets the zero message although
  // it is also below the low one. 1 to 11 would be 11 records and fails on the count, while 2 to
  // 11 is just 10 records and so fails on the number 11 itself.
  for (const Case& c : {Case{3, 0, zero}, Case{3, 2, "***** MUST BE GREATER THAN OR EQUAL TO LOW NUMBER"},
                        Case{1, 11, "***** CANNOT PRINT MORE THAN 10 RECORDS"}, Case{2, 11, high},
                        Case{3, 3, std::nullopt}, Case{1, 10, std::nullopt}})
    EXPECT_EQ(high_record_error(c.low, c.high, 10), c.message) << c.low << "-" << c.high;
}

}  // namespace
}  // namespace gnx::textprint
