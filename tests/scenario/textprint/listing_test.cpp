// The text records listing: inactive selections by program information line
// 20, the range dialog's refusals, record blocks and page headers in a
// PRINTTXT.n file.
#include <gtest/gtest.h>

#include "tests/scenario/textprint/tp_support.h"
#include "textprint/layout.h"

namespace gnx::tptest {
namespace {

// "2" (LIST), switch 5 (to a file) and switch 7 (eject after 63), Enter.
constexpr const char* kListToFile = "257{ENTER}";
// Back from the records menu to the main menu, then leave.
constexpr const char* kBackAndLeave = "{ESC}{ESC}{ENTER}";
const std::string kListCodes = kCompressedOn + kSecondOff + kThirdOff + kLines88;
const std::string kLeaveCodes = kCompressedOff + kSecondOff + kThirdOff + kLines88;

// The record numbers of the blocks in each listing of a PRINTTXT.n file.
std::vector<std::vector<int>> listed_numbers(const std::string& file) {
  std::vector<std::vector<int>> out;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = file.find("\r\n", pos);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(pos, end - pos);
    if (line.find("Records from ") != std::string::npos && line.find("PAGE: 1") != std::string::npos)
      out.emplace_back();
    if (line.size() == 131 && line.substr(5, 1) == "T" && !out.empty())
      out.back().push_back(std::stoi(line.substr(0, 5)));
    pos = end + 2;
  }
  return out;
}

struct ListingFixture : ::testing::Test {
  WorkFolder wf;
  // Records 1 to 6: active, appended, emptied, active, emptied, active.
  void mixed() {
    wf.write("FAMILY.TXT", file_of({rec(1, 1, 0, {"one"}), TextRecord::appended(2), TextRecord::emptied(3),
                                    rec(4, 1, 0, {"four"}), TextRecord::emptied(5), rec(6, 1, 0, {"six"})}));
  }
  std::unique_ptr<TpRun> run(const std::string& keys) {
    auto r = std::make_unique<TpRun>(wf, std::string(kListToFile) + keys + kBackAndLeave);
    EXPECT_EQ(r->go().how, Outcome::kChained) << r->s.screen_text();
    return r;
  }
};

TEST_F(ListingFixture, InactiveSelectionsByLine20) {
  struct Case {
    const char* option;
    const char* keys;  // after "2" in the records menu
    std::vector<int> numbers;
  };
  const std::vector<Case> cases = {
      {"1", "", {1, 2, 3, 4, 5, 6}},  // no question
      {"4", "N", {1, 4, 6}},          // active only
      {"4", "{ENTER}Y", {2, 3, 5}},   // inactive only
      {"4", "{ENTER}{ENTER}", {1, 2, 3, 4, 5, 6}},
      {"2", "{ENTER}", {1, 2, 3, 4, 5, 6}},  // the first question only
      {"3", "Y", {2, 3, 5}},                 // the second question only
  };
  for (const Case& c : cases) {
    wf.set_line("PROGINFO.GNX", 20, c.option);
    mixed();
    fs::remove(wf / "PRINTTXT.1");
    auto r = run(std::string("2") + c.keys);
    EXPECT_EQ(listed_numbers(wf.read("PRINTTXT.1")), std::vector<std::vector<int>>{c.numbers}) << c.option << c.keys;
    EXPECT_FALSE(r->seen("Press <Esc> to exit or Press <Enter> to begin")) << c.option;
    EXPECT_EQ(r->seen("Print inactive records?"), c.option[0] == '4' || c.option[0] == '2') << c.option;
    EXPECT_EQ(r->seen("Print ONLY inactive records?"),
              c.option[0] == '3' || std::string(c.keys) == "{ENTER}Y" || std::string(c.keys) == "{ENTER}{ENTER}")
        << c.option << c.keys;
  }
}

TEST_F(ListingFixture, EmptiedRecordsListedWithTheirRulers) {
  wf.set_line("PROGINFO.GNX", 20, "1");
  mixed();
  run("2");
  const std::string out = wf.read("PRINTTXT.1");
  const std::vector<std::string> block = textprint::record_block(TextRecord::emptied(3));
  std::string text;
  for (const std::string& l : block) text += l + "\r\n";
  EXPECT_NE(out.find(text), std::string::npos);
  EXPECT_EQ(block[0].substr(0, 10 + 60), "   3 TD..." + std::string(kRulerLine));
}

TEST_F(ListingFixture, RangeRefusals) {
  wf.set_line("PROGINFO.GNX", 20, "1");
  mixed();
  // Low 0, then 7 (above the count) refused; high 2 under low 3 refused;
  // 3 to 5 printed.
  auto r = run("10{ENTER}7{ENTER}3{ENTER}2{ENTER}5{ENTER}");
  EXPECT_TRUE(r->seen("   You may print up to 6 records at one time."));
  EXPECT_TRUE(r->seen("    ***** ZERO OR NEGATIVE RECORD NUMBER INVALID"));
  EXPECT_TRUE(r->seen("    ***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 6"));
  EXPECT_TRUE(r->seen("***** MUST BE GREATER THAN OR EQUAL TO LOW NUMBER"));
  EXPECT_EQ(listed_numbers(wf.read("PRINTTXT.1")), (std::vector<std::vector<int>>{{3, 4, 5}}));
  EXPECT_EQ(r->s.beeps(), 3);

  fs::remove(wf / "PRINTTXT.1");
  auto r2 = run("11{ENTER}7{ENTER}{ESC}");
  EXPECT_TRUE(r2->seen("***** CANNOT PRINT MORE THAN 6 RECORDS"));
  EXPECT_FALSE(r2->seen("TOO HIGH"));
  EXPECT_EQ(listed_numbers(wf.read("PRINTTXT.1")), std::vector<std::vector<int>>{});

  // Numbers beyond the 16-bit range are refused like any other, without
  // ending the program: low 99999 and -1E9, high 1E9.
  fs::remove(wf / "PRINTTXT.1");
  auto r3 = run("199999{ENTER}-1E9{ENTER}1{ENTER}1E9{ENTER}6{ENTER}");
  EXPECT_FALSE(r3->seen("BASIC Error"));
  EXPECT_TRUE(r3->seen("    ***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 6"));
  EXPECT_TRUE(r3->seen("    ***** ZERO OR NEGATIVE RECORD NUMBER INVALID"));
  EXPECT_TRUE(r3->seen("***** CANNOT PRINT MORE THAN 6 RECORDS"));
  EXPECT_EQ(r3->s.beeps(), 3);
  EXPECT_EQ(listed_numbers(wf.read("PRINTTXT.1")), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6}}));
}

