// The COPY run headless: the records a copy writes into the target, the
// counts of the target info file, the run log on screen and printer, Esc
// during a run, trapped failures in the middle of a run, the record limit.
#include <gtest/gtest.h>

#include "tests/scenario/convert/copy_fixture.h"

namespace gnx::convert::copytest {
namespace {

// Three persons with groups 1 to 3; only the second has an address.
Db three_persons() {
  // The arguments of person() are the record number, its group and its address, with 0 for none.
  // Each person has a group of their own, so copying all three with links must add three persons,
  // three groups and one address.
  Db db;
  db.persons = {person(1, 1, 0), person(2, 2, 1), person(3, 3, 0)};
  db.groups = {group(1), group(2), group(3)};
  db.addresses = {address(1)};
  return db;
}

// The source lies in the folder itself and the target on B. The target starts with 10 persons, 8
// groups and 9 addresses; the counts differ on purpose of the checks, so a new number taken from
// the wrong file's count shows up. The first copies must get 11, 9 and 10.
struct ExampleCopy : ::testing::Test {
  WorkFolder wf;
  Db source = three_persons();
  void SetUp() override {
    write_db(wf, "", "FAMILY", source);
    write_db(wf, "B", "TGT", numbered_db(10, 8, 9));
  }
};

TEST_F(ExampleCopy, LinkedRangeCopyGivesTheListedRecordsAndCounts) {
  // The keys after the menu choice give the range 1 to 3, then S for a log on the screen, then
  // Enter to leave the finished log and come back to the COPY menu.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}3{ENTER}"
                    "S{ENTER}");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  // The COPY menu again, with the new counts.
  EXPECT_TRUE(run.s.screen_has("Target: B:\\TGT.PED 13")) << run.s.screen_text();
  EXPECT_TRUE(run.s.screen_has("B:\\TGT.GRP 11"));
  EXPECT_TRUE(run.s.screen_has("B:\\TGT.ADR 10"));

  const auto persons = records_of(wf, "B/TGT.PED", kPedigreeRecordLength);
  const auto groups = records_of(wf, "B/TGT.GRP", kGroupRecordLength);
  const auto addresses = records_of(wf, "B/TGT.ADR", kAddressRecordLength);
  // These sizes are asserted, not just expected, because the checks below index the vectors up to
  // the last new record.
  ASSERT_EQ(persons.size(), 13u);
  ASSERT_EQ(groups.size(), 11u);
  ASSERT_EQ(addresses.size(), 10u);

  // Expected records: the source records with only the link fields changed.
  struct Person {
    int source, number, group, address;
  };
  // New numbers are the target's old count plus the position in the run. Persons become 10 + 1 to
  // 10 + 3 and groups 8 + 1 to 8 + 3, while the only address belongs to person 2 and becomes 9 + 1
  // = 10. Persons 1 and 3 keep 0 as their address.
  for (const Person& e : {Person{1, 11, 9, 0}, Person{2, 12, 10, 10}, Person{3, 13, 11, 0}}) {
    PedigreeRecord p = source.persons[static_cast<std::size_t>(e.source - 1)];
    p.record_number = static_cast<int16_t>(e.number);
    // Parents and spouses are cleared because their numbers count in the source file and would
    // name unrelated persons in the target. Comparing whole records as bytes also proves that the
    // remaining fields came over unchanged.
    p.father = p.mother = 0;
    p.spouse_1 = p.spouse_2 = p.spouse_3 = 0;
    p.group_record = static_cast<int16_t>(e.group);
    p.address_record = static_cast<int16_t>(e.address);
    EXPECT_EQ(persons[static_cast<std::size_t>(e.number - 1)], p.to_bytes()) << "person " << e.number;

    GroupRecord g = source.groups[static_cast<std::size_t>(e.source - 1)];
    g.record_number = static_cast<int16_t>(e.group);
    // All links of the group are emptied before two are set again, so a source link that survives
    // the copy makes the comparison fail. Owner and address must carry the new numbers, for
    // example 12 and 10 in group 10.
    g.group_links.fill(0);
    g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(e.number));
    g.set_group_link(GroupRecord::kAddressLink, static_cast<int16_t>(e.address));
    EXPECT_EQ(groups[static_cast<std::size_t>(e.group - 1)], g.to_bytes()) << "group " << e.group;
  }
  // The address points back to its person and its group, and both links must be renumbered too:
  // person 2 is now 12 and group 2 is now 10.
  AddressRecord a = source.addresses[0];
  a.record_number = 10;
  a.person_record = 12;
  a.group_record = 10;
  EXPECT_EQ(addresses[9], a.to_bytes());
  // The target's own records are untouched.
  EXPECT_EQ(persons[0], person(1, 0, 0).to_bytes());

