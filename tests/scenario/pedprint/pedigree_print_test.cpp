// Pedigree Print headless: the menu, the person question by number and by
// name, one chart, continuation charts, a range, the picture files, every
// destination of the printer code selection screen, and leaving.
#include "pedprint/pedigree_print.h"

#include <gtest/gtest.h>

#include "charts/pedigree.h"
#include "dbfiles/database.h"
#include "tests/harness/chart_fixture.h"

namespace gnx::pedprint::test {
namespace {

using namespace gnx::test;

// Runs the pedigree print module from scripted keys and compares what it prints with pages built
// directly from the chart library. The expected pages come from the same sample files but bypass
// the menus, so a mismatch points at the choice of person, the page numbers, the codes or the
// destination rather than at the chart layout, which both sides share. As the run callback uses
// the module through this, go() must follow construction, and output files are read after it.
struct PpRun : ProgramRun {
  PpRun(const WorkFolder& wf, std::string_view keys)
      : ProgramRun(wf, keys, [this](Runtime&) { m.run(); }, {.skip_repeats = true, .final_screen = true}), m(*s.rt) {}
  PedigreePrintModule m;
};

// The chart pages of `root` (with continuation charts) as the sample gives them.
std::string expected_charts(const WorkFolder& wf, int root, bool continuation, int first_page = 1) {
  std::vector<PedigreeRecord> persons = read_records<PedigreeRecord>(wf, "FAMILY.PED");
  std::vector<GroupRecord> groups = read_records<GroupRecord>(wf, "FAMILY.GRP");
  charts::Source src;
  src.person_count = static_cast<int>(persons.size());
  src.group_count = static_cast<int>(groups.size());
  // Record numbers count from 1 and the vectors from 0. Both readers hold references to the local
  // vectors, so the source must not outlive this function.
  src.read_person = [&](int n) { return persons[static_cast<std::size_t>(n - 1)]; };
  src.read_group = [&](int n) { return groups[static_cast<std::size_t>(n - 1)]; };
  // Bad pointers found here are not added to the result, so the helper fits sound data; a test
  // with a damaged pointer has to check the list itself.
  charts::BadPointers bad;
  charts::Records r(src, bad);
  charts::ChartPlanner planner(r, continuation);
  planner.start(root);
  std::string out;
  // The page is raised before use, so it starts one lower: first_page 3 gives 2 here and prints as
  // 3.
  int page = first_page - 1;
  while (auto c = planner.next()) out += crlf(charts::chart_page(*c, "FAMILY", kTestToday, ++page)) + "\x0c";
  return out;
}

TEST(PedigreePrint, MenuAndLeaving) {
  WorkFolder wf(true);
  PpRun r(wf, kChartLeave);
  const Outcome o = r.go();
  EXPECT_EQ(o.how, Outcome::kChained);
  EXPECT_EQ(o.next, "GNXMMENU");
  EXPECT_TRUE(r.seen("******** PP ********"));
  EXPECT_TRUE(r.seen("Pedigree Print Module Main Menu:  (Current Database: FAMILY)"));
  EXPECT_TRUE(r.seen("1.......To PRINT the PEDIGREE CHART of a person"));
  EXPECT_TRUE(r.seen("Esc.....Exit Back to GNX Modules Menu"));
  EXPECT_TRUE(r.seen("Press <Enter> to Exit or <Esc> to Return to PP Menu "));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));  // nothing printed: no codes sent
}

