// The text-file dialog as Text Print runs it: the start-up selection, name,
// drive and path entry with their refusals, the trap's not-found and
// path-error cases, Esc at the name prompt, and the choice written back to
// PROGINFO.GNX on leaving.
#include <gtest/gtest.h>

#include "tests/scenario/textprint/tp_support.h"

namespace gnx::tptest {
namespace {

const std::string kMenuTitle = "Text Print Module Main Menu: (Current File: ";

std::string menu_title(const std::string& name, int count) {
  return kMenuTitle + name + ", Count = " + std::to_string(count) + " )";
}

TEST(TextPrintSelection, MissingFileNamedAndCreated) {
  WorkFolder wf;  // PROGINFO names FAMILY on the default drive; there is no FAMILY.TXT
  TpRun r(wf, "notes{ENTER}{ENTER}{ENTER}C");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_FALSE(r.seen("Former TEXTFILE Name"));
  EXPECT_TRUE(r.seen("Drive ID for NOTES is The Default Drive (Blank)"));
  EXPECT_TRUE(r.seen("NOTES.TXT not found, Press C to Create\nOR Switch Text Disks <Enter>"));
  EXPECT_TRUE(r.s.row(9).find(menu_title("NOTES.TXT", 0)) != std::string::npos) << r.s.row(9);
  EXPECT_TRUE(wf.exists("NOTES.TXT"));
  EXPECT_EQ(wf.read("NOTES.TXT"), "");
  EXPECT_EQ(r.s.beeps(), 1);
}

TEST(TextPrintSelection, NameEntryRefusals) {
  WorkFolder wf;
  wf.write("ABCDEFGH.TXT", file_of({rec(1, 1, 0, {"x"})}));
  // "????????" and Enter alone are refused; the 9th character of abcdefghi is
  // not taken as part of the name (it reaches "Entered OK?", which beeps);
  // "N" there asks for the name again.
  TpRun r(wf,
          "????????{ENTER}..{ENTER}zz{ENTER}N"
          "abcdefghi{ENTER}{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("Former TEXTFILE Name in use was:                       FAMILY"));
  EXPECT_TRUE(r.s.row(9).find(menu_title("ABCDEFGH.TXT", 1)) != std::string::npos) << r.s.row(9);
  EXPECT_EQ(r.s.beeps(), 4);  // ????????, Enter alone, "..", the 9th character
}

TEST(TextPrintSelection, DriveMenu) {
  struct Case {
    const char* keys;  // at the drive menu
    const char* file;
    long beeps;
  };
  for (const Case c : {Case{"{ENTER}X{ENTER}", "NOTES.TXT", 1}, Case{"B{ENTER}", "B:NOTES.TXT", 0},
                       Case{"QA{ENTER}", "A:NOTES.TXT", 1}, Case{"BX{ENTER}", "NOTES.TXT", 0}}) {
    WorkFolder wf;
    wf.set_line("PROGINFO.GNX", 79, "B:");  // FAMILY.TXT is not on B: either
    for (const char* f : {"NOTES.TXT", "A/NOTES.TXT", "B/NOTES.TXT"}) wf.write(f, "");
    TpRun r(wf, std::string("notes{ENTER}{ENTER}") + c.keys);
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd) << c.keys;
    EXPECT_TRUE(r.seen("Drive ID for NOTES is ?:")) << c.keys;
    EXPECT_EQ(r.m.selection.text_file_name, c.file) << c.keys;
    EXPECT_EQ(r.s.beeps(), c.beeps) << c.keys;
  }
}

TEST(TextPrintSelection, PathRefusalsThenAccepted) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 79, "B:");
  wf.set_line("PROGINFO.GNX", 85, "Y");
  wf.write("B/DATA/TEXT/NOTES.TXT", file_of({rec(1, 1, 0, {"x"}), rec(2, 1, 0, {"y"})}));
  TpRun r(wf,
          "notes{ENTER}{ENTER}B{ENTER}"
          "DATA\\{ENTER}\\DATA{ENTER}\\D.T\\{ENTER}\\A B\\{ENTER}\\DATA\\TEXT\\{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("Note: If you want to change the Path, the Sub-directory must already exist."));
  EXPECT_TRUE(r.seen("Enter a Path Name, Starting and Ending with `\\' (or Press <Enter> for None)"));
  EXPECT_EQ(r.s.beeps(), 4);
  EXPECT_EQ(r.m.selection.text_file_name, "B:\\DATA\\TEXT\\NOTES.TXT");
  EXPECT_EQ(r.m.selection.record_count, 2);
}

TEST(TextPrintSelection, PathWithoutTextDriveForcesASecondDriveChoiceAndIsRemembered) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 85, "Y");
  wf.set_line("PROGINFO.GNX", 40, "12");
  wf.write("B/DATA/NOTES.TXT", file_of({rec(1, 1, 0, {"x"})}));
  const std::vector<std::string> before = wf.lines("PROGINFO.GNX");
  TpRun r(wf,
          "notes{ENTER}{ENTER}{ENTER}"  // name, default drive
          "\\DATA\\{ENTER}"             // a path needs an explicit drive
          "{ENTER}B{ENTER}"             // the message, then the drive menu again
          "\\DATA\\{ENTER}"             // the path again: accepted
          "{ESC}{ENTER}");              // leave
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("To Have a Path,\nTEXT DRIVE ID MUST BE EXPLICITLY SPECIFIED, Press <Enter>"));
  EXPECT_EQ(r.m.selection.text_file_name, "B:\\DATA\\NOTES.TXT");
  const std::vector<std::string> after = wf.lines("PROGINFO.GNX");
  ASSERT_EQ(after.size(), 120u);
  for (size_t i = 0; i < after.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    if (line == 40)
      EXPECT_EQ(after[i], " 1");
    else if (line == 78)
      EXPECT_EQ(after[i], "NOTES");
    else if (line == 79)
      EXPECT_EQ(after[i], "B:");
    else if (line == 83)
      EXPECT_EQ(after[i], "\\DATA\\");
    else
      EXPECT_EQ(after[i], before[i]) << "line " << line;
  }
}

