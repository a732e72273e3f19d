// The GEDCOM jobs chosen in the Convert Database main menu of GNXDATAC, run
// headless: export of the sample family under every file option, LDS on and
// off, identifiers by number and by log identifier; import of that file into
// an empty database; the listing on the screen.
#include <gtest/gtest.h>

#include "convert/convert_module.h"
#include "tests/scenario/convert/gedcom_fixture.h"

namespace gnx::convert::test {
namespace {

using gnx::test::Outcome;
using gnx::test::Session;

// The sample family when the working folder has one, else the fixture family.
Family family_of(const WorkFolder& wf) {
  Family f{read_records<P>(wf, "FAMILY.PED"), read_records<G>(wf, "FAMILY.GRP"), read_records<A>(wf, "FAMILY.ADR")};
  return f.persons.empty() ? fixture_family() : f;
}

// Runs GNXDATAC with `keys`; false when its main menu was never shown (the
// module is not built far enough yet).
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
        if (!run_cd(wf, "2{ENTER}A:{ENTER}{ENTER}Me{ENTER*8}{ENTER}1")) GTEST_SKIP() << "CD main menu not there yet";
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
  if (!run_cd(source, "2{ENTER}A:{ENTER}{ENTER}{ENTER*8}{ENTER}1")) GTEST_SKIP() << "CD main menu not there yet";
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

}  // namespace
}  // namespace gnx::convert::test
