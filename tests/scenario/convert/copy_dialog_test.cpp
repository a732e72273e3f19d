// The Convert Database dialogues headless: main menu, leaving, the target
// database (path, name, same-file and missing-file cases), range and vector
// selection and the loaded record list as a selection.
#include <gtest/gtest.h>

#include "dbfiles/fields.h"
#include "tests/scenario/convert/copy_fixture.h"

namespace gnx::convert::copytest {
namespace {

// Drives the dialogues with key scripts and checks the final screen, the screens kept at earlier
// key waits, the beep count and, where a copy runs, the target's files. The databases must be on
// disk before the run, and a `CdRun` takes its whole script up front, so the checks come after
// `go()`. `run.s` shows the screen where the script ended, while `run.seen` searches the kept ones
// for text that has since been replaced. The fixture gives its tests a source in the working
// folder and a target under `B`; the tests about same files and ranges build their own folder
// because they need other contents.
struct Dialog : ::testing::Test {
  WorkFolder wf;
  void SetUp() override {
    write_db(wf, "", "FAMILY", numbered_db(10, 4, 2));
    // The group and address counts differ from those of FAMILY (4 and 2 against 8 and 9), so a
    // count on the screen shows which database it was read from.
    write_db(wf, "B", "TGT", numbered_db(10, 8, 9));
  }
};

TEST_F(Dialog, MainMenuNamesTheDatabaseAndRefusesOtherKeys) {
  CdRun run(wf, "5");
  run.go();
  EXPECT_EQ(run.s.row(9).find("Convert Database Module Main Menu:"), 4u);  // column 5
  EXPECT_TRUE(run.s.screen_has("1.......To COPY data from FAMILY into a TARGET DATABASE."));
  EXPECT_TRUE(run.s.screen_has("2.......To EXPORT data from FAMILY into FAMILY.GDC (GEDCOM)"));
  EXPECT_TRUE(run.s.screen_has("3.......To IMPORT data from FAMILY.GDC (GEDCOM) into FAMILY"));
  EXPECT_TRUE(run.s.screen_has("4.......To PRINT existing FAMILY.GDC (GEDCOM) file"));
  EXPECT_TRUE(run.s.screen_has("Esc.....Exit Back to GNX Modules Menu"));
  EXPECT_TRUE(run.s.screen_has("(Note: Do Not At Any Time Remove Your Database Disk)"));
  EXPECT_TRUE(run.s.row(17).find("<-----Enter Your Selection") != std::string::npos);
  EXPECT_EQ(run.s.beeps(), 1);
}

TEST_F(Dialog, LeavingShowsTheReinsertLineAndEscAtTheExitPromptComesBack) {
  // The first Esc leaves the main menu for the exit prompt, the second returns from there, the
  // third leaves again and Enter confirms. Without that last Enter the run would not hand over to
  // GNXMMENU.
  CdRun run(wf, "{ESC}{ESC}{ESC}{ENTER}");
  EXPECT_EQ(run.go().next, "GNXMMENU");
  EXPECT_TRUE(run.seen("-----<If necessary, Re-insert Program Disk Now>-----"));
  EXPECT_TRUE(run.seen("Press <Enter> to Exit or <Esc> to Return to CD Module"));
  // In between, the main menu was shown again with its files reopened.
  std::size_t menus = 0;
  // The comparison adds 1 for a kept screen that holds the menu title and 0 for another.
  for (const auto& sc : run.screens) menus += sc.find("Convert Database Module Main Menu:") != std::string::npos;
  EXPECT_GE(menus, 2u);
}

TEST_F(Dialog, ExplanationScreensLeadToTheNamePrompt) {
  // 1 opens the explanation and Enter moves on to the name prompt, so the explanation has to be
  // looked for with `seen` and the prompt on the final screen.
  CdRun run(wf, "1{ENTER}");
  run.go();
  EXPECT_TRUE(run.seen("The COPY Routine copies selected records from your FAMILY.PED file,"));
  EXPECT_TRUE(run.seen("  <-----Press <Esc> to Return to the CD Main Menu, <Enter> to Continue"));
  EXPECT_TRUE(run.s.screen_has("Source DATAINFO file------>FAMILY.DBI"));
  EXPECT_TRUE(run.s.screen_has("<-----Enter Your target .DBI Name Now"));
}

// What a typed drive and path leads to.
TEST_F(Dialog, DrivePathEntries) {
  // It holds 3 persons against the 10 on B:, so the number in the target line proves which folder
  // was opened: `B:` must give 10 and `X` must give 3.
  write_db(wf, "", "TGT", numbered_db(3, 2, 1));  // the default drive's TGT
  struct Case {
    const char* typed;
    const char* row9;    // what row 9 shows afterwards ("" = not checked)
    const char* target;  // the COPY menu's target pedigree line ("" = none)
    long beeps;
  };
  // A refused entry fills `row9` and leaves `target` empty; an accepted one does the reverse. A
  // doubled backslash is one typed character, so the third case types `B:DIR\`. In the last case
  // the leading X selects the default drive and the rest of the entry has no effect.
  const Case cases[] = {
      {"B", "Do not forget the `:' after the drive letter", "", 1},
      {"B;", "The second character must be a colon `:'", "", 1},
      {"B:DIR\\", "The third character must be a backslash `\\'", "", 1},
      {"B:\\DIR", "The last character must be a backslash `\\'", "", 1},
      {"H:\\", "CD Module, COPY Routine (continued):", "", 1},  // beep only
      {"1:\\", "CD Module, COPY Routine (continued):", "", 1},
      {"B:\\..\\", "The folder names must be DOS names of up to 8 characters", "", 1},
      {"B:\\A\\..\\", "The folder names must be DOS names of up to 8 characters", "", 1},
      {"B:", "", "Target: B:TGT.PED 10", 0},
      {"B:\\", "", "Target: B:\\TGT.PED 10", 0},
      {"X", "", "Target: TGT.PED 3", 0},
      {"XB:\\ANY", "", "Target: TGT.PED 3", 0},
  };
  for (const Case& c : cases) {
    // The name is asked for before the drive and path, so `c.typed` answers the second prompt.
    CdRun run(wf, std::string("1{ENTER}TGT{ENTER}") + c.typed + "{ENTER}");
    run.go();
    if (*c.row9) {
      EXPECT_NE(run.s.row(9).find(c.row9), std::string::npos) << c.typed << "\n" << run.s.screen_text();
    }
    if (*c.target) {
      EXPECT_TRUE(run.s.screen_has(c.target)) << c.typed << "\n" << run.s.screen_text();
    } else {
      // Asked again.
      EXPECT_TRUE(run.s.screen_has("Enter the COMPLETE Drive:\\PATH\\ to your TARGET DATABASE.")) << c.typed;
    }
    EXPECT_EQ(run.s.beeps(), c.beeps) << c.typed;
  }
  // Nothing typed: a beep and the prompt again.
  CdRun run(wf, "1{ENTER}TGT{ENTER}{ENTER}");
  run.go();
  EXPECT_EQ(run.s.beeps(), 1);
  EXPECT_TRUE(run.s.screen_has("<---- (Enter X if default drive.)"));
}

TEST_F(Dialog, TargetNames) {
  struct Case {
    const char* keys;
    const char* expect;
    long beeps;
  };
  // The first case also shows that a name typed in lower case is taken as upper case: `tgt` leads
  // to TGT.PED.
  const Case cases[] = {
      {"tgt{ENTER}B:\\{ENTER}", "Target: B:\\TGT.PED 10", 0},
      // Eight characters end the entry; the ninth key is the path's first.
      {"ABCDEFGHB:\\{ENTER}", "Target B:\\ABCDEFGH.DBI file not found. Re-enter name again ...", 1},
      {"{ENTER}", "<-----Enter Your target .DBI Name Now", 1},
      // A name must be a plain file name.
      {"..{ENTER}", "<-----Enter Your target .DBI Name Now", 1},
      {"A.B{ENTER}", "<-----Enter Your target .DBI Name Now", 1},
  };
  for (const Case& c : cases) {
    CdRun run(wf, std::string("1{ENTER}") + c.keys);
    run.go();
    EXPECT_TRUE(run.s.screen_has(c.expect)) << c.keys << "\n" << run.s.screen_text();
    EXPECT_EQ(run.s.beeps(), c.beeps) << c.keys;
  }
}

TEST_F(Dialog, MissingTargetAsksForTheNameAgainUnderTheMessage) {
  // The path completes the missing file's name and brings back the name prompt; the final Esc is
  // typed there and leads to the main menu.
  CdRun run(wf, "1{ENTER}NONE{ENTER}B:\\{ENTER}{ESC}");
  run.go();
  EXPECT_TRUE(run.seen("Target B:\\NONE.DBI file not found. Re-enter name again ..."));
  EXPECT_TRUE(run.seen("Enter up to the first 8 characters of your target .DBI file name."));
  EXPECT_TRUE(run.s.screen_has("Convert Database Module Main Menu:"));  // Esc at the name
}

TEST_F(Dialog, ShortTargetInfoFileIsNotReadable) {
  wf.write_lines("B/TGT.DBI", {"1", "N"});
  // The extra Enter answers the message, after which the program ends with GNXMMENU as its next
  // step.
  CdRun run(wf, std::string(kToCopyMenu) + "{ENTER}");
  EXPECT_EQ(run.go().next, "GNXMMENU");
  EXPECT_TRUE(run.seen("B:\\TGT.DBI Not Readable, See Appendix for Assistance, Press <Enter>"));
}

// The guard compares the files the names lead to, not the names: a stored
// lower-case name, another spelling of the same folder, or a drive mapped to
// the working folder all name the source database itself.
TEST(DialogSameFile, AnyNameOfTheSourceFilesIsRefused) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 1, "family");
  wf.set_line("PROGINFO.GNX", 2, "b:");
  wf.set_line("PROGINFO.GNX", 82, "\\");
  write_db(wf, "B", "FAMILY", numbered_db(4, 0, 0));
  for (const char* path : {"B:\\", "B:"}) {
    SCOPED_TRACE(path);
    CdRun run(wf, std::string("1{ENTER}FAMILY{ENTER}") + path + "{ENTER}");
    run.go();
    EXPECT_TRUE(run.seen(std::string("Source-->b:\\family.DBI  Target-->") + path + "FAMILY.DBI"));
    EXPECT_TRUE(run.seen("Source and target cannot be the same DATABASE files (Press <Enter>)"));
    // The COPY menu writes `Target: ` while the refusal writes `Target-->`, so this checks that
    // the menu was not reached.
    EXPECT_FALSE(run.seen("Target: B:"));
  }
}