  // The info file stores a count with a leading blank, so the expected strings contain it.
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 13", " 11", " 10"}));
  const auto info = wf.lines("B/TGT.DBI");
  // Updating the counts must keep the info file at its 60 lines. Its sixteenth line takes the date
  // of the run, the same one the log heading shows.
  ASSERT_EQ(info.size(), 60u);
  EXPECT_EQ(info[15], "12-23-2026");
  // The source database is unchanged.
  EXPECT_EQ(counts_of(wf, "FAMILY.DBI"), (std::vector<std::string>{" 3", " 3", " 1"}));
}

TEST_F(ExampleCopy, LogOnTheScreenShowsHeadingAndOneLinePerRecord) {
  // The keys end right after S, without the Enter that leaves the log. The run therefore halts at
  // the prompt, and the checks below see the screen and the files as they are at that moment.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}3{ENTER}"
                    "S");
  EXPECT_EQ(run.go().how, Outcome::kScriptEnd);
  EXPECT_TRUE(run.seen("KINSTEMWEAVERS, CD MODULE, DATE:12-23-2026, TIME:10:00:"));
  EXPECT_TRUE(run.seen(", PAGE: 1"));
  EXPECT_TRUE(run.seen("Copying From: FAMILY.PED/GRP/ADR, to Target: B:\\TGT.PED/GRP/ADR"));
  EXPECT_TRUE(run.seen("Source Files:    PED    GRP    ADR      Target Files:    PED    GRP    ADR"));
  EXPECT_TRUE(run.seen("Source Records:    1      1      0      Target Records:   11      9      0"));
  // Each log line pairs the source numbers with the new ones in the order person, group, address.
  // A person without an address shows 0 on both sides, as in the lines for persons 1 and 3.
  EXPECT_TRUE(run.seen("Source Records:    2      2      1      Target Records:   12     10     10"));
  // The log stays on the screen until Enter, under an empty line and the
  // prompt; the target's counts are written already.
  const int row = run.s.rt->cursor_row();
  // The cursor waits on the prompt row, so the last log line is two rows above it with the empty
  // line between.
  EXPECT_EQ(run.s.trimmed_row(row - 2), "Source Records:    3      3      0      Target Records:   13     11      0");
  EXPECT_EQ(run.s.trimmed_row(row - 1), "");
  EXPECT_EQ(run.s.row(row).substr(0, 14), "Press <Enter> ");
  EXPECT_EQ(run.s.trimmed_row(25), "");
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 13", " 11", " 10"}));
}

TEST_F(ExampleCopy, LogOnThePrinterAlsoShowsEachRecordAndEndsWithAFormFeed) {
  // A bare Enter at the log question picks the printer, where S would pick the screen. The final
  // Esc leaves the COPY menu.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}3{ENTER}"
                    "{ENTER}"
                    "{ESC}");
  run.go();
  // While the log goes to paper, the screen still names each record being copied, in a form of its
  // own.
  EXPECT_TRUE(run.seen("From: (PED     2  GRP     2  ADR     1) To: (PED    12  GRP    10  ADR    10)"));
  // The headless printer writes its output to this file of the work folder, so the paper can be
  // read back byte for byte.
  const std::string paper = wf.read("LPT1.PRN");
  EXPECT_NE(paper.find("Source Records:    3      3      0      Target Records:   13     11      0\r\n"),
            std::string::npos);
  ASSERT_FALSE(paper.empty());
  EXPECT_EQ(paper.back(), '\x0c');  // Esc at the COPY menu ends the log
  EXPECT_TRUE(run.s.screen_has("Convert Database Module Main Menu:"));
}

TEST_F(ExampleCopy, SecondRunIntoTheSameTargetContinuesNumbersAndLogPage) {
  // Two runs of one person each, without leaving the COPY menu between them. Person 1 becomes 11
  // with group 9, then person 3 becomes 12 with group 10. Neither has an address, so that count
  // stays at 9.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}1{ENTER}"
                    "{ENTER}"
                    "12"
                    "3{ENTER}3{ENTER}"
                    "{ENTER}{ESC}");
  run.go();
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 12", " 10", " 9"}));
  const std::string paper = wf.read("LPT1.PRN");
  std::size_t headings = 0;
  // Counts the page headings on the paper. One heading for both runs means the second run went on
  // printing on the open page; the page is ejected only when the COPY menu is left.
  for (std::size_t at = paper.find("PAGE:"); at != std::string::npos; at = paper.find("PAGE:", at + 1)) ++headings;
  EXPECT_EQ(headings, 1u);
  EXPECT_NE(paper.find("Source Records:    3      3      0      Target Records:   12     10      0"),
            std::string::npos);
}

