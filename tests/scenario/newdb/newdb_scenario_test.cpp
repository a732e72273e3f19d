// System Setup run headless: a new database named, its settings chosen, its
// info file written and made current, the refusals, and the offer of DS.
#include <gtest/gtest.h>

#include <string>

#include "newdb/newdb_module.h"
#include "tests/harness/harness.h"

namespace gnx::newdb {
namespace {

using test::Outcome;
using test::Session;
using test::WorkFolder;

TEST(NewdbScenario, CreatesTheDatabaseAndMakesItCurrent) {
  WorkFolder wf;
  const auto before = wf.lines("PROGINFO.GNX");
  // Name, path, file option by default (1), format 3, fill D, LDS yes, create;
  // then back to the menu instead of DS, and out to the modules menu.
  Session s(wf.path(), "1SMITH{ENTER}B:\\{ENTER}{ENTER}3DY{ENTER}{ESC}{ESC}{ENTER}");
  Outcome o = s.run(run_newdb);
  ASSERT_EQ(o.how, Outcome::kChained);
  EXPECT_EQ(o.next, "GNXMMENU");
  const auto info = wf.lines("B/SMITH.DBI");
  ASSERT_EQ(info.size(), 60u);
  EXPECT_EQ(info[0], "3");
  EXPECT_EQ(info[1], "Y");
  EXPECT_EQ(info[6], "LDS");
  EXPECT_EQ(info[11], "1");
  EXPECT_EQ(info[12], "Y");
  EXPECT_EQ(info[17], " 0");
  EXPECT_EQ(info[41], "D");
  const auto pl = wf.lines("PROGINFO.GNX");
  ASSERT_EQ(pl.size(), 120u);
  EXPECT_EQ(pl[0], "SMITH");
  EXPECT_EQ(pl[1], "B:");
  EXPECT_EQ(pl[81], "\\");
  // Every other line is carried through.
  for (size_t i = 2; i < 120; ++i)
    if (i != 81) {
      EXPECT_EQ(pl[i], before[i]) << "line " << i + 1;
    }
}

TEST(NewdbScenario, EnterAtTheOfferStartsDatabaseSetup) {
  WorkFolder wf;
  Session s(wf.path(), "1JONES{ENTER}X{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}");
  Outcome o = s.run(run_newdb);
  // GNXDATAS is started when it is built next to this program; otherwise
  // the module says it could not be started and stays.
  if (o.how == Outcome::kChained) {
    EXPECT_EQ(o.next, "GNXDATAS");
  } else {
    EXPECT_TRUE(s.screen_has("***** DS (GNXDATAS) could not be started.")) << s.screen_text();
  }
  EXPECT_TRUE(wf.exists("JONES.DBI"));
  EXPECT_EQ(wf.lines("PROGINFO.GNX")[0], "JONES");
  EXPECT_EQ(wf.lines("PROGINFO.GNX")[1], "");
}

TEST(NewdbScenario, RefusalsChangeNothing) {
  struct Case {
    const char* label;
    const char* keys;   // after "1", ending where the refusal is shown
    const char* shown;  // "" when only a beep refuses
  } cases[] = {
      {"name with a dot", "A.B{ENTER}", "is not a DOS file name"},
      {"existing info file", "FAMILY{ENTER}X{ENTER}", "FAMILY.DBI already exists"},
      {"path out of the drive", "NEWDB{ENTER}B:\\..\\{ENTER}", "Each folder name must be a DOS name"},
      {"missing folder", "NEWDB{ENTER}B:\\NOSUCH\\{ENTER}", "Drive or folder B:\\NOSUCH\\ not found"},
      {"drive after G", "NEWDB{ENTER}H:\\{ENTER}", ""},
      {"no colon", "NEWDB{ENTER}B;{ENTER}", "The second character must be a colon"},
  };
  for (const auto& c : cases) {
    WorkFolder wf;
    const std::string before = wf.read("PROGINFO.GNX");
    Session s(wf.path(), std::string("1") + c.keys);
    const long beeps_before = s.beeps();
    Outcome o = s.run(run_newdb);
    EXPECT_EQ(o.how, Outcome::kScriptEnd) << c.label;
    EXPECT_GT(s.beeps(), beeps_before) << c.label;
    if (*c.shown) {
      EXPECT_TRUE(s.screen_has(c.shown)) << c.label << "\n" << s.screen_text();
    }
    EXPECT_EQ(wf.read("PROGINFO.GNX"), before) << c.label;
    EXPECT_FALSE(wf.exists("B/NEWDB.DBI")) << c.label;
    EXPECT_FALSE(wf.exists("NEWDB.DBI")) << c.label;
  }
}

TEST(NewdbScenario, EscAtTheLastQuestionWritesNothing) {
  WorkFolder wf;
  Session s(wf.path(), "1SMITH{ENTER}B:\\{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ESC}");
  Outcome o = s.run(run_newdb);
  EXPECT_EQ(o.how, Outcome::kScriptEnd);
  EXPECT_FALSE(wf.exists("B/SMITH.DBI"));
  EXPECT_EQ(wf.lines("PROGINFO.GNX")[0], "FAMILY");
  EXPECT_TRUE(s.screen_has("System Setup Module Main Menu:  (Current Database: FAMILY)"));
}

// Choice 2 lists every info file of the working folder and the drive folders
// (top level and one folder down) and makes the chosen one current.
TEST(NewdbScenario, ChoosesAnExistingDatabaseAndMakesItCurrent) {
  WorkFolder wf;
  auto info = [&](const std::string& file, int persons) {
    auto l = wf.lines("FAMILY.DBI");
    l[17] = " " + std::to_string(persons);
    wf.write_lines(file, l);
  };
  info("B/SECOND.DBI", 12);
  info("A/SMITH/SMITH.DBI", 3);
  info("OLD/JONES.DBI", 4);
  wf.write("B/NOTES.DBI", "not an info file");
  wf.write("B/TOOLONGNAME.DBI", "");
  const auto before = wf.lines("PROGINFO.GNX");
  // The list, then the third entry (A:\SMITH\SMITH.DBI), then out.
  Session menu(wf.path(), "");
  menu.run(run_newdb);
  EXPECT_EQ(menu.row(12).substr(4, 67), "2.......To CHOOSE an existing database and make it the current one ");
  EXPECT_EQ(menu.row(13).substr(4, 37), "Esc.....Exit Back to GNX Modules Menu");
  Session s(wf.path(), "2");
  s.run(run_newdb);
  EXPECT_TRUE(s.screen_has("SS Module, CHOOSE the Current Database:")) << s.screen_text();
  const char* rows[] = {
      "1.......FAMILY.DBI                  PED     0  GRP     0  ADR     0",
      "2.......\\OLD\\JONES.DBI              PED     4  GRP     0  ADR     0",
      "3.......A:\\SMITH\\SMITH.DBI          PED     3  GRP     0  ADR     0",
      "4.......B:\\SECOND.DBI               PED    12  GRP     0  ADR     0",
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.row(11 + i).substr(4, std::string(rows[i]).size()), rows[i]) << i;
  EXPECT_EQ(s.row(15).substr(4, 8), "        ");  // nothing else listed
  EXPECT_TRUE(s.screen_has("Esc.....Return to the SS Main Menu"));

  Session t(wf.path(), "23{ENTER}{ESC}{ENTER}");
  const Outcome o = t.run(run_newdb);
  EXPECT_EQ(o.how, Outcome::kChained);
  const auto pl = wf.lines("PROGINFO.GNX");
  EXPECT_EQ(pl[0], "SMITH");
  EXPECT_EQ(pl[1], "A:");
  EXPECT_EQ(pl[81], "\\SMITH\\");
  for (size_t i = 2; i < 120; ++i) {
    if (i != 81) {
      EXPECT_EQ(pl[i], before[i]) << "line " << i + 1;
    }
  }
}

TEST(NewdbScenario, LongListIsPagedAndEscLeavesTheCurrentDatabase) {
  WorkFolder wf;
  const auto family = wf.lines("FAMILY.DBI");
  for (int i = 1; i <= 9; ++i) wf.write_lines("B/DB" + std::to_string(i) + ".DBI", family);
  const std::string before = wf.read("PROGINFO.GNX");
  Session s(wf.path(), "2N");
  s.run(run_newdb);
  EXPECT_TRUE(s.screen_has("SS Module, CHOOSE the Current Database:  Page 2 of 2")) << s.screen_text();
  EXPECT_EQ(s.row(11).substr(4, 22), "1.......B:\\DB7.DBI    ");
  EXPECT_TRUE(s.screen_has("P.......Previous page"));
  EXPECT_FALSE(s.screen_has("N.......Next page"));
  Session back(wf.path(), "2N8P");
  back.run(run_newdb);
  EXPECT_EQ(back.beeps(), 1);  // 8 is no choice on the second page
  EXPECT_TRUE(back.screen_has("SS Module, CHOOSE the Current Database:  Page 1 of 2"));
  EXPECT_TRUE(back.screen_has("N.......Next page"));
  Session t(wf.path(), "2N8P7");
  t.run(run_newdb);
  EXPECT_TRUE(t.screen_has("B:\\DB6.DBI is now the current database.")) << t.screen_text();
  EXPECT_EQ(wf.lines("PROGINFO.GNX")[0], "DB6");
  // Esc at the list leaves the current database as it is.
  const std::string chosen = wf.read("PROGINFO.GNX");
  Session u(wf.path(), "2{ESC}");
  u.run(run_newdb);
  EXPECT_TRUE(u.screen_has("System Setup Module Main Menu:  (Current Database: DB6)"));
  EXPECT_EQ(wf.read("PROGINFO.GNX"), chosen);
  EXPECT_NE(chosen, before);
}

}  // namespace
}  // namespace gnx::newdb