TEST(TextPrintSelection, RememberedPathThatIsGoneIsDropped) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 79, "B:");
  wf.set_line("PROGINFO.GNX", 83, "\\GONE\\");
  wf.set_line("PROGINFO.GNX", 40, "3");
  wf.write("B/FAMILY.TXT", file_of({rec(1, 1, 0, {"x"})}));
  TpRun r(wf, "{ESC}{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("PATH ERROR, CHECK SUB-DIRECTORY NAME, PATH IGNORED"));
  EXPECT_TRUE(r.seen(menu_title("B:FAMILY.TXT", 1)));
  const std::vector<std::string> after = wf.lines("PROGINFO.GNX");
  EXPECT_EQ(after[82], "");
  EXPECT_EQ(after[77], "FAMILY");
  EXPECT_EQ(after[78], "B:");
  EXPECT_EQ(after[39], " 3");
}

TEST(TextPrintSelection, PathErrorAtOpeningAsksAgain) {
  WorkFolder wf;
  wf.set_line("PROGINFO.GNX", 79, "B:");
  wf.set_line("PROGINFO.GNX", 85, "Y");
  // \NOPE\ passes the path rules but does not exist: the file is "not found";
  // C then fails to open it with the path error, and the dialog runs again.
  TpRun r(wf,
          "notes{ENTER}{ENTER}B{ENTER}\\NOPE\\{ENTER}C"
          "notes{ENTER}{ENTER}B{ENTER}{ENTER}C");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("B:\\NOPE\\NOTES.TXT not found, Press C to Create"));
  EXPECT_TRUE(r.seen("PATH ERROR, CHECK SUB-DIRECTORY NAME"));
  EXPECT_TRUE(r.s.row(9).find(menu_title("B:NOTES.TXT", 0)) != std::string::npos) << r.s.row(9);
  EXPECT_TRUE(wf.exists("B/NOTES.TXT"));
  EXPECT_EQ(r.m.selection.text_path(), "");
}

TEST(TextPrintSelection, EscAtTheNameEntry) {
  struct Case {
    const char* keys;
    Outcome::How how;
    const char* file;  // in use afterwards
  };
  // The first name entry after start-up leaves for the modules menu on Esc; a
  // later one returns to the main menu with the old file still open.
  for (const Case c : {Case{"C{ESC}", Outcome::kChained, "FAMILY.TXT"},
                       Case{"Cother{ENTER}{ENTER}{ENTER}C{ESC}1", Outcome::kScriptEnd, "OTHER.TXT"}}) {
    WorkFolder wf;
    wf.write("FAMILY.TXT", file_of({rec(1, 1, 0, {"Family text"})}));
    wf.write("OTHER.TXT", file_of({rec(1, 1, 0, {"Other text"})}));
    const std::string proginfo = wf.read("PROGINFO.GNX");
    TpRun r(wf, c.keys);
    EXPECT_EQ(r.go().how, c.how) << c.keys;
    EXPECT_EQ(r.m.selection.text_file_name, c.file) << c.keys;
    if (c.how == Outcome::kChained) {
      EXPECT_EQ(wf.read("PROGINFO.GNX"), proginfo);  // not rewritten
    } else {
      EXPECT_TRUE(r.seen("Former TEXTFILE Name in use was:                       OTHER"));
      EXPECT_TRUE(r.s.screen_has("Other text"));  // the DISPLAY report reads the open file
    }
  }
}

TEST(TextPrintSelection, EscAfterAMissingFileLeaves) {
  WorkFolder wf;
  const std::string proginfo = wf.read("PROGINFO.GNX");
  // The file is missing: Esc at the not-found prompt runs the dialog again as
  // at start-up, and Esc there starts the modules menu.
  TpRun r(wf, "notes{ENTER}{ENTER}{ENTER}{ESC}{ESC}");
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("PROGINFO.GNX"), proginfo);
  EXPECT_FALSE(wf.exists("NOTES.TXT"));
}

}  // namespace
}  // namespace gnx::tptest