TEST(CopyRun, SharedGroupAndTwiceSelectedPersonEachGetTheirOwnCopies) {
  WorkFolder wf;
  Db db;
  // Sharing is not carried over: a group or address used by two persons is copied once for each of
  // them. Four selected persons (1 and 2 from the range, then 2 twice from the vector) thus give
  // four records in each target file, although the source has one group and one address.
  db.persons = {person(1, 1, 1), person(2, 1, 1)};  // one group and address for both
  db.groups = {group(1)};
  db.addresses = {address(1)};
  write_db(wf, "", "FAMILY", db);
  write_db(wf, "B", "TGT", numbered_db(0, 0, 0));
  // Range 1-2, then a vector of 2, 2.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}2{ENTER}"
                    "S{ENTER}"
                    "13"
                    "2{ENTER}2{ENTER}{ESC}4{ENTER}"
                    "S");
  run.go();
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 4", " 4", " 4"}));
  const auto groups = records_of(wf, "B/TGT.GRP", kGroupRecordLength);
  ASSERT_EQ(groups.size(), 4u);
  // The target began empty and each person brings one group and one address, so the three files
  // number in step and copy k must link to person k and address k.
  for (int k = 1; k <= 4; ++k) {
    const GroupRecord g = GroupRecord::from_bytes(groups[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(g.record_number, k);
    EXPECT_EQ(g.group_link(GroupRecord::kOwnerLink), k);
    EXPECT_EQ(g.group_link(GroupRecord::kAddressLink), k);
  }
  const auto persons = records_of(wf, "B/TGT.PED", kPedigreeRecordLength);
  ASSERT_EQ(persons.size(), 4u);
  // Records 3 and 4 both come from source person 2, since a number entered twice in a vector is
  // copied twice.
  EXPECT_EQ(PedigreeRecord::from_bytes(persons[2]).given_name.substr(0, 6), "GIVEN2");
  EXPECT_EQ(PedigreeRecord::from_bytes(persons[3]).given_name.substr(0, 6), "GIVEN2");
}

TEST(CopyRun, GroupOnlyCopyKeepsLinksAndLogsZeroPersonAndAddress) {
  WorkFolder wf;
  // The source has 3 groups and the target already 5, so the new groups are numbered 6 and 7.
  // Persons and addresses must stay as they are.
  Db db = numbered_db(2, 3, 0);
  db.groups[2] = group(3, 'C');
  write_db(wf, "", "FAMILY", db);
  write_db(wf, "B", "TGT", numbered_db(1, 5, 0));
  // GRP vector: 4 is above the group count and refused; then 3 and 1.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "2"
                    "4{ENTER}3{ENTER}1{ENTER}{ESC}4{ENTER}"
                    "S");
  run.go();
  EXPECT_TRUE(run.seen("    Enter the FIRST GRP record number in the vector"));
  EXPECT_TRUE(run.seen("    Number to high, cannot exceed 3"));
  // Groups are copied in the order they were entered, not by number: 3 comes first and becomes 6,
  // then 1 becomes 7.
  EXPECT_TRUE(run.seen("Source Records:    0      3      0      Target Records:    0      6      0"));
  EXPECT_TRUE(run.seen("Source Records:    0      1      0      Target Records:    0      7      0"));
  const auto groups = records_of(wf, "B/TGT.GRP", kGroupRecordLength);
  ASSERT_EQ(groups.size(), 7u);
  // Without its person, a group keeps its links exactly as they stand in the source, unlike in the
  // linked copy. Only the record number may differ.
  GroupRecord expected = db.groups[2];
  expected.record_number = 6;
  EXPECT_EQ(groups[5], expected.to_bytes());
  expected = db.groups[0];
  expected.record_number = 7;
  EXPECT_EQ(groups[6], expected.to_bytes());
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 1", " 7", " 0"}));
}

