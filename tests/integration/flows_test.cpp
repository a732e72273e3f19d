// Several programs run in turn on one working folder, as a user would run
// them: what one program writes, the next one reads and shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "dbfiles/records.h"
#include "framework/dates.h"
#include "tests/integration/integration_support.h"

namespace gnx::integration {
namespace {

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A person added in Data Entry, then changed field by field and given an
// address, reaches the GEDCOM export of Convert Database and the label of
// Address Print with the typed values.
TEST(Integration, PersonTypedInDataEntryIsExportedAndLabelled) {
  WorkFolder wf;
  const Ran de = run_program(
      wf, "GNXDATAE",
      // Add: sex, given name, surname, birth date.
      "1M{ENTER}John{ENTER}{ENTER}Smith{ENTER}05-17-1950{F10}{ENTER}"
      // Update person 1: a longer given name, a middle name, a new birth
      // date, a death date and the birth place.
      "21{ENTER}{ENTER}{A-F9}{C-HOME}Jonathan{ENTER}Quincy{ENTER}{ENTER}{A-F9}{C-HOME}05-18-1950{ENTER}{ENTER}"
      "11-02-2020{ENTER}Boston{ENTER}Suffolk{ENTER}MA{F10}{ENTER}"
      // An address for person 1.
      "61{ENTER}{ENTER}12 Main Street{ENTER}{A-F9}{C-HOME}Springfield IL{ENTER}{A-F9}{C-HOME}USA 62701{F10}{ENTER}"
      "{ESC}{ENTER}");
  ASSERT_EQ(de.outcome.how, Outcome::kChained) << de.screens;
  EXPECT_EQ(de.outcome.next, "GNXMMENU");

  const Ran cd = run_program(wf, "GNXDATAC", "2{ENTER}A:{ENTER}{ENTER}Me{ENTER*8}{ENTER}1{ESC}{ENTER}");
  EXPECT_EQ(cd.outcome.how, Outcome::kChained) << cd.screens;
  const auto ged = gedcom_lines(wf.read("A/FAMILY.GDC"));
  const auto person = std::find(ged.begin(), ged.end(), "0@1@II");
  ASSERT_NE(person, ged.end()) << wf.read("A/FAMILY.GDC");
  const std::vector<std::string> individual(person, std::min(person + 10, ged.end()));
  EXPECT_EQ(individual, (std::vector<std::string>{"0@1@II", "1SXM", "1NMJonathan Quincy/Smith/", "1BD19500518",
                                                  "1MD00000000", "1CT00000000", "1CT00000000", "1DD20201102",
                                                  "1BPBoston,Suffolk,MA", "1DP , , "}));
  // The address lines travel in the custom record, blank-padded to 30.
  for (const std::string& line : {"1ZN" + padded("Jonathan Quincy Smith", 30), "1ZO" + padded("12 Main Street", 30),
                                  "1ZP" + padded("Springfield IL", 30), "1ZQ" + padded("USA 62701", 30)}) {
    EXPECT_TRUE(has_line(ged, line)) << line;
  }

  const Ran ap = run_program(wf, "GNXADRPR", "2{ENTER}1{ENTER}{ESC}{ESC}{ENTER}");
  EXPECT_EQ(ap.outcome.how, Outcome::kChained) << ap.screens;
  // The start codes of the run, the six label lines, the codes again on leaving.
  const std::string codes =
      "\x12\x1b"
      "F\x1bH\x1b"
      "CB";
  std::string label = "\r\n";
  for (const char* l : {"Jonathan Quincy Smith", "12 Main Street", "Springfield IL", "USA 62701"})
    label += padded(l, 30) + "\r\n";
  label += "\r\n";
  EXPECT_EQ(wf.read("LPT1.PRN"), codes + label + codes);
}

// A database made by System Setup and built by Database Setup, one person
// given real and partial dates in Data Entry, its dates converted from format
// 1 to format 3, copied into a second database and exported, then imported
// into a third, empty database: the persons arrive with the same names and
// dates in both.
TEST(Integration, DatabaseMadeConvertedCopiedExportedAndImported) {
  WorkFolder wf;
  // System Setup makes the newest database the current one: the copy target
  // first, then the database to build. Dates of the target in format 3.
  const auto new_database = [&](const std::string& name, const std::string& format, const std::string& at_offer) {
    const Ran ss =
        run_program(wf, "GNXSETUP", "1" + name + "{ENTER}B:\\{ENTER}{ENTER}" + format + "DY{ENTER}" + at_offer);
    EXPECT_EQ(ss.outcome.how, Outcome::kChained) << ss.screens;
    EXPECT_EQ(wf.lines("PROGINFO.GNX")[0], name);
    return ss.outcome.next;
  };
  EXPECT_EQ(new_database("TGT", "3", "{ESC}{ESC}{ENTER}"), "GNXMMENU");
  ASSERT_EQ(new_database("SMITH", "1", "{ENTER}"), "GNXDATAS");
  const Ran ds = run_program(wf, "GNXDATAS", "{ENTER}{ENTER}");
  ASSERT_EQ(ds.outcome.how, Outcome::kChained) << ds.screens;
  ASSERT_EQ(wf.lines("B/SMITH.DBI")[17], " 73");
  const std::string retype = "{A-F9}{C-HOME}";
  const Ran de = run_program(wf, "GNXDATAE",
                             "212{ENTER}{ENTER}" + retype + "Robert{ENTER}" + retype + "Lee{ENTER}" + retype +
                                 "Smith{ENTER}" + retype + "05-17-1950{ENTER}" + retype + "06-20-1975{ENTER}" + retype +
                                 "..-..-1999{F10}{ENTER}{ESC}{ENTER}");
  ASSERT_EQ(de.outcome.how, Outcome::kChained) << de.screens;
  const Ran cf = run_program(wf, "GNXDATEF", "3{ENTER}{ENTER}{ESC}{ENTER}");
  ASSERT_EQ(cf.outcome.how, Outcome::kChained) << cf.screens;
  EXPECT_EQ(wf.lines("B/SMITH.DBI")[0], "3");
  const auto original = records<PedigreeRecord>(wf, "B/SMITH.PED");
  ASSERT_EQ(original.size(), 73u);
  EXPECT_EQ(original[11].birth_date, "17MAY1950 ");
  EXPECT_EQ(original[11].date_md, "20JUN1975 ");
  EXPECT_EQ(original[11].death_date, ".....1999 ");

  // Copy persons with their group and address records (1), the range 1 to
  // 73 (2), the run log on the screen (S, then Enter after it); then export
  // all persons (1).
  const Ran cd = run_program(wf, "GNXDATAC",
                             "1{ENTER}TGT{ENTER}B:\\{ENTER}"
                             "121{ENTER}73{ENTER}S{ENTER}{ESC}"
                             "2{ENTER}A:{ENTER}{ENTER}Me{ENTER*8}{ENTER}1{ESC}{ENTER}");
  ASSERT_EQ(cd.outcome.how, Outcome::kChained) << cd.screens;
  EXPECT_EQ(wf.lines("B/TGT.DBI")[17], " 73");

  EXPECT_EQ(new_database("EMPTY", "3", "{ESC}{ESC}{ENTER}"), "GNXMMENU");
  // System Setup writes only the info file; Data Entry makes the empty data
  // files when it opens the database (Convert Database needs the pedigree
  // file to exist: see the disabled test below).
  const Ran open = run_program(wf, "GNXDATAE", "{ESC}{ENTER}");
  ASSERT_EQ(open.outcome.how, Outcome::kChained) << open.screens;
  // The GEDCOM file carries the current database's name: the user copies
  // SMITH.GDC to EMPTY.GDC, as the import screen says.
  ASSERT_FALSE(wf.read("A/SMITH.GDC").empty());
  wf.write("A/EMPTY.GDC", wf.read("A/SMITH.GDC"));
  const Ran import = run_program(wf, "GNXDATAC", "3{ENTER}A:{ENTER}{ENTER}{ENTER}S{ENTER}{ESC}{ENTER}");
  ASSERT_EQ(import.outcome.how, Outcome::kChained) << import.screens;
  EXPECT_EQ(wf.lines("B/EMPTY.DBI")[17], " 73");

  for (const char* name : {"B/TGT.PED", "B/EMPTY.PED"}) {
    const auto got = records<PedigreeRecord>(wf, name);
    ASSERT_EQ(got.size(), original.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const PedigreeRecord &a = got[i], &o = original[i];
      SCOPED_TRACE(std::string(name) + " person " + std::to_string(i + 1));
      EXPECT_EQ(a.sex, o.sex);
      EXPECT_EQ(a.given_name + a.middle_name + a.surname, o.given_name + o.middle_name + o.surname);
      // An empty date may arrive in another spelling of its placeholders
      // (the import builds it from its parts): it must arrive empty.
      for (auto [got_date, want] : {std::pair{a.birth_date, o.birth_date}, std::pair{a.date_md, o.date_md},
                                    std::pair{a.death_date, o.death_date}}) {
        if (is_empty_date(want, "3"))
          EXPECT_TRUE(is_empty_date(got_date, "3")) << "'" << got_date << "'";
        else
          EXPECT_EQ(got_date, want);
      }
    }
  }
}

// Text Entry makes a text file, appends records and edits them (one record
// twice); Text Print's report of the file prints the lines as last saved.
TEST(Integration, TextTypedInTextEntryIsPrintedByTextPrint) {
  WorkFolder wf;
  const std::string retype = "{A-F9}{C-HOME}";
  const Ran te = run_program(wf, "GNXTEXTE",
                             // No text file yet: name it, keep the default drive, create it; then
                             // append two records.
                             "FAMILY{ENTER}{ENTER}X{ENTER}C"
                             "AAA{ESC}"
                             // Update record 1 (Enter answers "update this record?"), then the next
                             // record, then record 1 once more.
                             "U1{ENTER}{ENTER}" +
                                 retype + "Our family came from Boston.{ENTER}" + retype +
                                 "They farmed.{F10}{ENTER}"
                                 "{ENTER}{ENTER}" +
                                 retype +
                                 "The second record.{F10}{ENTER}"
                                 "1{ENTER}{ENTER}{ENTER}" +
                                 retype +
                                 "They farmed wheat.{F10}{ENTER}"
                                 "{ESC}{ESC}{ENTER}");
  ASSERT_EQ(te.outcome.how, Outcome::kChained) << te.screens;
  EXPECT_EQ(te.outcome.next, "GNXMMENU");
  EXPECT_TRUE(te.seen("Text Entry Module Main Menu: (Current File: FAMILY.TXT, Count = 2 )"));

  // Text Print's TXT report (3) to a PRINTTXT.n file (switch 5).
  const Ran tp = run_program(wf, "GNXTXTPR", "35{ENTER}{ESC}{ENTER}");
  ASSERT_EQ(tp.outcome.how, Outcome::kChained) << tp.screens;
  const std::string report = wf.read("PRINTTXT.1");
  std::size_t at = 0;
  for (const char* line : {"Our family came from Boston.", "They farmed wheat.", "The second record."}) {
    const std::size_t found = report.find(std::string(13, ' ') + padded(line, 60) + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << report;
    at = found;
  }
  EXPECT_EQ(report.find("They farmed.  "), std::string::npos);
}

// A tour through every program: each one's exit prompt (the modules menu's
// own prompt for GNXMMENU) with a typed module code starts the program the
// dispatch names for it, which is run next on the same working folder.
TEST(Integration, TypedModuleCodesChainThroughEveryProgram) {
  WorkFolder wf(true);
  struct Step {
    const char* program;
    const char* keys;  // to the exit prompt, then the module code
    const char* next;
    long beeps;
  } tour[] = {
      {"GNXMMENU", "DE", "GNXDATAE", 0},
      {"GNXDATAE", "{ESC}TE", "GNXTEXTE", 0},
      {"GNXTEXTE", "{ESC}TP", "GNXTXTPR", 0},
      {"GNXTXTPR", "{ESC}AP", "GNXADRPR", 0},
      {"GNXADRPR", "{ESC}CF", "GNXDATEF", 0},
      {"GNXDATEF", "{ESC}CD", "GNXDATAC", 0},
      {"GNXDATAC", "{ESC}SS", "GNXSETUP", 0},
      {"GNXSETUP", "{ESC}DS", "GNXDATAS", 0},
      // The warning about the existing database beeps.
      {"GNXDATAS", "{ESC}PP", "GNXPEDPR", 1},
      {"GNXPEDPR", "{ESC}GP", "GNXGRPPR", 0},
      {"GNXGRPPR", "{ESC}DP", "GNXDESPR", 0},
      {"GNXDESPR", "{ESC}DE", "GNXDATAE", 0},
  };
  for (const Step& step : tour) {
    const Ran ran = run_program(wf, step.program, step.keys);
    EXPECT_EQ(ran.outcome.how, Outcome::kChained) << step.program << "\n" << ran.screens;
    EXPECT_EQ(ran.outcome.next, step.next) << step.program << "\n" << ran.screens;
    EXPECT_EQ(ran.beeps, step.beeps) << step.program;
  }
}

// DISABLED: fails. A database made by System Setup (GNXSETUP, keys
// "1EMPTY{ENTER}B:\\{ENTER}{ENTER}3DY{ENTER}" and Esc at the offer of DS)
// has only its info file. Convert Database then stops at start-up with
// "B:\EMPTY.PED file not found. Cannot proceed without it, Press <Enter> "
// and leaves to the modules menu, so a GEDCOM file cannot be imported into
// the new database (nor can Address Print or Convert Date Format open it)
// until Data Entry or Database Setup has made the data files. Expected: the
// import appends the person. The flow test above opens the database in Data
// Entry first to get past this.
TEST(Integration, GedcomImportIntoADatabaseJustMadeBySystemSetup) {
  WorkFolder wf;
  const Ran ss = run_program(wf, "GNXSETUP", "1EMPTY{ENTER}B:\\{ENTER}{ENTER}3DY{ENTER}{ESC}{ESC}{ENTER}");
  ASSERT_EQ(ss.outcome.how, Outcome::kChained) << ss.screens;
  wf.write("A/EMPTY.GDC", "0@1@II\r1NMANN /LEE/\r0ND2\r");
  const Ran cd = run_program(wf, "GNXDATAC", "3{ENTER}A:{ENTER}{ENTER}{ENTER}S{ENTER}{ESC}{ENTER}");
  EXPECT_FALSE(cd.seen("file not found. Cannot proceed without it")) << cd.screens;
  const auto persons = records<PedigreeRecord>(wf, "B/EMPTY.PED");
  ASSERT_EQ(persons.size(), 1u);
  EXPECT_EQ(persons[0].given_name, padded("ANN", 12));
  EXPECT_EQ(wf.lines("B/EMPTY.DBI")[17], " 1");
}

}  // namespace
}  // namespace gnx::integration
