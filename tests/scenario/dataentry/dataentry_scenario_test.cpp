// Data Entry run headless: each menu choice, the record-number refusals, the
// date warning, Esc without saving, and the records and counts after adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataentry/dataentry_module.h"
#include "dbfiles/records.h"
#include "framework/text_files.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"

namespace gnx::dataentry {
namespace {

using test::Outcome;
using test::Session;
using test::WorkFolder;

// One program run that keeps every screen shown while it waited for a key.
struct DeRun : test::ProgramRun {
  DeRun(const WorkFolder& wf, std::string_view keys) : ProgramRun(wf, keys, run_dataentry) {}
};

std::string flags() { return "A" + text::edit_date_stamp(test::kTestToday); }

TEST(DataEntryScenario, AddedPersonsAreStoredAndCounted) {
  WorkFolder wf;
  DeRun r(wf,
          "1M{ENTER}John{ENTER}Quincy{ENTER}Smith{ENTER}05-17-1950{F10}{ENTER}"
          "1F{ENTER}Mary{F10}{ENTER}"
          "{ESC}{ENTER}");
  Outcome o = r.go();
  ASSERT_EQ(o.how, Outcome::kChained) << r.s.screen_text();
  EXPECT_EQ(o.next, "GNXMMENU");
  EXPECT_TRUE(r.seen(" 1 Added . . ."));
  const auto p = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].record_id, 'P');
  EXPECT_EQ(p[0].record_number, 1);
  EXPECT_EQ(p[0].edit_flags, flags());
  EXPECT_EQ(p[0].sex, "M");
  EXPECT_EQ(p[0].given_name, "John        ");
  EXPECT_EQ(p[0].middle_name, "Quincy    ");
  EXPECT_EQ(p[0].surname, "Smith         ");
  EXPECT_EQ(p[0].birth_date, "05-17-1950");
  // Untouched fields hold what the setup run writes (fill "B": blanks).
  EXPECT_EQ(p[0].death_date, std::string(10, ' '));
  EXPECT_EQ(p[0].birth_place_1, std::string(18, ' '));
  EXPECT_EQ(p[0].filler, "filler");
  EXPECT_EQ(p[1].record_number, 2);
  EXPECT_EQ(p[1].given_name, "Mary        ");
  const auto info = wf.lines("FAMILY.DBI");
  EXPECT_EQ(info[17], " 2");
  EXPECT_EQ(info[18], " 0");
  EXPECT_EQ(info[19], " 0");
  EXPECT_EQ(info[15], test::kTestToday);
}

