// The Text Print main menu: its keys, the print set-up of choices 2 and 3,
// leaving and coming back, and the trap's recoveries that reopen the file.
#include <gtest/gtest.h>

#include "tests/scenario/textprint/tp_support.h"

namespace gnx::tptest {
namespace {

struct MenuFixture : ::testing::Test {
  WorkFolder wf;
  void SetUp() override { wf.write("FAMILY.TXT", file_of({rec(1, 1, 0, {"One"}), rec(2, 1, 0, {"Two"})})); }
  // Index of the first screen after `from` that contains `text`, or -1.
  static int find(const TpRun& r, std::string_view text, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < r.shown.size(); ++i)
      if (r.shown[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(MenuFixture, TheMenuAndItsKeys) {
  TpRun r(wf, "40V");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  const std::vector<std::string> rows = {
      "Text Print Module Main Menu: (Current File: FAMILY.TXT, Count = 2 )",
      "",
      "1.......To DISPLAY the FAMILY.TXT file",
      "2.......To LIST FAMILY.TXT file records",
      "3.......To PRINT a report from the FAMILY.TXT file",
      "C.......To Change Text Files",
      "Esc.....Exit Back to GNX Modules Menu",
      "",
      "",
      "  <-----Enter Your Selection",
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string row = r.s.row(9 + static_cast<int>(i)).substr(4, 74);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (!row.empty() && row[0] == '_') row[0] = ' ';  // the entry's cursor
    EXPECT_EQ(row, rows[i]) << "row " << 9 + i;
  }
  EXPECT_EQ(r.s.row(21)[1], '\xc8');  // the shorter frame ends on row 21
  EXPECT_EQ(r.s.beeps(), 2);          // "4" and "0"
  // "V" counts again although the menu does not list it.
  const int menu = find(r, "Text Print Module Main Menu");
  EXPECT_GE(find(r, "Verifying record count for FAMILY.TXT", menu), 0);
}

TEST_F(MenuFixture, DisplaySkipsThePrintSetUpListAndPrintPassThroughIt) {
  TpRun display(wf, "1");
  display.go();
  EXPECT_FALSE(display.seen("Select the printer codes to apply"));
  for (const char* key : {"2", "3"}) {
    TpRun r(wf, key);
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
    EXPECT_TRUE(r.s.screen_has("Select the printer codes to apply, if other than as shown below")) << key;
    // LIST presets compressed, 88 lines and eject after 85; PRINT none of them.
    const bool list = key[0] == '2';
    EXPECT_EQ(r.s.screen_has("    Compressed Mode          ON"), list) << key;
    EXPECT_EQ(r.s.screen_has("    Lines per page           88 ON"), list) << key;
    EXPECT_EQ(r.s.screen_has("    Page eject after         85 lines"), list) << key;
    EXPECT_TRUE(r.s.screen_has("    Printing to              PRINTER LPT1:")) << key;
  }
}

TEST_F(MenuFixture, ReturningFromTheLeavePromptResetsTheSwitches) {
  // A report to a PRINTTXT.n file, Esc, Esc back to the menu, then "3" again.
  TpRun r(wf, "35{ENTER}{ESC}{ESC}3");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("Press <Enter> to Exit or <Esc> to Return to TP Menu"));
  EXPECT_TRUE(r.s.screen_has("    Printing to              PRINTER LPT1:"));
  EXPECT_FALSE(r.m.printer.state.to_file);
  EXPECT_EQ(r.m.printer.state.eject_line, 63);
  EXPECT_TRUE(wf.exists("PRINTTXT.1"));
}

TEST_F(MenuFixture, ASwitchTurnedOverResetsThePrinterOnLeaving) {
  // The plain codes of a PRINT run; they are sent again on leaving only when a
  // switch was turned over on the selection screen, even if turned back.
  const std::string codes = kCompressedOff + kSecondOff + kThirdOff + kLines66;
  const std::string report = "\r\n" + printed("One") + printed("Two") + kEject;
  struct Case {
    const char* switches;
    bool reset;
  };
  for (const Case c : {Case{"", false}, Case{"88", true}}) {
    fs::remove(wf / "LPT1.PRN");
    TpRun r(wf, std::string("3") + c.switches + "{ENTER}{ESC}{ENTER}");
    EXPECT_EQ(r.go().how, Outcome::kChained) << c.switches;
    EXPECT_EQ(wf.read("LPT1.PRN"), codes + report + (c.reset ? codes : "")) << c.switches;
  }
}

TEST_F(MenuFixture, LeavingWritesProginfoAndChains) {
  struct Case {
    const char* line40;
    const char* written;  // read as Text Entry reads it
  };
  for (const Case c :
       {Case{"x", " 1"}, Case{"12", " 1"}, Case{"0", " 1"}, Case{"9", " 9"}, Case{"2.5", " 2"}, Case{"3.5", " 4"}}) {
    wf.set_line("PROGINFO.GNX", 40, c.line40);
    const std::vector<std::string> before = wf.lines("PROGINFO.GNX");
    TpRun r(wf, "{ESC}{ENTER}");
    const Outcome o = r.go();
    EXPECT_EQ(o.how, Outcome::kChained);
    EXPECT_EQ(o.next, "GNXMMENU");
    std::vector<std::string> expected = before;
    expected[39] = c.written;
    expected[78] = "";  // the default drive, as chosen
    EXPECT_EQ(wf.lines("PROGINFO.GNX"), expected) << c.line40;
  }
}

TEST_F(MenuFixture, PrinterFaultShowsTheMessageAndReopens) {
  // The printer fails on the second byte sequence sent to LPT1:.
  TpRun r(wf, "3{ENTER}{ENTER}");
  r.s.rt->inject_fault({FaultKind::kDevice, 3, kErrOutOfPaper});
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  const int message = find(r, "ERROR ***** ALIGN AND TURN ON PRINTER , Press <Enter>");
  ASSERT_GE(message, 0);
  EXPECT_GE(find(r, "Verifying record count for FAMILY.TXT", message), 0);
  EXPECT_TRUE(r.s.screen_has("Text Print Module Main Menu: (Current File: FAMILY.TXT, Count = 2 )"));
}

TEST_F(MenuFixture, DriveDoorAtOpeningAsksAndOpensAgain) {
  // Opens: PROGINFO.GNX, PTRCODE1.GNX, then the text file.
  TpRun r(wf, "{ENTER}");
  r.s.rt->inject_fault({FaultKind::kOpen, 3, kErrDiskNotReady});
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("***** Close the disk drive door. Press <Enter>"));
  EXPECT_TRUE(r.s.screen_has("Text Print Module Main Menu: (Current File: FAMILY.TXT, Count = 2 )"));
}

}  // namespace
}  // namespace gnx::tptest