TEST(DialogSameFile, ADriveMappedToTheWorkingFolderIsTheSameDatabase) {
  WorkFolder wf;
  std::string devices = wf.read("DEVICES.GNX");
  // The six characters are the whole entry with its line end. If the entry were absent, `find`
  // would return npos and `replace` would throw, so a changed device file cannot go unnoticed.
  devices.replace(devices.find("B: B\r\n"), 6, "B: .\r\n");
  wf.write("DEVICES.GNX", devices);
  write_db(wf, "", "FAMILY", numbered_db(4, 0, 0));
  write_db(wf, "", "OTHER", numbered_db(2, 0, 0));
  {
    CdRun run(wf, "1{ENTER}FAMILY{ENTER}B:\\{ENTER}");
    run.go();
    EXPECT_TRUE(run.seen("Source-->FAMILY.DBI  Target-->B:\\FAMILY.DBI"));
    EXPECT_TRUE(run.seen("Source and target cannot be the same DATABASE files (Press <Enter>)"));
  }
  {
    // Another database in that folder is a target like any other.
    CdRun run(wf, "1{ENTER}OTHER{ENTER}B:\\{ENTER}");
    // The count 2 in the target line belongs to OTHER; FAMILY has 4.
    run.go();
    EXPECT_FALSE(run.seen("Source and target cannot be the same DATABASE files"));
    EXPECT_TRUE(run.s.screen_has("Target: B:\\OTHER.PED 2")) << run.s.screen_text();
  }
}