TEST(DataEntryScenario, EscLeavesWithoutSaving) {
  WorkFolder wf;
  // Esc in a line restores it, a second Esc asks; F10 then Esc goes back to
  // the form with the change kept, and Esc + Enter leaves it unsaved.
  DeRun r(wf, "1{ENTER}John{ESC}{ESC}{ENTER}1{ENTER}Ann{F10}{ESC}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("Press <Enter> to Escape (NO SAVE), Else Press <Esc> to Return "));
  EXPECT_TRUE(r.s.screen_has("  3:GIVEN NAME..:Ann         :")) << r.s.screen_text();
  DeRun r2(wf, "1{ENTER}Ann{F10}{ESC}{ESC}{ENTER}{ESC}{ENTER}");
  EXPECT_EQ(r2.go().how, Outcome::kChained);
  EXPECT_EQ(wf.read("FAMILY.PED"), "");
  EXPECT_EQ(wf.lines("FAMILY.DBI")[17], " 0");
}

TEST(DataEntryScenario, RecordNumbersAboveTheCountAreRefused) {
  WorkFolder wf;
  DeRun r(wf, "1M{ENTER}Al{F10}{ENTER}25{ENTER}0{ENTER}1{ENTER}{ENTER*14}7{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen("*****>> Cannot Exceed 1 "));
  EXPECT_TRUE(r.seen("***** ZERO or NEGATIVE NUMBER INVALID "));
  // In the editor the father field takes no number above the person count.
  EXPECT_EQ(r.s.trimmed_row(24), "*****>> Cannot Exceed 1");
  // The cursor (its blinking "_") stays at the start of the refused field.
  EXPECT_TRUE(r.s.screen_has(" 16:FATHER......:_     :")) << r.s.screen_text();
  EXPECT_TRUE(r.s.screen_has(" UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)"));
}

TEST(DataEntryScenario, DoubtfulDateIsKeptOnlyWhenSavedAgain) {
  WorkFolder wf;
  DeRun r(wf, "1{ENTER*4}13-05-1950{F10}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r.s.trimmed_row(24), "*****>> Field 6 has no valid month or day; <F10> again saves it");
  EXPECT_EQ(wf.read("FAMILY.PED"), "");
  DeRun r2(wf, "1{ENTER}Al{ENTER*3}13-05-1950{F10}{F10}{ENTER}{ESC}{ENTER}");
  EXPECT_EQ(r2.go().how, Outcome::kChained);
  const auto p = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].birth_date, "13-05-1950");
}

TEST(DataEntryScenario, GroupAndAddressAddedForAPersonAreLinkedBothWays) {
  WorkFolder wf;
  DeRun r(wf,
          "1M{ENTER}Tom{F10}{ENTER}"
          "51{ENTER}{F10}{ENTER}"
          "61{ENTER}{ENTER}12 Main Street{F10}{ENTER}"
          "51{ENTER}{ENTER}"
          "41{ENTER}{ENTER*4}{A-F9}{C-HOME}555-1234{F10}{ENTER}"
          "31{ENTER}{ENTER}06-01-1975{F10}{ENTER}"
          "2{ESC}{ESC}{ENTER}");
  Outcome o = r.go();
  ASSERT_EQ(o.how, Outcome::kChained) << r.s.screen_text();
  EXPECT_TRUE(r.seen("***** PED record 1 already has GRP record 1 : choose 3 to update it."));
  const auto p = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  const auto g = test::read_records<GroupRecord>(wf, "FAMILY.GRP");
  const auto a = test::read_records<AddressRecord>(wf, "FAMILY.ADR");
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(g.size(), 1u);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(p[0].group_record, 1);
  EXPECT_EQ(p[0].address_record, 1);
  EXPECT_EQ(g[0].record_id, 'G');
  EXPECT_EQ(g[0].edit_flags, flags());
  EXPECT_EQ(g[0].group_link(GroupRecord::kOwnerLink), 1);
  EXPECT_EQ(g[0].date_cd, "06-01-1975");
  EXPECT_EQ(g[0].place_cp_1, std::string(18, ' '));
  EXPECT_EQ(a[0].record_id, 'A');
  EXPECT_EQ(a[0].person_record, 1);
  EXPECT_EQ(a[0].group_record, 1);
  EXPECT_EQ(a[0].address_line_1, "Tom" + std::string(27, ' '));
  EXPECT_EQ(a[0].address_line_2, "12 Main Street" + std::string(16, ' '));
  EXPECT_EQ(a[0].phone, "555-1234      ");
  EXPECT_EQ(a[0].print_flag, "Y");
  EXPECT_EQ(a[0].filler, "fille");
  const auto info = wf.lines("FAMILY.DBI");
  EXPECT_EQ(info[17], " 1");
  EXPECT_EQ(info[18], " 1");
  EXPECT_EQ(info[19], " 1");
}

TEST(DataEntryScenario, ChoicesWithoutRecordsOrFilesSayWhy) {
  struct Case {
    const char* option;  // info line 12
    const char* keys;
    const char* shown;
  } cases[] = {
      {"1", "2", "***** FAMILY.PED has no records yet: choose 1 to add a person."},
      {"1", "3", "***** FAMILY.GRP has no records yet: choose 5 to add one for a person."},
      {"1", "4", "***** FAMILY.ADR has no records yet: choose 6 to add one for a person."},
      {"4", "5", "***** FAMILY has no group file (File Option = 4 )"},
      {"4", "6", "***** FAMILY has no address file (File Option = 4 )"},
  };
  for (const auto& c : cases) {
    WorkFolder wf;
    wf.set_line("FAMILY.DBI", 12, c.option);
    wf.set_line("FAMILY.DBI", 13, "Y");
    DeRun r(wf, c.keys);
    EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
    EXPECT_TRUE(r.s.screen_has(c.shown)) << c.keys << "\n" << r.s.screen_text();
  }
}

// ------------------------------------------------------------ links kept both ways (the sample family)
std::vector<int> children_of(const GroupRecord& g) {
  std::vector<int> c;
  for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
    if (g.child(slot) != 0) c.push_back(g.child(slot));
  return c;
}

TEST(DataEntryScenario, NewChildIsListedByItsParentsGroupRecords) {
  WorkFolder wf(true);
  // Person 41, child of Daniel Fischer (18) and Marie Weber (10), whose
  // group records 18 and 10 list their daughter 25.
  DeRun r(wf, "1F{ENTER}Ida{ENTER*13}18{ENTER}10{ENTER}{F10}{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  // The parents' names stand beside their numbers.
  EXPECT_TRUE(r.seen(" 16:FATHER......:18    : Daniel August Fischer")) << r.s.screen_text();
  EXPECT_TRUE(r.seen(" 17:MOTHER......:10    : Marie Louise Weber"));
  const auto p = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  const auto g = test::read_records<GroupRecord>(wf, "FAMILY.GRP");
  ASSERT_EQ(p.size(), 41u);
  EXPECT_EQ(p[40].mother, 10);
  EXPECT_EQ(children_of(g[9]), (std::vector<int>{25, 41}));
  EXPECT_EQ(children_of(g[17]), (std::vector<int>{25, 41}));

  // The father changed to Otto (11), whose group is with Lena (40): Ida
  // leaves groups 18 and 10; neither Otto's nor Marie's group is of that
  // couple, which is said; her own links stay.
  DeRun r2(wf, "241{ENTER}{ENTER*14}11{ENTER}{F10}{ENTER}");
  EXPECT_EQ(r2.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r2.seen("***** GRP record 11 lists children with PED record 40 : child 41 not added"))
      << r2.s.screen_text();
  const auto p2 = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  const auto g2 = test::read_records<GroupRecord>(wf, "FAMILY.GRP");
  EXPECT_EQ(p2[40].father, 11);
  EXPECT_EQ(p2[40].mother, 10);
  EXPECT_EQ(children_of(g2[9]), (std::vector<int>{25}));
  EXPECT_EQ(children_of(g2[17]), (std::vector<int>{25}));
  EXPECT_EQ(children_of(g2[10]), std::vector<int>{});
}

TEST(DataEntryScenario, SpouseOfAGroupRecordIsEnteredOnBothPersons) {
  WorkFolder wf(true);
  // Group 17 of Erik Nilsson gets Grace Price (35) as its spouse.
  DeRun r(wf, "317{ENTER}{ENTER*18}35{ENTER}{F10}{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(r.seen(" 20:SPOUSE......:35    : Grace Rose Price")) << r.s.screen_text();
  EXPECT_TRUE(r.seen(" 21:OWNER.......:17    : Erik Lars Nilsson"));
  const auto p = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  const auto g = test::read_records<GroupRecord>(wf, "FAMILY.GRP");
  EXPECT_EQ(p[16].spouse_1, 35);
  EXPECT_EQ(p[34].spouse_1, 17);
  EXPECT_EQ(g[16].group_link(GroupRecord::kSpouseLink), 35);
  EXPECT_EQ(g[34].group_link(GroupRecord::kSpouseLink), 17);
  EXPECT_EQ(p[34].edit_flags, flags());
  EXPECT_EQ(p[33].edit_flags, "A***");
}

TEST(DataEntryScenario, LinkToARecordThatIsNotThereIsRefused) {
  WorkFolder wf(true);
  // The info file counts 41 persons; the file holds 40 and an empty 41st.
  test::set_record_counts(wf, 41, 40, 16);
  fs::resize_file(wf / "FAMILY.PED", 41 * PedigreeRecord::kLength);
  DeRun r(wf, "230{ENTER}{ENTER*14}41{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r.s.trimmed_row(24), "*****>> PED record 41 Not Found");
  // The refused number stays in the line for correcting, with no name.
  EXPECT_EQ(r.s.trimmed_row(18), " 16:FATHER......:_1    :") << r.s.screen_text();
  EXPECT_EQ(test::read_records<PedigreeRecord>(wf, "FAMILY.PED")[29].father, 20);
}

// ------------------------------------------------------------ what a person record takes
TEST(DataEntryScenario, SexNameAndTheCursorAfterBlankLine) {
  WorkFolder wf;
  // X is no sex code of the database (M, F and its default U).
  DeRun r(wf, "1X{ENTER}");
  EXPECT_EQ(r.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r.s.trimmed_row(24), "*****>> SEX must be M, F or U");
  EXPECT_TRUE(r.s.screen_has("  2:SEX.........:_:")) << r.s.screen_text();
  // F10 on a person without a name asks first: nothing is written.
  DeRun r2(wf, "1M{F10}");
  EXPECT_EQ(r2.go().how, Outcome::kScriptEnd);
  EXPECT_EQ(r2.s.trimmed_row(24), "*****>> This person has no name; <F10> again saves it");
  EXPECT_EQ(wf.read("FAMILY.PED"), "");
  // After Alt-F9 and Ctrl-F9 the letters typed go to the start of the field.
  DeRun r3(wf, "1M{ENTER}Johnny{A-F9}Al{ENTER}Ray{A-F9}{C-F9}Jo{F10}{ENTER}");
  EXPECT_EQ(r3.go().how, Outcome::kScriptEnd);
  const auto p = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].given_name, "Al          ");
  EXPECT_EQ(p[0].middle_name, "Joy       ");
}

}  // namespace
}  // namespace gnx::dataentry