TEST_F(ExampleCopy, EscDuringTheRunStopsAfterTheCurrentRecord) {
  // The run itself picks up the Esc, and it does so between persons, so person 1 is complete with
  // its group and no number after 11 is used. The address count stays at 9 because person 1 has
  // none.
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}3{ENTER}"
                    "S{POLL}{ESC}{ENTER}");
  run.go();
  EXPECT_TRUE(run.s.screen_has("Target: B:\\TGT.PED 11"));
  EXPECT_FALSE(run.seen("Target Records:   12"));
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 11", " 9", " 9"}));
}

TEST(CopyRun, FiftySevenRecordsFillTheFirstLogPage) {
  WorkFolder wf;
  // The source has persons only, so the log has one line for each of 58 records and its length
  // depends on nothing else.
  write_db(wf, "", "FAMILY", numbered_db(58, 0, 0));
  write_db(wf, "B", "TGT", numbered_db(0, 0, 0));
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}58{ENTER}"
                    "{ENTER}{ESC}");
  run.go();
  const std::string paper = wf.read("LPT1.PRN");
  const std::size_t ff = paper.find('\x0c');
  ASSERT_NE(ff, std::string::npos);
  const std::string page1 = paper.substr(0, ff);
  std::size_t lines = 0;
  for (char c : page1) lines += c == '\n';
  // The first page takes 64 lines: 57 records and 7 lines of heading. Record 58 must open page 2.
  EXPECT_EQ(lines, 64u);
  EXPECT_NE(page1.rfind("Target Records:   57      0      0\r\n"), std::string::npos);
  const std::string page2 = paper.substr(ff + 1);
  EXPECT_EQ(page2.find("\r\nKINSTEMWEAVERS"), 0u);
  EXPECT_NE(page2.find(", PAGE: 2 \r\n"), std::string::npos);
  EXPECT_NE(page2.find("Target Records:   58      0      0"), std::string::npos);
}

// A failure injected at any point of a run: back at the main menu (or out of
// the module), the target files hold the records written so far, and the
// target info file gets exactly their counts.
TEST(CopyRun, TrappedFailureMidRunLeavesCountsOfTheRecordsWritten) {
  // One kind of failure to inject, with the error number it raises and the text that must appear
  // on the screen when it strikes.
  struct Case {
    FaultKind kind;
    int error;
    const char* message;
  };
  for (const Case& c : {Case{FaultKind::kWrite, 61, "***** Out of disk space"},
                        Case{FaultKind::kDevice, 27, "ERROR ***** ALIGN AND TURN ON PRINTER, Press <Enter>"},
                        // An error the trap leaves the module for: the counts are written first.
                        Case{FaultKind::kWrite, 57, "BASIC Error 57 has occurred in line"}}) {
    int hits = 0;
    // The failure is moved from the first to the twelfth operation of its kind, so it strikes at
    // different steps of the run. Each position needs a fresh folder because a run changes the
    // target.
    for (long nth = 1; nth <= 12; ++nth) {
      WorkFolder wf;
      write_db(wf, "", "FAMILY", three_persons());
      write_db(wf, "B", "TGT", numbered_db(10, 8, 9));
      CdRun run(wf, std::string(kToCopyMenu) +
                        "12"
                        "1{ENTER}3{ENTER}"
                        "{ENTER}"
                        "{ENTER}"
                        "{ESC}");
      run.s.rt->inject_fault(FaultPlan{c.kind, nth, c.error, false});
      run.go();
      const std::string where = std::to_string(c.error) + " at " + std::to_string(nth);
      // The record counts are taken from the data files themselves and compared with the info
      // file. The test therefore needs no table of which write failed at which position.
      const auto p = records_of(wf, "B/TGT.PED", kPedigreeRecordLength).size();
      const auto g = records_of(wf, "B/TGT.GRP", kGroupRecordLength).size();
      const auto a = records_of(wf, "B/TGT.ADR", kAddressRecordLength).size();
      EXPECT_EQ(counts_of(wf, "B/TGT.DBI"),
                (std::vector<std::string>{" " + std::to_string(p), " " + std::to_string(g), " " + std::to_string(a)}))
          << where;
      hits += run.seen(c.message);
    }
    // Some positions may fall outside the part that shows the message. This lower limit keeps the
    // loop from passing when the fault hardly ever struck.
    EXPECT_GE(hits, 6) << c.message;
  }
}