TEST(PedigreePrint, OneChartByNumberAndByName) {
  // Three ways to reach person 30: the number itself, a full name in lower case, and the start of
  // a name whose list has to be paged down first.
  for (const char* who : {"30{ENTER}", "weber, thomas{ENTER}30{ENTER}", "WEB{ENTER}{PGDN}30{ENTER}"}) {
    SCOPED_TRACE(who);
    WorkFolder wf(true);
    const std::string before = database_bytes(wf);
    PpRun r(wf, std::string("1") + who + "{ENTER}" + kChartLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    // The start codes are expected again after the last page as well as before the first.
    EXPECT_EQ(wf.read("LPT1.PRN"), kChartStartCodes + expected_charts(wf, 30, false) + kChartStartCodes);
    EXPECT_EQ(database_bytes(wf), before);  // only read
  }
}

TEST(PedigreePrint, TheChooserListsPagesAndRefusesBadNumbers) {
  WorkFolder wf(true);
  // A refused answer leaves the question open, so the script simply goes on typing. Person 5
  // exists, since the highest number is 40, but is refused because the list for W does not hold
  // it. The first Esc leaves the list and the second the person question.
  PpRun r(wf,
          "1"
          "0{ENTER}"
          "99{ENTER}"
          "ZZZ{ENTER}"
          "W{ENTER}{PGDN}{PGUP}5{ENTER}{ESC}"
          "{ESC}" +
              std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("***** ZERO OR NEGATIVE NUMBER INVALID"));
  EXPECT_TRUE(r.seen("***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS 40"));
  EXPECT_TRUE(r.seen("***** No person found by the name ZZZ"));
  EXPECT_TRUE(r.seen("Persons found for W: 11"));
  EXPECT_TRUE(r.seen("    30  WEBER, Thomas Frederick                03-02-1941"));
  EXPECT_TRUE(r.seen("***** Type one of the record numbers listed"));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(PedigreePrint, ContinuationChartsAndRange) {
  WorkFolder wf(true);
  // Person 20 (Frederick) has four generations above him only through 9 and
  // 12: chart 1 of person 30 has no continuation; person 40 has no parents.
  PpRun r(wf,
          "230{ENTER}{ENTER}"
          "31{ENTER}3{ENTER}{ENTER}" +
              std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  const std::string printed = wf.read("LPT1.PRN");
  // Each person of the range gets one chart without continuation, and the page numbers run on from
  // 1 to 3. The second job starts again at page 1, with a single set of codes between the two
  // jobs.
  const std::string range =
      expected_charts(wf, 1, false, 1) + expected_charts(wf, 2, false, 2) + expected_charts(wf, 3, false, 3);
  EXPECT_EQ(printed, kChartStartCodes + expected_charts(wf, 30, true) + kChartStartCodes + range + kChartStartCodes);
}

TEST(PedigreePrint, DestinationsFileLpt2AndScreen) {
  struct Case {
    const char* name;
    const char* switches;
    const char* file;
  } cases[] = {
      {"print file", "5", "PRINTPED.1"},
      {"second printer", "6", "LPT2.PRN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder wf(true);
    PpRun r(wf, std::string("130{ENTER}") + c.switches + "{ENTER}" + kChartLeave);
    EXPECT_EQ(r.go().how, Outcome::kChained);
    EXPECT_TRUE(r.seen("5.......On/off switch to print to a file called PRINTPED.n"));
    const std::string out = wf.read(c.file);
    EXPECT_NE(out.find("PEDIGREE CHART"), std::string::npos) << out.size();
    EXPECT_EQ(count_of(out, "\x0c"), 1);
    EXPECT_FALSE(wf.exists("LPT1.PRN") && std::string(c.file) != "LPT1.PRN");
  }
  // A second run to a file takes the next number.
  WorkFolder wf(true);
  // The 5 is typed once: the file switch stays on for the second chart, which goes to PRINTPED.2.
  PpRun r(wf, std::string("130{ENTER}5{ENTER}") + "130{ENTER}{ENTER}" + kChartLeave);
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(wf.exists("PRINTPED.1"));
  EXPECT_TRUE(wf.exists("PRINTPED.2"));

  // To the screen: the chart, then the wait for Enter before the menu.
  WorkFolder ws(true);
  PpRun s(ws, std::string("130{ENTER}8{ENTER}"));
  // The keys run out at the wait for Enter, so the run ends there and not by leaving the program.
  EXPECT_EQ(s.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(s.s.screen_has("\nPress <Enter>"));
  EXPECT_TRUE(s.s.screen_has("d. 04-02-1945 Dulut")) << s.s.screen_text();
  EXPECT_FALSE(ws.exists("LPT1.PRN"));
}

TEST(PedigreePrint, PictureFilesTakeTheNextFreeNumbers) {
  WorkFolder wf(true);
  // Number 1 is taken beforehand, so the two pictures must become PED2 and PED3 and the old file
  // must keep its content.
  wf.write("PED1.SVG", "kept");
  PpRun r(wf,
          "430{ENTER}Y"
          "{ENTER}"
          "420{ENTER}{ENTER}{ENTER}" +
              std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("PED1.SVG"), "kept");
  const std::string svg = wf.read("PED2.SVG");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("Thomas Frederick WEBER"), std::string::npos);
  EXPECT_NE(svg.find("Ingrid Sofia BERG"), std::string::npos);
  EXPECT_NE(wf.read("PED3.SVG").find("1. Frederick Karl WEBER"), std::string::npos);
  EXPECT_FALSE(wf.exists("PED4.SVG"));
  EXPECT_TRUE(r.seen("Picture files written: 1"));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

TEST(PedigreePrint, BadPointersAreListedAtTheEnd) {
  WorkFolder wf(true);
  auto persons = read_records<PedigreeRecord>(wf, "FAMILY.PED");
  // Index 29 is record 30, the person whose chart is printed, so the run is sure to meet the
  // pointer.
  persons[29].mother = 500;  // past the count
  write_records(wf, "FAMILY.PED", persons);
  PpRun r(wf, "130{ENTER}{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  const std::string out = wf.read("LPT1.PRN");
  // The form feeds on both sides show that the list stands on a page of its own after the chart.
  EXPECT_NE(out.find("\x0cRecord pointers to check: PED 30 mother 500\r\n\x0c"), std::string::npos);
}

}  // namespace
}  // namespace gnx::pedprint::test
