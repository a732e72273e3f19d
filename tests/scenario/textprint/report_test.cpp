// The TXT report: paragraphs, links, loops with the more-reads question,
// markers and page breaks, checked byte for byte in a PRINTTXT.n file and as
// screen rows in DISPLAY form.
#include <gtest/gtest.h>

#include "tests/scenario/textprint/tp_support.h"

namespace gnx::tptest {
namespace {

// "3" (PRINT), switch 5 (to a PRINTTXT.n file), Enter; afterwards the keys of
// the test, then Esc and Enter to leave.
constexpr const char* kPrintToFile = "35{ENTER}";
constexpr const char* kLeave = "{ESC}{ENTER}";
// The codes of a PRINT run (switches 1 to 4 off) and those sent on leaving.
const std::string kPrintCodes = kCompressedOff + kSecondOff + kThirdOff + kLines66;

struct ReportFixture : ::testing::Test {
  WorkFolder wf;
  void file(const std::vector<TextRecord>& records) { wf.write("FAMILY.TXT", file_of(records)); }
  // Runs the keys, leaves, and returns PRINTTXT.1.
  std::string print(const std::string& keys) {
    TpRun r(wf, std::string(kPrintToFile) + keys + kLeave);
    const Outcome o = r.go();
    EXPECT_EQ(o.how, Outcome::kChained) << r.s.screen_text();
    beeps = r.s.beeps();
    asked = r.seen("There have been more reads than records, continue? (Y/N) ");
    return wf.read("PRINTTXT.1");
  }
  long beeps = 0;
  bool asked = false;
};

TEST_F(ReportFixture, ParagraphsSeparatedByAnEmptyLine) {
  file({rec(1, 1, 0, {"One a", "One b"}), rec(2, 1, 0, {"Two a"}), rec(3, 2, 0, {"Three a"})});
  const std::string expected = kPrintCodes + "\r\n" + printed("One a") + printed("One b") + printed("Two a") + "\r\n" +
                               printed("Three a") + kEject + kPrintCodes;
  EXPECT_EQ(print(""), expected);
  EXPECT_EQ(beeps, 0);
}

TEST_F(ReportFixture, LinkJumpsOverARecord) {
  file({rec(1, 1, 3, {"One"}), rec(2, 1, 0, {"Two"}), rec(3, 1, 0, {"Three"}), rec(4, 1, 0, {"Four"})});
  EXPECT_EQ(print(""),
            kPrintCodes + "\r\n" + printed("One") + printed("Three") + printed("Four") + kEject + kPrintCodes);
}

TEST_F(ReportFixture, LoopAnsweredYesAndFive) {
  file({rec(1, 1, 0, {"One"}), rec(2, 1, 1, {"Two"})});
  // Esc (refused), Y, Enter alone and Esc (refused), 5; after five more reads
  // the question comes back: N.
  const std::string out = print("{ESC}Y{ENTER}{ESC}5{ENTER}N");
  std::string body = "\r\n";
  for (int i = 0; i < 7; ++i) body += printed(i % 2 == 0 ? "One" : "Two");
  EXPECT_EQ(out, kPrintCodes + body + kEject + kPrintCodes);
  // Seven reads printed: the "N" answered the question that came back.
  EXPECT_TRUE(asked);
  EXPECT_EQ(beeps, 3);
}

TEST_F(ReportFixture, NegativeLinkReadsTheSameRecordAgain) {
  file({rec(1, 1, -1, {"Again"}), rec(2, 1, 0, {"Never"})});
  const std::string out = print("N");
  EXPECT_EQ(out, kPrintCodes + "\r\n" + printed("Again") + printed("Again") + kEject + kPrintCodes);
}

TEST_F(ReportFixture, BlankRulerSkipAndEjectLines) {
  const std::string blanks(60, ' ');
  file({rec(1, 1, 0, {"Text", blanks, std::string(kRulerLine), skip_directive_line(), "s short skip"}),
        rec(2, 1, 0, {eject_directive_line(), "After eject", "e short eject"})});
  const std::string expected = kPrintCodes + "\r\n" + printed("Text") + printed(std::string(kRulerLine)) +
                               printed(blanks) + printed(blanks) + kEject + printed(blanks) + printed("After eject") +
                               printed("  short eject") + kEject + kPrintCodes;
  EXPECT_EQ(print(""), expected);
}

TEST_F(ReportFixture, ThePrintFileIsWholeOnceTheRunIsBackAtTheMenu) {
  file({rec(1, 1, 0, {"One"})});
  TpRun r(wf, kPrintToFile);
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(wf.read("PRINTTXT.1"), kPrintCodes + "\r\n" + printed("One") + kEject) << r.s.screen_text();
}

TEST_F(ReportFixture, PageBreakBeforeTheRecordPassingLine63) {
  std::vector<TextRecord> records;
  for (int16_t n = 1; n <= 9; ++n) records.push_back(rec(n, 1, 0, full("R" + std::to_string(n))));
  file(records);
  // Record 1 takes 9 lines, the others 8: 57 lines after record 7, and record 8
  // would make 65.
  std::string expected = kPrintCodes + "\r\n";
  for (int n = 1; n <= 9; ++n) {
    if (n == 8) expected += kEject;
    for (const std::string& l : full("R" + std::to_string(n))) expected += printed(l);
  }
  expected += kEject + kPrintCodes;
  EXPECT_EQ(print(""), expected);
}

TEST_F(ReportFixture, CompressedChosenOnTheScreenIsNotUsedForTheReport) {
  file({rec(1, 1, 0, {"One"})});
  // Switch 1 on as well as switch 5: the report still goes out uncompressed.
  TpRun r(wf, "315{ENTER}{ESC}{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("PRINTTXT.1"), kPrintCodes + "\r\n" + printed("One") + kEject + kPrintCodes);
}

TEST_F(ReportFixture, DisplayFormOnTheScreen) {
  const std::string blanks(60, ' ');
  file({rec(1, 1, 3, {"One", blanks, skip_directive_line()}), rec(2, 1, 0, {"Two"}),
        rec(3, 2, 0, {eject_directive_line(), "Three"}), rec(4, 2, 0, {"Four"})});
  TpRun r(wf, "1");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);  // waiting at "Press <Enter>"
  auto line = [](const std::string& text, const char* numbers) { return fit(text, 60) + numbers; };
  EXPECT_EQ(r.s.trimmed_row(2), "Printing TXT report . .     Press the <Esc> key to abort . . .");
  EXPECT_EQ(r.s.row(4), fit("Press P to Pause . . ", 60) + fit("          Times", 20));
  EXPECT_EQ(r.s.row(5), std::string(60, ' ') + fit("Rec# Para Read Line", 20));
  const std::vector<std::string> rows = {
      "",
      line("One", "   1    1    1    1"),
      line("", "   1    1    1    3"),  // the skip line: empty, but counted
      "",                               // paragraph 2 begins
      line("", "   3    2    2    1"),  // the eject line: blank, no page effect
      line("Three", "   3    2    2    2"),
      line("Four", "   4    2    3    1"),
      "",
      "Press <Enter>",
  };
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(r.s.trimmed_row(6 + static_cast<int>(i)), fit(rows[i], 79).substr(0, rows[i].size())) << i;
  EXPECT_FALSE(r.seen("Select the printer codes"));
}

// PRINT with switch 8: the report goes to the screen and stays there until
// Enter; the menu comes only after it.
TEST_F(ReportFixture, PrintToTheScreenWaitsForEnter) {
  file({rec(1, 1, 0, {"One"}), rec(2, 1, 0, {"Two"})});
  TpRun waiting(wf, "38{ENTER}");
  EXPECT_EQ(waiting.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(waiting.s.screen_has(printed("Two").substr(0, 16))) << waiting.s.screen_text();
  EXPECT_FALSE(waiting.s.screen_has("Text Print Module Main Menu"));
  const int row = waiting.s.rt->cursor_row();
  EXPECT_EQ(waiting.s.trimmed_row(row - 1), "");
  EXPECT_EQ(waiting.s.row(row).substr(0, 14), "Press <Enter> ");
  TpRun r(wf, "38{ENTER}{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.s.screen_has("Text Print Module Main Menu"));
}

TEST_F(ReportFixture, LoopInDisplayFormCountsTheReads) {
  file({rec(1, 1, 0, {std::string(kRulerLine)}), rec(2, 1, 1, {"Two"})});
  // One more read allowed; the script ends at the question that comes back.
  TpRun r(wf, "1Y1{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  const std::string question = "There have been more reads than records, continue? (Y/N)";
  const std::vector<std::string> rows = {
      "",
      std::string(kRulerLine) + "   1    1    1    1",
      fit("Two", 60) + "   2    1    2    1",
      "",
      question + " Y",
      "How many more times do you want to read from TXT file?   1",
      std::string(kRulerLine) + "   1    1    3    1",
      "",
      question + " _",  // waiting, with the entry's cursor
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(r.s.trimmed_row(6 + static_cast<int>(i)), rows[i]) << i;
}

TEST_F(ReportFixture, PauseAndEscInDisplayForm) {
  std::vector<TextRecord> records;
  for (int16_t n = 1; n <= 5; ++n) records.push_back(rec(n, 1, 0, {"Record " + std::to_string(n)}));
  file(records);
  // P after record 1 pauses until Enter; Esc after record 2 ends the report,
  // with the same closing as a normal end.
  TpRun r(wf, "1{POLL}P{ENTER}{POLL}{ESC}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("Press <Enter> to Resume"));
  EXPECT_TRUE(r.s.screen_has("Record 2"));
  EXPECT_FALSE(r.s.screen_has("Record 3"));
  EXPECT_EQ(r.s.trimmed_row(25), "");
  EXPECT_TRUE(r.s.screen_has("Press <Enter>"));
}

TEST_F(ReportFixture, PauseOnAFullScreenKeepsTheRunningTextInPlace) {
  std::vector<TextRecord> records;
  for (int16_t n = 1; n <= 30; ++n) records.push_back(rec(n, 1, 0, {"Record " + std::to_string(n)}));
  file(records);
  // The screen has scrolled when P comes after record 25; text typed at the
  // pause is discarded.
  std::string keys = "1";
  for (int i = 0; i < 24; ++i) keys += "{POLL}X";
  keys += "{POLL}Pok{ENTER}";
  TpRun r(wf, keys);
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("Press <Enter> to Resume ok"));
  // One paragraph: every line follows the one before it, the pause leaves no
  // empty line behind.
  for (int row = 1; row <= 22; ++row)  // records 9 to 30
    EXPECT_EQ(r.s.trimmed_row(row).substr(0, 9), fit("Record " + std::to_string(row + 8), 9)) << row;
  EXPECT_EQ(r.s.trimmed_row(23), "");
  EXPECT_EQ(r.s.trimmed_row(24), "Press <Enter>");
  EXPECT_EQ(r.s.trimmed_row(25), "");
}

}  // namespace
}  // namespace gnx::tptest
