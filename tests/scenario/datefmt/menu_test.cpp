// The GNXDATEF main menu: its rows by the current format, refused keys, the
// backup warning, leaving with the printer's reset codes, and start-up and
// printer-open failures.
#include <gtest/gtest.h>

#include "tests/scenario/datefmt/datefmt_fixture.h"

namespace gnx::datefmt::test {
namespace {

TEST(DateMenu, RowsByTheCurrentFormat) {
  struct Case {
    const char* format;
    std::vector<std::string> rows;  // 12, 14 to 17
  };
  // With format 3 the third row offers to keep the format and clean up. Format 9 has no name, so
  // its heading ends at the colon, and as it matches none of the four rows they all offer a
  // change.
  const Case cases[] = {
      {"3",
       {"Date format currently in effect is 3: DDMMMYYYY", "1.......To change from format 3 to format 1",
        "2.......To change from format 3 to format 2", "3.......To keep format 3 but clean up date fields",
        "4.......To change from format 3 to format 4"}},
      {"9",
       {"Date format currently in effect is 9:", "1.......To change from format 9 to format 1",
        "2.......To change from format 9 to format 2", "3.......To change from format 9 to format 3",
        "4.......To change from format 9 to format 4"}},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    write_database(wf, make_fixture(1), c.format, "D");
    Session s(wf.path(), "");
    EXPECT_EQ(run_cf(s).how, Outcome::kScriptEnd);
    EXPECT_EQ(menu_text(s, 9), "Convert Date Format Module Main Menu: (Current Database: FAMILY)");
    EXPECT_EQ(menu_text(s, 11), "Date Formats: 1: MM-DD-YYYY, 2: DD/MM/YYYY,  3: DDMMMYYYY, 4: YYYYMMDD");
    std::vector<std::string> rows = {menu_text(s, 12)};
    for (int r = 14; r <= 17; ++r) rows.push_back(menu_text(s, r));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(menu_text(s, 18), "Esc.....Return to GNX Modules Menu");
  }
}

TEST(DateMenu, OtherKeysBeepAndEscAtTheWarningTouchesNothing) {
  WorkFolder wf;
  write_database(wf, make_fixture(1), "1", "D");
  const std::string ped = wf.read("FAMILY.PED"), grp = wf.read("FAMILY.GRP"), info = wf.read("FAMILY.DBI");
  // A run without keys counts the beeps of start-up, so that the difference below is due to the
  // keys alone.
  long start_beeps = 0;
  {
    Session s(wf.path(), "");
    run_cf(s);
    start_beeps = s.beeps();
  }
  // 5, 6, 9, 0, A and Z are refused at the menu, 2 opens the backup warning, x is refused there,
  // and Esc goes back to the menu, where the script runs out.
  Session s(wf.path(), "5690AZ2x{ESC}");
  EXPECT_EQ(run_cf(s).how, Outcome::kScriptEnd);
  EXPECT_EQ(s.beeps() - start_beeps, 7);  // six at the menu, one at the warning
  EXPECT_EQ(menu_text(s, 12), "Date format currently in effect is 1: MM-DD-YYYY");
  EXPECT_FALSE(s.screen_has("MAKE SURE"));
  EXPECT_EQ(wf.read("FAMILY.PED"), ped);
  EXPECT_EQ(wf.read("FAMILY.GRP"), grp);
  EXPECT_EQ(wf.read("FAMILY.DBI"), info);
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(DateMenu, BackupWarningRows) {
  WorkFolder wf;
  write_database(wf, make_fixture(1), "1", "D");
  Session s(wf.path(), "2");
  run_cf(s);
  EXPECT_EQ(s.trimmed_row(24), " MAKE SURE YOU HAVE BACKED UP YOUR FILES BEFORE PROCEEDING!");
  const std::string prompt = " Press <Esc> to Exit or <Enter> to Begin the Conversion   ";
  // Compared on the untrimmed row, because the prompt ends in three blanks that belong to it.
  EXPECT_EQ(s.row(25).substr(0, prompt.size()), prompt);
}

TEST(DateMenu, LeavingAfterARunSendsTheResetCodes) {
  // Run with compressed, both modes and 88 lines on; stay once at the exit
  // prompt; then leave.
  WorkFolder wf;
  write_database(wf, make_fixture(1), "1", "D");
  // The first Enter accepts the warning, 1, 2 and 3 switch the printer options and the second
  // Enter starts the run. Then Esc opens the exit prompt, Esc stays, Esc opens it again and Enter
  // leaves.
  Session s(wf.path(), "2{ENTER}123{ENTER}{ESC}{ESC}{ESC}{ENTER}");
  const Outcome o = run_cf(s);
  EXPECT_EQ(o.how, Outcome::kChained);
  EXPECT_EQ(o.next, "GNXMMENU");
  const std::string out = wf.read("LPT1.PRN");
  // The literals are split after \x1b because E, F and C are hex digits and would be read as part
  // of the escape. X is byte 0x58, which is 88, the lines per page.
  const std::string run_codes =
      "\x0f\x1b"
      "E\x1bG\x1b"
      "CX";
  const std::string reset_codes =
      "\x12\x1b"
      "F\x1bH\x1b"
      "CX";
  EXPECT_EQ(out.substr(0, run_codes.size()), run_codes);
  // Stops the test when the output is shorter than nine bytes (eight of reset codes, one eject);
  // the subtraction below would wrap round and substr would throw.
  ASSERT_GE(out.size(), reset_codes.size() + 1);
  // The last eject of the run, then the reset codes once.
  EXPECT_EQ(out.substr(out.size() - reset_codes.size() - 1), "\x0c" + reset_codes);
}

TEST(DateMenu, LeavingWithoutARunSendsNothing) {
  WorkFolder wf;
  write_database(wf, make_fixture(1), "1", "D");
  Session s(wf.path(), "{ESC}{ENTER}");
  EXPECT_EQ(run_cf(s).how, Outcome::kChained);
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(DateMenu, MissingPedigreeFileLeavesToTheModulesMenu) {
  WorkFolder wf;
  write_database(wf, make_fixture(1), "1", "D");
  std::filesystem::remove(wf / "FAMILY.PED");
  Session s(wf.path(), "");
  EXPECT_EQ(run_cf(s).how, Outcome::kScriptEnd);
  EXPECT_TRUE(s.screen_has("* FAMILY.PED NOT FOUND *  Press <Enter>"));
  Session leave(wf.path(), "{ENTER}");
  const Outcome o = run_cf(leave);
  EXPECT_EQ(o.how, Outcome::kChained);
  EXPECT_EQ(o.next, "GNXMMENU");
  EXPECT_FALSE(wf.exists("FAMILY.PED"));
}

TEST(DateMenu, NoGroupFileConvertsThePedigreeAndMakesNoGroupFile) {
  WorkFolder wf;
  const Fixture f = make_fixture(1);
  write_database(wf, f, "1", "D");
  // FAMILY.DBI still gives a count of 4 groups, so the run has to cope with the absent file
  // itself.
  std::filesystem::remove(wf / "FAMILY.GRP");
  {
    Session s(wf.path(), "4{ENTER}{ENTER}");
    run_cf(s);
  }
  EXPECT_FALSE(wf.exists("FAMILY.GRP"));
  EXPECT_EQ(wf.lines("FAMILY.DBI")[0], "4");
  EXPECT_NE(split(wf.read("FAMILY.PED"), 218), f.persons);
}

TEST(DateMenu, PrinterThatCannotBeOpenedIsAskedForAgain) {
  WorkFolder wf;
  write_database(wf, make_fixture(1), "1", "D");
  {
    Session s(wf.path(), "2{ENTER}{ENTER}");
    s.rt->inject_fault({FaultKind::kDevice, 1, kErrDeviceFault, false});
    EXPECT_EQ(run_cf(s).how, Outcome::kScriptEnd);
    EXPECT_TRUE(s.screen_has("***** CHECK PRINTER. Press <Enter>"));
  }
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
  // The fault hits the first open; the third Enter answers the printer message, the next open
  // succeeds and the conversion goes through to format 2.
  Session again(wf.path(), "2{ENTER}{ENTER}{ENTER}");
  again.rt->inject_fault({FaultKind::kDevice, 1, kErrDeviceFault, false});
  run_cf(again);
  EXPECT_EQ(menu_text(again, 12), "Date format currently in effect is 2: DD/MM/YYYY");
}

}  // namespace
}  // namespace gnx::datefmt::test