TEST_F(Dialog, CopyMenuRefusesOtherKeysAndGroupCopyAsksForGroupNumbers) {
  // At the COPY menu 3 is refused with the one beep, then 2 starts the group copy, which asks for
  // GRP numbers.
  CdRun run(wf, std::string(kToCopyMenu) + "32");
  run.go();
  EXPECT_EQ(run.s.beeps(), 1);
  EXPECT_TRUE(run.seen("Source: FAMILY.PED 10         Target: B:\\TGT.PED 10"));
  EXPECT_TRUE(run.seen("        FAMILY.ADR 2                  B:\\TGT.ADR 9"));
  EXPECT_TRUE(run.s.screen_has("    Enter the FIRST GRP record number in the vector"));
}

// ------------------------------------------------------------ range
TEST(RangeSelection, ChecksInOrder) {
  WorkFolder wf;
  write_db(wf, "", "FAMILY", numbered_db(250, 0, 0));
  write_db(wf, "B", "TGT", numbered_db(0, 0, 0));
  struct Case {
    const char* keys;
    const char* message;
  };
  // The cases pin the order of the checks on the high end. 10 to -3 reports the negative number,
  // not that it is below the low one. 10 to 300 is 291 records and reports the size of the range,
  // although 300 is also above the count; 10 to 251 is 242 records, passes the size check and then
  // fails on the count of 250. `-99999` has no Enter because its sixth character ends the entry.
  const Case cases[] = {
      {"251{ENTER}", "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 250"},
      {"0{ENTER}", "***** ZERO or NEGATIVE NUMBER INVALID"},
      {"ABC{ENTER}", "***** ZERO or NEGATIVE NUMBER INVALID"},
      {"10{ENTER}5{ENTER}", "***** MUST BE GREATER THAN OR EQUAL TO LOW NUMBER"},
      {"10{ENTER}300{ENTER}", "***** CANNOT PRINT MORE THAN 250 RECORDS"},
      {"10{ENTER}251{ENTER}", "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 250"},
      {"10{ENTER}-3{ENTER}", "***** ZERO or NEGATIVE NUMBER INVALID"},
      // Numbers beyond the 16-bit range count as too high (or negative).
      {"99999{ENTER}", "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 250"},
      {"-99999", "***** ZERO or NEGATIVE NUMBER INVALID"},
      {"10{ENTER}99999{ENTER}", "***** CANNOT PRINT MORE THAN 250 RECORDS"},
  };
  for (const Case& c : cases) {
    CdRun run(wf, std::string(kToCopyMenu) + "12" + c.keys);
    run.go();
    EXPECT_TRUE(run.s.screen_has("    You may select up to 250 records at one time.")) << c.keys;
    EXPECT_TRUE(run.s.screen_has(c.message)) << c.keys << "\n" << run.s.screen_text();
    EXPECT_EQ(run.s.beeps(), 1) << c.keys;
    // The low end is asked again with its instruction line; the high end alone.
    const std::string last = run.s.trimmed_row(run.s.console.screen().row());
    // A script with at most one `{` stopped at the low number: the first and last positions are
    // then equal, and both are npos for `-99999`. Two Enters mean the high number was refused. A
    // new case must keep to this pattern.
    const bool low = std::string(c.keys).find('{') == std::string(c.keys).rfind('{');
    EXPECT_NE(last.find(low ? "Enter the lowest number" : "Enter the highest number"), std::string::npos) << c.keys;
  }
}

