// The pure logic of a setup run: parameters, numbering, name split, date
// template and listing line.
#include <gtest/gtest.h>

#include <string>

#include "setup/setup_run.h"
#include "tests/scenario/setup/expected_setup.h"

namespace gnx::setup {
namespace {

// The counts are derived from the three texts first, then the file option takes away what is not
// to be written: option 2 the addresses, 3 the groups, 4 both. The person count stays as derived.
TEST(SetupParameters, FromProgramInformationLines) {
  struct Row {
    const char *l35, *l36, *l37;
    int option;
    int p, g, a, s;
    const char *generations, *you, *spouse;
  };
  // Only "1" in the third text means one child; the 7 here becomes 11. One child means ten records
  // fewer in each count, held at 0: 5 - 10 gives 0, and "abc" counts as 0 before that. You and
  // spouse follow the children, at 12 and 13 or at 2 and 3. Generations are known for the standard
  // counts only, otherwise "?".
  const Row rows[] = {
      {"25", "25", "11", 1, 25, 25, 25, 11, "4", "12", "13"},
      {"41", "0", "11", 1, 41, 41, 0, 11, "5", "12", "13"},
      {"137", "137", "11", 1, 137, 137, 137, 11, "7", "12", "13"},
      {"200", "25", "11", 1, 73, 73, 25, 11, "6", "12", "13"},  // out of range: 73
      {"200", "25", "1", 1, 63, 63, 15, 1, "6", "2", "3"},      // one child: 10 fewer
      {"-1", "138", "11", 1, 73, 73, 25, 11, "6", "12", "13"},
      {"25", "25", "1", 1, 15, 15, 15, 1, "4", "2", "3"},
      {"30", "25", "11", 1, 30, 30, 25, 11, "?", "12", "13"},  // used as given
      {"73", "25", "7", 1, 73, 73, 25, 11, "6", "12", "13"},   // child count other than 1
      {"73", "25", "11", 2, 73, 73, 0, 11, "6", "12", "13"},
      {"73", "25", "11", 3, 73, 0, 25, 11, "6", "12", "13"},
      {"73", "25", "11", 4, 73, 0, 0, 11, "6", "12", "13"},
      {"5", "5", "1", 1, 0, 0, 0, 1, "?", "2", "3"},  // never below 0
      {" 25", "abc", "1", 1, 15, 15, 0, 1, "4", "2", "3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.l35) + "/" + r.l36 + "/" + r.l37 + " option " + std::to_string(r.option));
    RunParameters p = derive_parameters(r.l35, r.l36, r.l37);
    apply_file_option(p, r.option);
    EXPECT_EQ(p.ds_person_records, r.p);
    EXPECT_EQ(p.ds_group_records, r.g);
    EXPECT_EQ(p.ds_address_records, r.a);
    EXPECT_EQ(p.ds_child_records, r.s);
    EXPECT_EQ(p.ds_generations, r.generations);
    EXPECT_EQ(p.ds_you_record, r.you);
    EXPECT_EQ(p.ds_spouse_record, r.spouse);
  }
}

TEST(SetupParameters, DateTemplate) {
  struct Row {
    const char *format, *fill, *want;
  };
  // Each result is ten characters wide, so the shorter formats end in blanks. Fill "D" gives dots
  // and "B" blanks whatever the format; other fills, including a small "d", leave the template.
  // The unknown format 9 gives the same as format 1.
  const Row rows[] = {
      {"1", "L", "MM-DD-YYYY"}, {"2", "L", "DD/MM/YYYY"}, {"3", "", "DDMMMYYYY "},  {"4", "X", "YYYYMMDD  "},
      {"4", "D", ".........."}, {"1", "B", "          "}, {"9", "L", "MM-DD-YYYY"}, {"2", "d", "DD/MM/YYYY"},
  };
  for (const Row& r : rows) EXPECT_EQ(date_template(r.format, r.fill), r.want) << r.format << "/" << r.fill;
}

// The numbering against the independent chart-number account, for every
// standard count.
TEST(SetupNumbering, MatchesTheChartNumbersForEveryStandardCount) {
  // Each pair is children, then persons. The persons are the children plus full generations of 2,
  // 4, 8 and so on: 11 + 2 + 4 + 8 = 25, and 1 + 2 + 4 + 8 = 15.
  const std::pair<int, int> counts[] = {{11, 25}, {11, 41}, {11, 73}, {11, 137}, {1, 15}, {1, 31}, {1, 63}, {1, 127}};
  for (auto [s, p] : counts) {
    expected::Case c;
    c.children = s;
    c.persons = p;
    for (int k = 1; k <= p; ++k) {
      SCOPED_TRACE("S=" + std::to_string(s) + " P=" + std::to_string(p) + " K=" + std::to_string(k));
      const PersonPlan got = plan_person(k, s, p, "U");
      const expected::Person want = expected::person(c, k);
      EXPECT_EQ(got.name_text, want.name_text);
      EXPECT_EQ(got.sex, want.sex);
      EXPECT_EQ(got.father, want.father);
      EXPECT_EQ(got.mother, want.mother);
      EXPECT_EQ(got.spouse, want.spouse);
      // All 11 slots are compared even when there is one child, so the unused ones must agree too.
      for (int i = 0; i < 11; ++i) EXPECT_EQ(got.children[i], want.children[i]) << "child " << i + 1;
    }
  }
}

TEST(SetupNumbering, ExamplesOfBothChildCounts) {
  // With one child the father of K is 2K and the mother 2K + 1: record 1 has 2 and 3, record 4 has
  // 8 and 9. From record 8 on the father would be 16 or more, past the 15 persons, so the link is
  // 0.
  const PersonPlan r1 = plan_person(1, 1, 15, "U");
  EXPECT_EQ(r1.name_text, "Your 1st Child");
  EXPECT_EQ(r1.father, 2);
  EXPECT_EQ(r1.mother, 3);
  const PersonPlan r4 = plan_person(4, 1, 15, "U");
  EXPECT_EQ(r4.name_text, "Father of 2");
  EXPECT_EQ(r4.father, 8);
  EXPECT_EQ(r4.mother, 9);
  const PersonPlan r2 = plan_person(2, 1, 15, "U");
  EXPECT_EQ(r2.children[0], 1);
  EXPECT_EQ(r2.children[1], 0);
  for (int k = 8; k <= 15; ++k) EXPECT_EQ(plan_person(k, 1, 15, "U").father, 0) << k;
  EXPECT_EQ(plan_person(7, 11, 25, "U").name_text, "Your Child 7");
  // The last argument comes back unchanged as the sex of a child record.
  EXPECT_EQ(plan_person(7, 11, 25, "X").sex, "X");
  EXPECT_EQ(plan_person(14, 11, 25, "U").name_text, "Father of 12");
}

// Counts other than the standard ones: links past the last person are none.
TEST(SetupNumbering, NoLinkPastTheLastPerson) {
  // The counts include none at all, fewer persons than the 11 children, and generations that are
  // cut off partway.
  for (int p : {0, 1, 5, 12, 13, 24, 30, 100}) {
    for (int k = 1; k <= p; ++k) {
      const PersonPlan plan = plan_person(k, 11, p, "U");
      for (int16_t v : {plan.father, plan.mother, plan.spouse}) EXPECT_LE(v, p) << p << "/" << k;
      for (int16_t v : plan.children) EXPECT_LE(v, p) << p << "/" << k;
    }
  }
  EXPECT_EQ(plan_person(24, 11, 30, "U").spouse, 25);  // within the count: kept
  EXPECT_EQ(plan_person(14, 11, 30, "U").father, 18);
  // With 11 children the father of a record K from 12 on is 2K - 10 and the mother one more.
  // Record 20 therefore has 30, the last person here, and 31, so one parent is kept and the other
  // dropped.
  EXPECT_EQ(plan_person(20, 11, 30, "U").father, 30);
  EXPECT_EQ(plan_person(20, 11, 30, "U").mother, 0);  // record 31 is not written
}

TEST(SetupNames, Split) {
  struct Row {
    const char *text, *given, *middle, *surname;
  };
  // The text is cut to 18 characters before it is split: "Ann Lee Marie " takes 14, which leaves
  // "Brow". The first word is the given name, the last the surname and the second the middle name;
  // a third of four words is lost. With two words the middle name is ten dots.
  const Row rows[] = {
      {"Father of 12", "Father", "of", "12"},
      {"YOU IF FEMALE", "YOU", "IF", "FEMALE"},
      {"Your 1st Child", "Your", "1st", "Child"},
      {"Mary Smith", "Mary", "..........", "Smith"},
      {"Ann Lee Marie Brown", "Ann", "Lee", "Brow"},  // only 18 characters are looked at
      {"Anne Louise Margarethe Smith", "Anne", "Louise", "Margar"},
      {"Bartholomew Christopher", "Bartholomew", "..........", "Christ"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const NameParts n = split_name(r.text);
    // The parts come back at their field widths of 12, 10 and 14, so the expected texts are
    // brought to the same widths.
    EXPECT_EQ(n.given_name, fit(r.given, 12));
    EXPECT_EQ(n.middle_name, fit(r.middle, 10));
    EXPECT_EQ(n.surname, fit(r.surname, 14));
  }
}

TEST(SetupListing, LineLayout) {
  RecordFill fill{"MM-DD-YYYY", ' ', false, 'Y'};
  const PersonPlan plan = plan_person(14, 11, 25, "U");
  const PedigreeRecord p = build_person(plan, fill, 25, 25);
  // The record number is set to the right in three places. The last four numbers are father,
  // mother, spouse and first child; they are not padded, so their columns shift with the number of
  // digits.
  EXPECT_EQ(listing_line(p, plan.children[0]),
            " 14 Father      of        12            MM-DD-YYYY MM-DD-YYYY 18  19  15  12 ");
  // The last person of the largest chart: the parents would be 264 and 265, past 137, so both
  // print as 0.
  const PersonPlan last = plan_person(137, 11, 137, "U");
  EXPECT_EQ(listing_line(build_person(last, fill, 137, 25), last.children[0]),
            "137 Mother      of        73            MM-DD-YYYY MM-DD-YYYY 0  0  136  73 ");
}

// File option 3 (no group records): no address record links a group; and a
// person past A has no address record link.
TEST(SetupRecords, LinksFollowTheCountsWritten) {
  RecordFill fill{"YYYYMMDD  ", '.', true, 'N'};
  const PersonPlan plan = plan_person(30, 11, 73, "U");
  // The two counts are groups, then addresses. Person 30 is within 73 groups but past 25
  // addresses, so only the group link is set.
  EXPECT_EQ(build_person(plan, fill, 73, 25).address_record, 0);
  EXPECT_EQ(build_person(plan, fill, 73, 25).group_record, 30);
  // The group's own address link obeys the same address count.
  EXPECT_EQ(build_group(plan, fill, 25).group_link(GroupRecord::kAddressLink), 0);
  EXPECT_EQ(build_group(plan, fill, 25).date_pd, "YYYYMMDD  ");
  // Here the last argument is the number of groups: with 0 the link is dropped, with 73 person 3
  // links to group 3.
  EXPECT_EQ(build_address(plan_person(3, 11, 73, "U"), fill, 0).group_record, 0);
  EXPECT_EQ(build_address(plan_person(3, 11, 73, "U"), fill, 73).group_record, 3);
  EXPECT_EQ(build_address(plan_person(3, 11, 73, "U"), fill, 73).print_flag, "N");
}

}  // namespace
}  // namespace gnx::setup
