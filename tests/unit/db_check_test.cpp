// The database check: one of each problem found (and none on the sample
// family), the repair's three changes and nothing else, the date rule and
// the counts of the info file.
#include <gtest/gtest.h>

#include "framework/db_check.h"
#include "tests/harness/check_fixture.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"

namespace gnx {
namespace {

using test::Session;
using test::WorkFolder;

std::vector<std::string> texts(const std::vector<CheckFinding>& findings) {
  std::vector<std::string> out;
  for (const CheckFinding& f : findings) out.push_back(f.text);
  return out;
}

CheckedDatabase read(Session& s) { return read_for_check(*s.rt, "FAMILY.DBI", ProgramDefaults{}); }

TEST(DatabaseCheck, FindsOneOfEachProblem) {
  WorkFolder wf;
  test::write_check_fixture(wf);
  Session s(wf.path(), "");
  const std::vector<CheckFinding> findings = check_database(read(s));
  EXPECT_EQ(texts(findings), test::check_fixture_findings());
  // Each line is filed under the record it begins with.
  EXPECT_EQ(findings.front().kind, RecordKind::kPedigree);
  EXPECT_EQ(findings.front().record, 4);
  EXPECT_EQ(findings.at(14).kind, RecordKind::kGroup);
  EXPECT_EQ(findings.at(14).record, 5);
  EXPECT_EQ(findings.back().kind, RecordKind::kText);
}

TEST(DatabaseCheck, SampleFamilyHasNoFindings) {
  WorkFolder wf(true);
  Session s(wf.path(), "");
  const CheckedDatabase db = read(s);
  EXPECT_EQ(db.persons.size(), 40u);
  EXPECT_TRUE(db.text_file);
  EXPECT_EQ(texts(check_database(db)), std::vector<std::string>{});
  EXPECT_EQ(check_report("FAMILY", "12-23-2026", {}),
            (std::vector<std::string>{"Database check of FAMILY, 12-23-2026", "", "No problems found."}));
}

// The repair adds the missing side of a spouse link, lists a child listed
// nowhere and zeroes links past the counts and the files; every other byte
// of the database stays as it was, and the rest stays listed.
TEST(DatabaseCheck, RepairMakesOnlyTheThreeFixes) {
  WorkFolder wf;
  test::write_check_fixture(wf);
  const auto ped = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  const auto grp = test::read_records<GroupRecord>(wf, "FAMILY.GRP");
  const std::string adr = wf.read("FAMILY.ADR"), txt = wf.read("FAMILY.TXT"), dbi = wf.read("FAMILY.DBI");
  Session s(wf.path(), "");
  CheckedDatabase db = read(s);
  const RepairResult r = repair_database(db);
  EXPECT_EQ(r.done, test::check_fixture_repairs());
  EXPECT_EQ(r.persons, (std::set<int>{4, 17}));
  EXPECT_EQ(r.groups, (std::set<int>{2, 3, 4}));
  write_repairs(*s.rt, "FAMILY.DBI", db, r);

  const auto ped2 = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  const auto grp2 = test::read_records<GroupRecord>(wf, "FAMILY.GRP");
  ASSERT_EQ(ped2.size(), ped.size());
  ASSERT_EQ(grp2.size(), grp.size());
  for (std::size_t i = 0; i < ped.size(); ++i) {
    PedigreeRecord want = ped[i];
    if (i + 1 == 4) want.father = 0;
    if (i + 1 == 17) want.spouse_1 = 16;
    EXPECT_EQ(ped2[i], want) << "pedigree " << i + 1;
  }
  for (std::size_t i = 0; i < grp.size(); ++i) {
    GroupRecord want = grp[i];
    if (i + 1 == 2) {  // 50 and 51 taken out, 3 moved up
      want.set_child(1, 3);
      want.set_child(2, 0);
      want.set_child(3, 0);
    }
    if (i + 1 == 3) want.set_child(1, 11);
    if (i + 1 == 4) want.set_child(2, 11);
    EXPECT_EQ(grp2[i], want) << "group " << i + 1;
  }
  EXPECT_EQ(wf.read("FAMILY.ADR"), adr);
  EXPECT_EQ(wf.read("FAMILY.TXT"), txt);
  EXPECT_EQ(wf.read("FAMILY.DBI"), dbi);

  const auto left = check_database(read(s));
  EXPECT_EQ(texts(left), test::check_fixture_left());
  // A second repair finds nothing more to do.
  CheckedDatabase again = read(s);
  EXPECT_TRUE(repair_database(again).empty());
  const auto report = repair_report(r, left);
  EXPECT_EQ(report.at(1), "Repaired:");
  EXPECT_EQ(report.back(), std::to_string(left.size()) + " problems left.");
}

TEST(DatabaseCheck, CountsOfTheInfoFileAndMissingFiles) {
  WorkFolder wf(true);
  {
    // Counts past the records held, and a count that is no record count.
    wf.set_line("FAMILY.DBI", 18, " 42");
    wf.set_line("FAMILY.DBI", 19, " 99999");
    Session s(wf.path(), "");
    const auto lines = texts(check_database(read(s)));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Info line 18: the count 42 is past the 40 records of FAMILY.PED.");
    EXPECT_EQ(lines[1], "Info line 19: the count 99999 is not a record count (0 to 32767); 40 records are checked.");
  }
  {
    // Fewer records counted than held: those past the count are listed
    // together, and links to them are past the count.
    wf.set_line("FAMILY.DBI", 18, " 38");
    wf.set_line("FAMILY.DBI", 19, " 40");
    Session s(wf.path(), "");
    const auto lines = texts(check_database(read(s)));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Pedigree 39 to 40: records past the count 38."), lines.end());
  }
  {
    std::filesystem::remove(wf / "FAMILY.GRP");
    Session s(wf.path(), "");
    try {
      read(s);
      ADD_FAILURE() << "no error";
    } catch (const CheckError& e) {
      EXPECT_STREQ(e.what(), "FAMILY.GRP: not found");
    }
  }
}

TEST(DatabaseCheck, DatesValidInTheirFormat) {
  struct Case {
    const char* date;
    const char* code;
    bool valid;
  };
  for (const Case& c : {
           Case{"12-01-1860", "1", true},  Case{"02-29-1904", "1", true},  Case{"02-29-1900", "1", false},
           Case{"02/23/1984", "1", false}, Case{"13-05-1900", "1", false}, Case{"..-..-1984", "1", true},
           Case{"MM-DD-YYYY", "1", true},  Case{"          ", "1", true},  Case{"04-31-YYYY", "1", false},
           Case{"02-29-....", "1", true},  Case{"1-1-1900  ", "1", false}, Case{"23/04/1984", "2", true},
           Case{"23-04-1984", "2", false}, Case{"23apr1984 ", "3", true},  Case{"23aPR1984 ", "3", false},
           Case{"DDMMM1984 ", "3", true},  Case{"23APR1984x", "3", false}, Case{"19840203  ", "4", true},
           Case{"1984MMDD  ", "4", true},  Case{"19840230  ", "4", false}, Case{"12-01-1860", "5", false},
           Case{"12-00-1860", "1", false}, Case{"03 14 1862", "1", true},  Case{"14 03 1862", "2", true},
           Case{"03-14/1862", "1", false},
       })
    EXPECT_EQ(date_valid_in_format(c.date, c.code), c.valid) << c.date << " in " << c.code;
  // A field of zero bytes (a record written without its dates) is no date.
  EXPECT_FALSE(date_valid_in_format(std::string(10, '\0'), "1"));
}

}  // namespace
}  // namespace gnx