// ------------------------------------------------------------ vector
TEST_F(Dialog, VectorEdits) {
  struct Case {
    const char* keys;   // after the FIRST prompt
    const char* shown;  // the vector as shown last
  };
  // Esc ends the entry and opens the vector menu, where 2 deletes and 3 sorts. Deleting 7 from 7,
  // 3, 7 takes out the first match and leaves 3, 7; deleting 4 from 1, 2 changes nothing.
  const Case cases[] = {
      {"7{ENTER}3{ENTER}7{ENTER}{ESC}27{ENTER}{ESC}", " 3  7"},
      {"9{ENTER}2{ENTER}5{ENTER}{ESC}3", " 2  5  9"},
      {"1{ENTER}2{ENTER}{ESC}24{ENTER}", " 1  2"},
      {"4{ENTER}{ESC}N", " 4"},  // N at the clear confirmation keeps the vector
  };
  for (const Case& c : cases) {
    CdRun run(wf, std::string(kToCopyMenu) + "13" + c.keys);
    run.go();
    std::string last;
    // The whole row must match, so a leftover number fails the case; `last` stays empty if no row
    // does.
    for (int r = 1; r <= 25; ++r)
      if (run.s.trimmed_row(r) == c.shown) last = c.shown;
    EXPECT_EQ(last, c.shown) << c.keys << "\n" << run.s.screen_text();
  }
}

TEST_F(Dialog, VectorRefusesZeroAndNumbersAboveTheCount) {
  CdRun run(wf, std::string(kToCopyMenu) +
                    "13"
                    "0{ENTER}11{ENTER}99999{ENTER}");
  run.go();
  // The 0 beeps as well, but without the message about the count.
  EXPECT_EQ(run.s.beeps(), 3);
  // The message for 11 and for 99999.
  const std::string screen = run.s.screen_text();
  const std::string message = "    Number to high, cannot exceed 10";
  // Differing first and last positions mean the message stands on the screen at least twice. If it
  // were missing, both would be npos and the check would fail too.
  EXPECT_NE(screen.find(message), screen.rfind(message));
  EXPECT_TRUE(run.s.screen_has("    Number to high, cannot exceed 10"));
  EXPECT_TRUE(run.s.screen_has("    CD VECTOR COPY ROUTINE:"));
}