// A run stopped by disk full, then the same target chosen again: the second
// run must append after the records of the first, not write over them.
TEST(CopyRun, TargetChosenAgainAfterATrappedFailureContinuesAfterItsRecords) {
  const std::string copy = std::string(kToCopyMenu) +
                           "12"
                           "1{ENTER}3{ENTER}"
                           "S";
  int hits = 0;
  for (long nth = 1; nth <= 12; ++nth) {
    // The stopped run alone, then the same run followed by a second copy.
    std::size_t first_run = 0;
    // The order matters: the first pass measures how many persons the stopped run leaves, and the
    // second repeats it with the same fault and then copies again. That second pass relies on the
    // number found by the first.
    for (bool again : {false, true}) {
      WorkFolder wf;
      write_db(wf, "", "FAMILY", three_persons());
      write_db(wf, "B", "TGT", numbered_db(10, 8, 9));
      CdRun run(wf, copy + "{ENTER}" + (again ? copy + "{ESC}" : "") + "{ESC}");
      run.s.rt->inject_fault(FaultPlan{FaultKind::kWrite, nth, 61, false});
      run.go();
      // Only faults that stop the first run: its COPY menu afterwards shows 13.
      bool stopped = false;
      // The screens are searched in the order they were shown. If the menu with 13 persons comes
      // before the disk message, the first run was complete and this position does not count.
      for (const std::string& sc : run.screens) {
        if (sc.find("Target: B:\\TGT.PED 13") != std::string::npos) break;
        if (sc.find("***** Out of disk space") != std::string::npos) stopped = true;
      }
      // Leaves only the inner loop, so the next fault position is still tried.
      if (!stopped) break;
      const std::string where = "fault at " + std::to_string(nth) + (again ? ", copied again" : "");
      const auto persons = records_of(wf, "B/TGT.PED", kPedigreeRecordLength);
      const auto g = records_of(wf, "B/TGT.GRP", kGroupRecordLength).size();
      const auto a = records_of(wf, "B/TGT.ADR", kAddressRecordLength).size();
      EXPECT_EQ(counts_of(wf, "B/TGT.DBI"),
                (std::vector<std::string>{" " + std::to_string(persons.size()), " " + std::to_string(g),
                                          " " + std::to_string(a)}))
          << where;
      ASSERT_GE(persons.size(), 10u) << where;
      if (!again) {
        first_run = persons.size() - 10;
        continue;
      }
      ++hits;
      // Records 11 on: what the first run wrote, then persons 1 to 3 again.
      ASSERT_EQ(persons.size(), 10 + first_run + 3) << where;
      for (std::size_t i = 10; i < persons.size(); ++i) {
        // Maps each new record to the source person it must hold. If the first run left 2 persons,
        // records 11 and 12 hold persons 1 and 2, and records 13 to 15 hold persons 1 to 3 again.
        const std::size_t k = i - 10, source = k < first_run ? k + 1 : k - first_run + 1;
        EXPECT_EQ(PedigreeRecord::from_bytes(persons[i]).given_name.substr(0, 6), "GIVEN" + std::to_string(source))
            << where << " record " << i + 1;
      }
    }
  }
  EXPECT_GE(hits, 4);
}

TEST(CopyRun, CopyStopsBeforeATargetFileWouldPassTheLastRecordNumber) {
  WorkFolder wf;
  write_db(wf, "", "FAMILY", three_persons());
  // The target's count is set to 32766 persons, which leaves room for one. Person 1 takes 32767;
  // person 2 would need 32768, which a 16-bit record number cannot hold.
  write_db(wf, "B", "TGT", numbered_db(1, 1, 1), 32766, 1, 1);
  CdRun run(wf, std::string(kToCopyMenu) +
                    "12"
                    "1{ENTER}3{ENTER}"
                    "S"
                    "{ENTER}{ENTER}");
  run.go();
  EXPECT_TRUE(run.seen("***** TARGET FILE FULL"));
  // A number of five digits fills its column, so no blank is left after the colon.
  EXPECT_TRUE(run.seen("Target Records:32767      2      0"));
  EXPECT_FALSE(run.seen("Source Records:    2"));
  EXPECT_EQ(counts_of(wf, "B/TGT.DBI"), (std::vector<std::string>{" 32767", " 2", " 1"}));
  // The file ends exactly behind record 32767, so not even part of person 2 was written.
  EXPECT_EQ(wf.read("B/TGT.PED").size(), 32767u * kPedigreeRecordLength);
  EXPECT_TRUE(run.s.screen_has("Target: B:\\TGT.PED 32767"));
}

}  // namespace
}  // namespace gnx::convert::copytest
