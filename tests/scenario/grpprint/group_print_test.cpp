// Group Print headless: one person's sheet, a range, all families, the
// notes of the text file, bad pointers, the destinations and leaving.
#include "grpprint/group_print.h"

#include <gtest/gtest.h>

#include "tests/harness/chart_fixture.h"

namespace gnx::grpprint::test {
namespace {

using namespace gnx::test;

// Drives the group print module with a scripted key string over a work folder, then checks the
// screens shown, the printed bytes and the database files. The module is built on the runtime of
// the base's session, and the run callback reaches it through this, so go() has to be called on a
// fully built object. Tests first prepare or damage the folder's files, then construct the run,
// call go(), and read the output last.
struct GpRun : ProgramRun {
  GpRun(const WorkFolder& wf, std::string_view keys)
      : ProgramRun(wf, keys, [this](Runtime&) { m.run(); }, {.skip_repeats = true, .final_screen = true}), m(*s.rt) {}
  GroupPrintModule m;
};

TEST(GroupPrint, OnePersonsSheetWithNotes) {
  WorkFolder wf(true);
  const std::string before = database_bytes(wf);
  // The sheet is asked for through the wife: a name, then her record number from the list, then
  // Enter for the printer codes. The husband must still head the sheet.
  GpRun r(wf, "1KELLER{ENTER}2{ENTER}{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("Group Print Module Main Menu:  (Current Database: FAMILY)"));
  EXPECT_TRUE(r.seen("Press <Enter> to Exit or <Esc> to Return to GP Menu "));
  const std::string out = wf.read("LPT1.PRN");
  // Searching backwards from position 0 is a prefix test. It has to be an ASSERT because the
  // substr below throws when the output is shorter than the start codes.
  ASSERT_EQ(out.rfind(kChartStartCodes + "FAMILY GROUP SHEET   Database: FAMILY   12-23-2026", 0), 0u) << out;
  const std::vector<std::string> lines = print_lines(out.substr(kChartStartCodes.size()));
  EXPECT_EQ(lines[0].substr(72), "  Page 1");
  const std::vector<std::string> in_order = {"HUSBAND       Johann Georg WEBER",
                                             "WIFE          Anna Maria KELLER",
                                             "CHILDREN",
                                             "  1   M   Karl Friedrich WEBER",
                                             "  3   M   Otto Wilhelm WEBER",
                                             "NOTES",
                                             "  The Weber family came to America in the spring of 1884,",
                                             "  church dance on the West Side."};
  // The position carries over from one label to the next, so each label must start a line below
  // the previous match. Other lines may stand between them, and one missing label makes the later
  // ones fail too.
  std::size_t at = 0;
  for (const std::string& l : in_order) {
    bool found = false;
    for (; at < lines.size() && !found; ++at) found = lines[at].rfind(l, 0) == 0;
    EXPECT_TRUE(found) << l;
  }
  for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
  EXPECT_EQ(count_of(out, "\x0c"), 1);
  EXPECT_EQ(database_bytes(wf), before);
}

TEST(GroupPrint, AllFamiliesEachCoupleOnceEachOnItsOwnPage) {
  WorkFolder wf(true);
  GpRun r(wf, "3{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  const std::string out = wf.read("LPT1.PRN");
  EXPECT_EQ(count_of(out, "FAMILY GROUP SHEET"), 14);
  EXPECT_EQ(count_of(out, "\x0c"), 14);
  EXPECT_EQ(count_of(out, "HUSBAND       Johann Georg WEBER"), 1);
  // Page numbers run on through the sheets instead of starting again at 1 for each family.
  EXPECT_NE(out.find("Page 14\r\n"), std::string::npos);
  EXPECT_EQ(out.find("Record pointers to check"), std::string::npos);
}

TEST(GroupPrint, RangeTakesEachCoupleOnceAndListsBadPointers) {
  WorkFolder wf(true);
  auto groups = read_records<GroupRecord>(wf, "FAMILY.GRP");
  // Child 4 of record 1 is reported below as link 9, since the child links begin at link 6.
  groups[0].set_child(4, 700);  // past the count
  write_records(wf, "FAMILY.GRP", groups);
  // Persons 1 and 2 are a couple: one sheet; person 3 another.
  GpRun r(wf, "21{ENTER}3{ENTER}5{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  const std::string out = wf.read("PRINTGRP.1");
  EXPECT_EQ(count_of(out, "FAMILY GROUP SHEET"), 2);
  EXPECT_NE(out.find("Record pointers to check: GRP 1 link 9 700\r\n"), std::string::npos);
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(GroupPrint, AnEmptyDatabaseHasNoFamilyToPrint) {
  WorkFolder wf;  // FAMILY with no records
  for (const char* f : {"FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR"}) wf.write(f, "");
  GpRun r(wf, "3{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("***** No family to print. Press <Enter>"));
  // The refusal comes before the printer code question, so no print file is opened either.
  EXPECT_FALSE(r.seen("Select the printer codes"));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(GroupPrint, ADatabaseOfPedigreeRecordsOnly) {
  WorkFolder wf(true);
  wf.set_line("FAMILY.DBI", 12, "4");  // file option 4: the pedigree file alone
  wf.set_line("FAMILY.DBI", 13, "Y");
  std::filesystem::remove(wf / "FAMILY.GRP");
  std::filesystem::remove(wf / "FAMILY.ADR");
  // Person 1 still gets a sheet from the pedigree file alone, with an empty WIFE heading, while
  // choice 3 finds no family without group records.
  GpRun r(wf, "11{ENTER}{ENTER}3{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("***** No family to print. Press <Enter>"));
  const std::string out = wf.read("LPT1.PRN");
  EXPECT_NE(out.find("HUSBAND       Johann Georg WEBER"), std::string::npos);
  EXPECT_NE(out.find("\r\nWIFE\r\n"), std::string::npos);
  EXPECT_EQ(out.find("Record pointers to check"), std::string::npos);
}

TEST(GroupPrint, CompressedAllowsWideLinesAndTheScreenWaits) {
  WorkFolder wf(true);
  GpRun r(wf, "11{ENTER}1{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  const std::string out = wf.read("LPT1.PRN");
  // Compressed on: the lines reach column 132; the page header keeps to 80.
  const std::vector<std::string> lines = print_lines(out.substr(out.find("FAMILY GROUP SHEET")));
  EXPECT_EQ(lines[0].size(), 80u);
  bool wide = false;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 132u) << l;
    // The limit alone would also pass for narrow output, so one HUSBAND line must fill all 132
    // columns.
    wide = wide || (l.size() == 132 && l.rfind("HUSBAND", 0) == 0);
  }
  EXPECT_TRUE(wide);

  WorkFolder ws(true);
  // The script stops at the wait for Enter, hence kScriptEnd below and no leaving keys.
  GpRun s(ws, "11{ENTER}8{ENTER}");
  EXPECT_EQ(s.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(s.s.screen_has("\nPress <Enter>"));
  EXPECT_FALSE(ws.exists("LPT1.PRN"));
}

}  // namespace
}  // namespace gnx::grpprint::test
