// Descendant Print headless: the chart of one person, the number of
// generations, wrapping of long lines, the destinations and leaving.
#include "desprint/descendant_print.h"

#include <gtest/gtest.h>

#include "tests/harness/chart_fixture.h"

namespace gnx::desprint::test {
namespace {

using namespace gnx::test;

struct DpRun : ProgramRun {
  // The lambda captures this before m is built, so it must not be called during construction; the
  // tests start the run with go(). m comes after the base because it needs the runtime of the
  // session s, and being bound to it already, it lets the lambda ignore its argument.
  DpRun(const WorkFolder& wf, std::string_view keys)
      : ProgramRun(wf, keys, [this](Runtime&) { m.run(); }, {.skip_repeats = true, .final_screen = true}), m(*s.rt) {}
  DescendantPrintModule m;
};

TEST(DescendantPrint, ChartOfOnePersonWithTheDefaultGenerations) {
  WorkFolder wf(true);
  const std::string before = database_bytes(wf);
  // The first 1 is the menu choice, the second with Enter the person; the next Enter takes the
  // default of 4 generations and the last one the printer.
  DpRun r(wf, "11{ENTER}{ENTER}{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("Descendant Print Module Main Menu:  (Current Database: FAMILY)"));
  EXPECT_TRUE(r.seen("Number of generations (1 to 20, <Enter> = 4, or <Esc>)"));
  EXPECT_TRUE(r.seen("Press <Enter> to Exit or <Esc> to Return to DP Menu "));
  const std::string out = wf.read("LPT1.PRN");
  const std::vector<std::string> lines = print_lines(out.substr(kChartStartCodes.size()));
  EXPECT_EQ(lines[0].rfind("DESCENDANTS OF Johann Georg WEBER", 0), 0u);
  EXPECT_EQ(lines[2], "1 Johann Georg WEBER (1862-1931)");
  EXPECT_EQ(lines[3], "+ Anna Maria KELLER, m. 05-20-1888");  // the sample keeps marriages in date_md
  EXPECT_EQ(lines[4], "  1.1 Karl Friedrich WEBER (1889-1962)");
  EXPECT_NE(out.find("\r\n      1.1.1.4 Laura Margaret WEBER (b. 1951)\r\n"), std::string::npos);
  // The starting person is not counted: 3 + 4 + 7 = 14. The sample has no fourth generation,
  // though the default would allow it.
  EXPECT_NE(out.find("\r\nDescendants printed: 14\r\n  Generation 1: 3\r\n  Generation 2: 4\r\n  Generation 3: 7\r\n"),
            std::string::npos);
  EXPECT_EQ(database_bytes(wf), before);
}

TEST(DescendantPrint, GenerationsAskedAgainWhenOutOfRange) {
  WorkFolder wf(true);
  // 0 needs Enter to be refused, but 21 fills the two-digit field and is judged at once, so the 1
  // after it starts a new answer. Destination 5 then writes to PRINTDES.1.
  DpRun r(wf,
          "11{ENTER}0{ENTER}21"
          "1{ENTER}5{ENTER}" +
              std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  EXPECT_TRUE(r.seen("***** OUT OF RANGE"));
  const std::string out = wf.read("PRINTDES.1");
  EXPECT_NE(out.find("\r\nDescendants printed: 3\r\n  Generation 1: 3\r\n"), std::string::npos) << out;
  // Numbers of generation 2 start with 1.1.1, so none may appear when the limit is 1.
  EXPECT_EQ(out.find("1.1.1"), std::string::npos);
}

TEST(DescendantPrint, LongLinesWrapUnderTheirIndent) {
  WorkFolder wf(true);
  // A chain of 20 generations: the numbers grow past the page width.
  std::vector<PedigreeRecord> persons;
  std::vector<GroupRecord> groups;
  // Person 1 is the start and 2 to 21 are generations 1 to 20, the highest number allowed. Person
  // n owns group n, whose one child is n + 1; group 21 stays childless and ends the chain.
  for (int n = 1; n <= 21; ++n) {
    PedigreeRecord p;
    p.record_id = 'P';
    p.record_number = static_cast<int16_t>(n);
    p.set(&PedigreeRecord::given_name, "Firstname");
    p.set(&PedigreeRecord::middle_name, "Middlename");
    p.set(&PedigreeRecord::surname, "Longsurname");
    p.father = static_cast<int16_t>(n - 1);
    p.group_record = static_cast<int16_t>(n);
    persons.push_back(p);
    GroupRecord g;
    g.record_id = 'G';
    g.record_number = static_cast<int16_t>(n);
    g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(n));
    if (n < 21) g.set_child(1, static_cast<int16_t>(n + 1));
    groups.push_back(g);
  }
  write_records(wf, "FAMILY.PED", persons);
  write_records(wf, "FAMILY.GRP", groups);
  set_record_counts(wf, 21, 21, 0);
  DpRun r(wf, "11{ENTER}20{ENTER}" + std::string(kChartLeave));
  EXPECT_EQ(r.go().how, Outcome::kChained);
  const std::string out = wf.read("LPT1.PRN");
  const std::vector<std::string> lines = print_lines(out.substr(kChartStartCodes.size()));
  bool wrapped = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Generation 20 is the hardest case: 40 columns of indent and a number of 41 characters would
    // make 81, one too many even without the name.
    EXPECT_LE(lines[i].size(), 80u) << lines[i];
    // Generation 19: 38 columns of indent, a number of 39 characters; the
    // name goes on the next line under the same indent.
    if (lines[i] == std::string(38, ' ') + "1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1") {
      ASSERT_LT(i + 1, lines.size());
      EXPECT_EQ(lines[i + 1], std::string(38, ' ') + "Firstname Middlename LONGSURNAME");
      wrapped = true;
    }
  }
  // Without this check the test would pass even if the line of generation 19 were never found.
  EXPECT_TRUE(wrapped);
}

TEST(DescendantPrint, ToTheScreenWaitsForEnter) {
  WorkFolder wf(true);
  // Destination 8 is the screen. No leaving keys follow, so the script runs out at the prompt with
  // the end of the chart still shown.
  DpRun r(wf, "11{ENTER}{ENTER}8{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.s.screen_has("\nPress <Enter>"));
  EXPECT_TRUE(r.s.screen_has("Descendants printed: 14"));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

}  // namespace
}  // namespace gnx::desprint::test