TEST_F(ListingFixture, PagesOf63LinesByteForByte) {
  wf.set_line("PROGINFO.GNX", 20, "1");
  std::vector<TextRecord> records;
  for (int16_t n = 1; n <= 12; ++n) records.push_back(rec(n, n, 0, full("R" + std::to_string(n))));
  records[11].record_number = 12345;  // the stored number is printed, in five columns
  wf.write("FAMILY.TXT", file_of(records));
  run("2");
  auto lines = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\r\n";
    return s;
  };
  // Header 10 lines + 11 blocks = 65: the 12th record starts a new page.
  std::string expected = kListCodes + lines(textprint::listing_header("FAMILY.TXT", "12-23-2026", 1));
  for (int i = 0; i < 11; ++i) expected += lines(textprint::record_block(records[static_cast<size_t>(i)]));
  expected += kEject + lines(textprint::listing_header("FAMILY.TXT", "12-23-2026", 2));
  expected += lines(textprint::record_block(records[11])) + kEject + kLeaveCodes;
  EXPECT_EQ(wf.read("PRINTTXT.1"), expected);
  EXPECT_NE(expected.find("\r\n12345TA788R12 line 1"), std::string::npos);
}

TEST_F(ListingFixture, AllRecordsToThePrinterAsksBeforeBeginning) {
  wf.set_line("PROGINFO.GNX", 20, "1");
  mixed();
  // To LPT1: Esc at the question goes back to the records menu; X beeps; Enter begins.
  TpRun r(wf, std::string("2{ENTER}") + "2{ESC}2X{ENTER}" + kBackAndLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("Press <Esc> to exit or Press <Enter> to begin"));
  EXPECT_EQ(r.s.beeps(), 1);
  EXPECT_EQ(listed_numbers(wf.read("LPT1.PRN")), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6}}));
}

// The listing with switch 8 goes to the screen, without the begin question,
// and stays there until Enter before the records menu comes back.
TEST_F(ListingFixture, ListingOnTheScreenWaitsForEnter) {
  wf.set_line("PROGINFO.GNX", 20, "1");
  mixed();
  TpRun waiting(wf, "28{ENTER}2");
  EXPECT_EQ(waiting.go().how, Outcome::kScriptEnd);
  EXPECT_FALSE(waiting.seen("Press <Esc> to exit or Press <Enter> to begin"));
  EXPECT_TRUE(waiting.s.screen_has("   6 TA788six")) << waiting.s.screen_text();
  EXPECT_FALSE(waiting.s.screen_has("Text Records Print Menu"));
  EXPECT_EQ(waiting.s.row(waiting.s.rt->cursor_row()).substr(0, 14), "Press <Enter> ");
  TpRun r(wf, std::string("28{ENTER}2{ENTER}") + kBackAndLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
}

}  // namespace
}  // namespace gnx::tptest