TEST_F(Dialog, EmptiedVectorBeginsAnEmptyRun) {
  // 5 is entered and then deleted through menu choice 2, so choice 4 begins with nothing selected.
  // Its Enter confirms the question and S starts the run, which must leave the target's records
  // and counts as they were.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "13"
                    "5{ENTER}{ESC}"
                    "25{ENTER}{ESC}"
                    "4{ENTER}"
                    "S{ENTER}");
  run.go();
  EXPECT_TRUE(run.seen("    Are you sure? (Press <Enter> for Yes, N for No)"));
  EXPECT_TRUE(run.s.screen_has("Target: B:\\TGT.PED 10"));
  EXPECT_EQ(records_of(wf, "B/TGT.PED", kPedigreeRecordLength).size(), 10u);
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 10", " 8", " 9"}));
}

TEST_F(Dialog, EmptyVectorAtDeleteOrSortStartsOver) {
  for (const char* k : {"2", "3"}) {
    CdRun run(wf, std::string(kToCopyMenu) +
                      "13"
                      "5{ENTER}{ESC}"
                      "25{ENTER}{ESC}" +
                      k + "{ENTER}");
    run.go();
    // The two messages differ only in the capital P, so the key decides which one to expect.
    EXPECT_TRUE(run.seen(*k == '2' ? "    Vector empty, Press <Enter>" : "    Vector empty, press <Enter>")) << k;
    EXPECT_TRUE(run.s.screen_has("    Enter the FIRST PED record number in the vector")) << k;
  }
}

TEST_F(Dialog, VectorHoldsFiveHundredEntries) {
  std::string keys = std::string(kToCopyMenu) + "13";
  // The source has just 10 persons, so the vector is filled by repeating number 1: duplicates are
  // accepted and count as entries. The Enter added after the loop answers the message.
  for (int i = 0; i < 501; ++i) keys += "1{ENTER}";
  keys += "{ENTER}";
  CdRun run(wf, keys);
  run.go();
  EXPECT_TRUE(run.seen("    ***** VECTOR FULL, CANNOT HOLD MORE THAN 500 RECORDS, Press <Enter>"));
  EXPECT_EQ(run.s.beeps(), 1);
  EXPECT_TRUE(run.s.screen_has("    4.......To BEGIN using vector"));
}

// ------------------------------------------------------------ record list
TEST_F(Dialog, LoadedRecordListIsChoiceFourAndCopiesItsPersons) {
  // The list is a row of 16-bit numbers and a zero ends it: 9 and 2 are copied, the 5 behind the
  // zero is not, and the target grows from 10 to 12 persons.
  wf.write("FAMILY.ARR", int16_bytes(9) + int16_bytes(2) + int16_bytes(0) + int16_bytes(5));
  // L answers the question about the list, which comes before the main menu. After the path, 1
  // picks the linked copy, 4 the list and S starts it.
  CdRun run(wf, std::string("L") + kToCopyMenu + "14S");
  run.go();
  EXPECT_TRUE(run.seen("Press L to load FAMILY.ARR, D to delete it, <Esc> to Ignore it"));
  EXPECT_TRUE(run.seen("4.......Select records from the current ARRAY"));
  const auto persons = records_of(wf, "B/TGT.PED", kPedigreeRecordLength);
  ASSERT_EQ(persons.size(), 12u);
  // Copies are appended in list order, not sorted: 9 lands at index 10 and 2 at index 11.
  EXPECT_EQ(PedigreeRecord::from_bytes(persons[10]).given_name.substr(0, 6), "GIVEN9");
  EXPECT_EQ(PedigreeRecord::from_bytes(persons[11]).given_name.substr(0, 6), "GIVEN2");
}

TEST_F(Dialog, WithoutARecordListChoiceFourBeeps) {
  CdRun run(wf, std::string(kToCopyMenu) + "14");
  run.go();
  EXPECT_FALSE(run.seen("4.......Select records from the current ARRAY"));
  EXPECT_EQ(run.s.beeps(), 1);
}

TEST_F(Dialog, RecordListEntryAboveTheCountStopsWithTheBadRecordMessage) {
  // 3 is valid and 40 is above the count of 10. The bad entry is met during the copy, so person 3
  // is already written and stays in the file, giving 11 records.
  wf.write("FAMILY.ARR", int16_bytes(3) + int16_bytes(40));
  CdRun run(wf, std::string("L") + kToCopyMenu + "14S{ENTER}");
  run.go();
  EXPECT_TRUE(run.seen("***** Trying to load bad record number (0 or too big). Re-check your pointers."));
  EXPECT_TRUE(run.s.screen_has("Convert Database Module Main Menu:"));
  EXPECT_EQ(records_of(wf, "B/TGT.PED", kPedigreeRecordLength).size(), 11u);
}

}  // namespace
}  // namespace gnx::convert::copytest
