// The database check: one of each problem found (and none on the sample
// family), the repair's three changes and nothing else, the date rule and
// the counts of the info file.
#include <gtest/gtest.h>

#include <functional>

#include "dbfiles/blank_records.h"
#include "dbfiles/text_record.h"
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
  EXPECT_EQ(findings.at(16).kind, RecordKind::kGroup);
  EXPECT_EQ(findings.at(16).record, 5);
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
// nowhere and zeroes links past the counts to no record (of pedigree, group,
// address and text records); every other byte of the database stays as it
// was, and the rest stays listed.
TEST(DatabaseCheck, RepairMakesOnlyTheThreeFixes) {
  WorkFolder wf;
  test::write_check_fixture(wf);
  const auto ped = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  const auto grp = test::read_records<GroupRecord>(wf, "FAMILY.GRP");
  const std::string adr = wf.read("FAMILY.ADR"), txt = wf.read("FAMILY.TXT"), dbi = wf.read("FAMILY.DBI");
  constexpr std::size_t kAddress = AddressRecord::kLength, kText = TextRecord::kLength;
  Session s(wf.path(), "");
  CheckedDatabase db = read(s);
  const RepairResult r = repair_database(db);
  EXPECT_EQ(r.done, test::check_fixture_repairs());
  EXPECT_EQ(r.persons, (std::set<int>{4, 17}));
  EXPECT_EQ(r.groups, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(r.addresses, std::set<int>{3});
  EXPECT_EQ(r.texts, std::set<int>{2});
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
  // Of address 3 and text 2 only the person link (two bytes) is now 0.
  std::string want_adr = adr, want_txt = txt;
  want_adr.replace(2 * kAddress + 225, 2, std::string(2, '\0'));
  want_txt.replace(kText + TextRecord::kPedigreeRefOffset, 2, std::string(2, '\0'));
  EXPECT_EQ(wf.read("FAMILY.ADR"), want_adr);
  EXPECT_EQ(wf.read("FAMILY.TXT"), want_txt);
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
  {
    // A new database: nothing counted and no files made yet.
    WorkFolder fresh(true);
    for (const char* f : {"FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR", "FAMILY.TXT"}) std::filesystem::remove(fresh / f);
    for (int line : {18, 19, 20}) fresh.set_line("FAMILY.DBI", line, " 0");
    Session s(fresh.path(), "");
    EXPECT_EQ(texts(check_database(read(s))), std::vector<std::string>{});
  }
}

// Files damaged on the way: cut short, padded with fill past the count, a
// count line that is no number. Each case on the sample family, with the
// lines it gives (and no others).
TEST(DatabaseCheck, DamagedFiles) {
  constexpr std::size_t kPed = PedigreeRecord::kLength;
  const auto blank = [](char fill) { return std::string(kPed, fill); };
  struct Case {
    const char* what;
    std::function<void(const WorkFolder&)> damage;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"text file cut short",
       [](const WorkFolder& wf) { wf.write("FAMILY.TXT", wf.read("FAMILY.TXT").substr(0, 1000)); },
       {"Text 2: incomplete record at the end of FAMILY.TXT (499 of 501 bytes)."}},
      {"pedigree file cut short",
       [](const WorkFolder& wf) { wf.write("FAMILY.PED", wf.read("FAMILY.PED") + std::string(100, 'P')); },
       {"Pedigree 41: incomplete record at the end of FAMILY.PED (100 of " + std::to_string(kPed) + " bytes)."}},
      {"pedigree file padded with fill past the count",
       [&](const WorkFolder& wf) {
         const std::string padding = blank('\0') + blank(' ') + blank('.') +
                                     blank_person('.').to_bytes() + blank_person(' ').to_bytes();
         wf.write("FAMILY.PED", wf.read("FAMILY.PED") + padding);
       },
       {}},
      {"data past the count between fill",
       [&](const WorkFolder& wf) {
         const auto ped = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
         wf.write("FAMILY.PED", wf.read("FAMILY.PED") + blank('\0') + ped[0].to_bytes() + ped[1].to_bytes() +
                                    blank('.') + ped[2].to_bytes());
       },
       {"Pedigree 42 to 43: records past the count 40.", "Pedigree 45: record past the count 40."}},
      {"count line that is no number",
       [](const WorkFolder& wf) { wf.set_line("FAMILY.DBI", 18, "abc"); },
       {"Info line 18: the count \"abc\" is not a record count (0 to 32767); 40 records are checked."}},
  };
  for (const Case& c : cases) {
    WorkFolder wf(true);
    c.damage(wf);
    Session s(wf.path(), "");
    EXPECT_EQ(texts(check_database(read(s))), c.lines) << c.what;
  }

  // A link past the count into the fill is to no record: the repair sets it
  // to 0. One to a record with data past the count stays (the count may be
  // what is wrong).
  WorkFolder wf(true);
  auto ped = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  ped.push_back(PedigreeRecord::from_bytes(blank('.')));
  ped.push_back(ped[0]);
  ped[4].father = 41;
  ped[5].mother = 42;
  test::write_records(wf, "FAMILY.PED", ped);
  Session s(wf.path(), "");
  CheckedDatabase db = read(s);
  EXPECT_EQ(texts(check_database(db)), (std::vector<std::string>{"Pedigree 5: father link 41 is past the count 40.",
                                                                  "Pedigree 6: mother link 42 is past the count 40.",
                                                                  "Pedigree 42: record past the count 40."}));
  EXPECT_EQ(repair_database(db).done, std::vector<std::string>{"Pedigree 5: father link 41 set to 0."});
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
