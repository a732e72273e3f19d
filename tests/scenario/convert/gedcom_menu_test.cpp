// The GEDCOM jobs chosen in the Convert Database main menu of GNXDATAC, run
// headless: export of the sample family under every file option, LDS on and
// off, identifiers by number and by log identifier; import of that file into
// an empty database; the listing on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "convert/convert_module.h"
#include "dbfiles/fields.h"
#include "tests/scenario/convert/gedcom_fixture.h"

namespace gnx::convert::test {
namespace {

using gnx::test::Outcome;
using gnx::test::Session;

// The sample family of the working folder.
Family family_of(const WorkFolder& wf) {
  Family f{read_records<P>(wf, "FAMILY.PED"), read_records<G>(wf, "FAMILY.GRP"), read_records<A>(wf, "FAMILY.ADR")};
  EXPECT_FALSE(f.persons.empty());
  return f;
}

// Runs GNXDATAC with `keys`; false when its main menu was never shown.
bool run_cd(const WorkFolder& wf, const std::string& keys, std::string* screens = nullptr) {
  Session session(wf.path(), keys);
  std::string seen;
  session.console.set_on_present([&](const ScreenModel& sm) {
    for (int r = 1; r <= ScreenModel::kRows; ++r) seen += sm.row_text(r) + "\n";
  });
  session.run(run_convert);
  seen += session.screen_text();
  if (screens) *screens = seen;
  return seen.find("Convert Database Module Main Menu:") != std::string::npos;
}

TEST(GedcomMenu, ExportOfTheSampleFamilyEveryLine) {
  for (int option = 1; option <= 4; ++option) {
    for (bool lds : {true, false}) {
      for (const char* extra : {"", "LOGID"}) {
        WorkFolder wf(true);
        const Family family = family_of(wf);
        DbSettings s;
        s.file_option = option;
        s.lds = lds;
        s.extra_usage = extra;
        write_family(wf, family, s);
        ASSERT_TRUE(run_cd(wf, "2{ENTER}A:{ENTER}{ENTER}Me{ENTER*8}{ENTER}1"));
        bool only_cr = false;
        const auto got = cr_lines(wf.read("A/FAMILY.GDC"), &only_cr);
        std::vector<int> all;
        for (std::size_t i = 1; i <= family.persons.size(); ++i) all.push_back(static_cast<int>(i));
        std::vector<std::string> form(8);
        form[0] = "Me";
        const auto want = expected_export(family, s, form, all);
        EXPECT_TRUE(only_cr);
        ASSERT_EQ(got.size(), want.size()) << option << lds << extra;
        for (std::size_t i = 0; i < want.size(); ++i)
          EXPECT_EQ(got[i], want[i]) << "line " << i + 1 << " option " << option << " lds " << lds << " " << extra;
      }
    }
  }
}

TEST(GedcomMenu, ImportAndListingFromTheMenu) {
  WorkFolder source(true);
  const Family family = family_of(source);
  DbSettings s;
  write_family(source, family, s);
  ASSERT_TRUE(run_cd(source, "2{ENTER}A:{ENTER}{ENTER}{ENTER*8}{ENTER}1"));
  const std::string file = source.read("A/FAMILY.GDC");
  ASSERT_FALSE(file.empty());

  WorkFolder target;
  write_empty_database(target, s);
  target.write("A/FAMILY.GDC", file);
  run_cd(target, "3{ENTER}A:{ENTER}{ENTER}{ENTER}S");
  const auto persons = read_records<P>(target, "FAMILY.PED");
  ASSERT_EQ(persons.size(), family.persons.size());
  for (std::size_t i = 0; i < persons.size(); ++i) {
    EXPECT_EQ(persons[i].edit_flags, "I...");
    EXPECT_EQ(persons[i].log_id, printable(family.persons[i].log_id));
    EXPECT_EQ(persons[i].surname, printable(family.persons[i].surname));
  }
  EXPECT_EQ(target.lines("FAMILY.DBI")[17], " " + std::to_string(persons.size()));

  std::string screens;
  run_cd(target, "4A:{ENTER}{ENTER}S{ENTER}", &screens);
  EXPECT_NE(screens.find("0HHData exported using KINSTEMWEAVERS 3.2 software"), std::string::npos);
  EXPECT_NE(screens.find("0ND"), std::string::npos);
}

// Disk full in the middle of an import: the persons written so far stay, the
// info file gets exactly their counts when the module is left, and a second
// import of the run appends after them.
TEST(GedcomMenu, TrappedFailureMidImportKeepsThePersonsAndTheirCounts) {
  const std::string import = "3{ENTER}A:{ENTER}{ENTER}{ENTER}S";
  int hits = 0;
  std::map<long, std::size_t> after_first;  // persons left by the first import, by fault
  for (bool second_import : {false, true}) {
    for (long nth = 1; nth <= 10; ++nth) {
      WorkFolder wf;
      DbSettings s;
      write_empty_database(wf, s);
      wf.write("A/FAMILY.GDC", "0@1@II\r1NMANN /LEE/\r0@2@II\r1NMBOB /LEE/\r0@3@II\r1NMCAT /LEE/\r0ND6\r");
      Session session(wf.path(), import + "{ENTER}" + (second_import ? import : "") + "{ESC}");
      std::string seen;
      session.console.set_on_present([&](const ScreenModel& sm) {
        for (int r = 1; r <= ScreenModel::kRows; ++r) seen += sm.row_text(r) + "\n";
      });
      session.rt->inject_fault(FaultPlan{FaultKind::kWrite, nth, 61, false});
      session.run(run_convert);
      if (seen.find("***** Out of disk space") == std::string::npos) continue;
      ++hits;
      const std::string where = "fault at " + std::to_string(nth) + (second_import ? " with a second import" : "");
      const auto persons = read_records<P>(wf, "FAMILY.PED");
      const auto groups = read_records<G>(wf, "FAMILY.GRP");
      const auto addresses = read_records<A>(wf, "FAMILY.ADR");
      const auto dbi = wf.lines("FAMILY.DBI");
      ASSERT_GE(dbi.size(), 20u);
      EXPECT_EQ(dbi[17], " " + std::to_string(persons.size())) << where;
      EXPECT_EQ(dbi[18], " " + std::to_string(groups.size())) << where;
      EXPECT_EQ(dbi[19], " " + std::to_string(addresses.size())) << where;
      if (!second_import) after_first[nth] = persons.size();
      const std::size_t first_run = after_first[nth];
      ASSERT_LE(first_run, 3u) << where;
      ASSERT_EQ(persons.size(), first_run + (second_import ? 3 : 0)) << where;
      for (std::size_t i = 0; i < persons.size(); ++i) {
        const std::size_t k = i < first_run ? i : i - first_run;
        EXPECT_EQ(persons[i].given_name.substr(0, 3), std::string(1, "ABC"[k]) + "NNOBAT"[2 * k] + "NNOBAT"[2 * k + 1])
            << where << " person " << i + 1;
        EXPECT_EQ(persons[i].record_number, static_cast<int16_t>(i + 1)) << where;
      }
    }
  }
  EXPECT_GE(hits, 6);
}

// A record list entry above the person count: the export stops with the bad
// record message instead of writing an empty record as a person.
TEST(GedcomMenu, RecordListEntryAboveTheCountStopsTheExport) {
  WorkFolder wf(true);
  const Family family = family_of(wf);
  write_family(wf, family, DbSettings{});
  wf.write("FAMILY.ARR", int16_bytes(2) + int16_bytes(static_cast<int16_t>(family.persons.size() + 1)));
  std::string screens;
  ASSERT_TRUE(run_cd(wf, "L2{ENTER}A:{ENTER}{ENTER}{ENTER*8}{ENTER}4{ENTER}", &screens));
  EXPECT_NE(screens.find("***** Trying to load bad record number (0 or too big). Re-check your pointers."),
            std::string::npos);
  // No cut file is left for a later import to read as half a person.
  EXPECT_FALSE(wf.exists("A/FAMILY.GDC"));
  EXPECT_FALSE(wf.exists("A/FAMILY.~NW"));
}

// The sender's form lives for the program run: a second export only needs
// Enter on every line, and the overwrite question's Enter.
TEST(GedcomMenu, SecondExportOfTheRunKeepsTheSenderForm) {
  WorkFolder wf(true);
  write_family(wf, family_of(wf), DbSettings{});
  const std::string export_start = "2{ENTER}A:{ENTER}{ENTER}";
  ASSERT_TRUE(run_cd(wf, export_start +
                             "Me{ENTER}Street 1{ENTER}{ENTER*6}{ENTER}2"
                             "1{ENTER}1{ENTER}" +
                             export_start +
                             "{ENTER}"
                             "{ENTER*8}{ENTER}2"
                             "2{ENTER}2{ENTER}"));
  const auto lines = cr_lines(wf.read("A/FAMILY.GDC"));
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[1], "1HNMe");
  EXPECT_EQ(lines[2], "1HAStreet 1");
  EXPECT_EQ(lines[11], "0@2@II");
}

}  // namespace
}  // namespace gnx::convert::test
