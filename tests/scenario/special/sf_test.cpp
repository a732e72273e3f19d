// GNXSPCFT, Special Functions: the menu, the import and export screens on a
// working folder, and the gnxged command (exit codes, summary, nothing
// half-written).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "dbfiles/info_file.h"
#include "special/gedcom_jobs.h"
#include "special/sf_module.h"
#include "tests/harness/harness.h"

namespace gnx::special {
namespace {

using gnx::test::Outcome;
using gnx::test::Session;
using gnx::test::WorkFolder;

Outcome run_sf(Session& s) {
  return s.run([](Runtime& rt) { run_special(rt); });
}

// The text inside the menu frame on row r.
std::string framed(const Session& s, int r) {
  // Index 4 is screen column 5, and 74 characters reach column 78, which leaves out the frame at
  // both sides. A blank row gives an empty string.
  std::string t = s.row(r).substr(4, 74);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

int person_count(const WorkFolder& wf) { return static_cast<int>(parse_count(wf.lines("FAMILY.DBI").at(17)).value); }

TEST(SpecialMenu, MenuRowsAndTheExitPrompt) {
  WorkFolder wf(true);
  // 7 is not on the menu, so it only beeps. The script then runs out with the menu still on the
  // screen, ready to be compared row by row.
  Session s(wf.path(), "7");
  EXPECT_EQ(run_sf(s).how, Outcome::kScriptEnd);
  EXPECT_EQ(framed(s, 9), "Special Functions Module Main Menu: (Current Database: FAMILY)");
  EXPECT_EQ(framed(s, 11), "1.......Import a standard GEDCOM file into FAMILY");
  EXPECT_EQ(framed(s, 12), "2.......Export FAMILY as a standard GEDCOM file");
  EXPECT_EQ(framed(s, 13), "3.......Back up FAMILY now");
  EXPECT_EQ(framed(s, 14), "4.......Restore FAMILY from a backup");
  EXPECT_EQ(framed(s, 18), "Esc.....Return to GNX Modules Menu");
  EXPECT_TRUE(s.screen_has("Special Functions Module"));
  EXPECT_GE(s.beeps(), 1);
  Session e(wf.path(), "{ESC}");
  run_sf(e);
  EXPECT_EQ(e.row(25).substr(4, 52), "Press <Enter> to Exit or <Esc> to Return to SF Menu ");
  // Esc alone only brings up the prompt; it takes the Enter after it to leave, which ends the run
  // as chained instead of at the end of the script.
  Session leave(wf.path(), "{ESC}{ENTER}");
  EXPECT_EQ(run_sf(leave).how, Outcome::kChained);
}

TEST(SpecialJobs, ExportThenImportThroughTheScreens) {
  WorkFolder wf(true);
  // A full host path in mixed case is used as typed, unlike the DOS names further down, which end
  // up in upper case.
  const std::string out = (wf.path() / "host" / "Tree.ged").string();
  std::filesystem::create_directories(wf.path() / "host");
  {
    // 2 is the export. The next key chooses the persons (1 for all, 2 for the record list, 3 for a
    // range), the one after it the GEDCOM version, where 2 gives 7.0. A yes or no answer follows,
    // then the file name.
    Session s(wf.path(),
              "21"
              "1"
              "N" +
                  out + "{ENTER}");
    run_sf(s);
    EXPECT_TRUE(s.screen_has("Persons written: 40")) << s.screen_text();
    EXPECT_TRUE(s.screen_has("Families: "));
  }
  const std::string ged = wf.read("host/Tree.ged");
  // rfind with position 0 looks at the start of the string only, so the result is 0 exactly when
  // the text begins with the header line.
  ASSERT_EQ(ged.rfind("0 HEAD\r\n", 0), 0u);
  // The temporary name must be gone once the export is complete.
  EXPECT_FALSE(std::filesystem::exists(out + ".~NEW"));
  // A DOS name goes through the drive map (A: is the folder A).
  {
    Session s(wf.path(),
              "21"
              "2"
              "y"
              "a:tree7.ged{ENTER}");
    run_sf(s);
    EXPECT_TRUE(s.screen_has("Persons written: 40")) << s.screen_text();
  }
  EXPECT_NE(wf.read("A/TREE7.GED").find("2 VERS 7.0\r\n"), std::string::npos);
  // A range, and the persons of the record list.
  {
    // The range 2 to 4 includes both its ends, hence three persons: 1 is left out and 4 is in.
    Session s(wf.path(),
              "23"
              "2{ENTER}4{ENTER}"
              "1"
              "n"
              "range.ged{ENTER}");
    run_sf(s);
    // The blank after the 3 matters: without it a count such as 30 would match as well.
    EXPECT_TRUE(s.screen_has("Persons written: 3 ")) << s.screen_text();
  }
  EXPECT_EQ(wf.read("RANGE.GED").find("0 @I1@ INDI"), std::string::npos);
  EXPECT_NE(wf.read("RANGE.GED").find("0 @I4@ INDI"), std::string::npos);
  // The length 6 is given because the bytes contain zeros; a string built from the literal alone
  // would stop at the first of them.
  wf.write("FAMILY.ARR", std::string("\x05\x00\x07\x00\x00\x00", 6));
  {
    Session s(wf.path(),
              "22"
              "1"
              "n"
              "list.ged{ENTER}");
    run_sf(s);
    EXPECT_TRUE(s.screen_has("Persons written: 2 ")) << s.screen_text();
  }
  // The export read back: 40 more persons, the log in the working folder.
  const std::string ped_before = wf.read("FAMILY.PED");
  {
    Session s(wf.path(), "1" + out + "{ENTER}");
    run_sf(s);
    EXPECT_TRUE(s.screen_has("Persons written: 40")) << s.screen_text();
  }
  // The 40 persons already there and the 40 read back: an import adds persons even when they equal
  // existing ones.
  EXPECT_EQ(person_count(wf), 80);
  EXPECT_EQ(wf.read("FAMILY.PED").substr(0, ped_before.size()), ped_before);  // existing records stay
  EXPECT_NE(wf.read("GEDIMPRT.LOG").find("Persons written:           40"), std::string::npos);
}

TEST(SpecialJobs, BadFilesAreRefusedAndNothingIsWritten) {
  WorkFolder wf(true);
  // The header stands on the second line only, which is not enough: the file has to begin with it.
  wf.write("NOTGED.TXT", "hello\r\n0 HEAD\r\n");
  const std::string ped = wf.read("FAMILY.PED"), info = wf.read("FAMILY.DBI");
  // Four different failures: a file that is not GEDCOM, a missing file, a missing folder and a
  // drive letter that leads nowhere. Each must show a message and leave the person and information
  // files byte for byte as they were.
  for (const char* typed : {"notged.txt", "missing.ged", "/no/such/folder/x.ged", "q:x.ged"}) {
    Session s(wf.path(), "1" + std::string(typed) + "{ENTER}");
    run_sf(s);
    EXPECT_TRUE(s.screen_has("***** ")) << typed << "\n" << s.screen_text();
    EXPECT_EQ(wf.read("FAMILY.PED"), ped) << typed;
    EXPECT_EQ(wf.read("FAMILY.DBI"), info) << typed;
  }
  // The loop accepts any message; this run checks that the wording fits the cause.
  Session s(wf.path(), "1notged.txt{ENTER}");
  run_sf(s);
  EXPECT_TRUE(s.screen_has("not a GEDCOM file")) << s.screen_text();
}

// ------------------------------------------------------------ gnxged
struct CommandRun {
  // -1 is no exit code a program can return, so a run that did not end normally cannot pass for
  // one of the expected codes.
  int rc = -1;
  std::string out, err;
};

// Runs the real program through the shell, from inside the work folder so that plain file names
// and the current database are found there. The arguments are left unquoted so the shell splits
// them into words, while the paths stand in single quotes and so must not contain one. Both output
// streams go to files that are overwritten by each run.
CommandRun gnxged(const WorkFolder& wf, const std::string& args) {
  const std::string o = (wf.path() / "gnxged.out").string(), e = (wf.path() / "gnxged.err").string();
  const std::string cmd =
      "cd '" + wf.path().string() + "' && '" GNX_BIN_DIR "/gnxged' " + args + " >'" + o + "' 2>'" + e + "'";
  const int st = std::system(cmd.c_str());
  CommandRun r;
  // A program ended by a signal has no exit code, and WEXITSTATUS may be read only after WIFEXITED
  // holds.
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = wf.read("gnxged.out");
  r.err = wf.read("gnxged.err");
  return r;
}

// A new database has no record files until its first person: its export is
// a file of no persons, and a file can be imported into it.
TEST(Gnxged, ANewDatabaseWithoutRecordFiles) {
  WorkFolder wf(true);
  for (const char* f : {"FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR", "FAMILY.TXT"}) std::filesystem::remove(wf / f);
  // The counts have to be brought to 0 together with the removal, so that they agree with files
  // that no longer exist.
  for (int line : {18, 19, 20}) wf.set_line("FAMILY.DBI", line, " 0");
  CommandRun r = gnxged(wf, "export empty.ged");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("Persons written:          0"), std::string::npos) << r.out;
  EXPECT_NE(wf.read("empty.ged").find("0 TRLR"), std::string::npos);
  r = gnxged(wf, "import empty.ged");
  EXPECT_EQ(r.rc, 0) << r.err;
}

TEST(Gnxged, ExitCodesSummaryAndNothingHalfWritten) {
  WorkFolder wf(true);
  CommandRun r = gnxged(wf, "export out.ged");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("Persons written:          40"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Text records written:     5"), std::string::npos) << r.out;
  r = gnxged(wf, "export out7.ged --gedcom 7.0 --database FAMILY.DBI");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(wf.read("out7.ged").find("2 VERS 7.0"), std::string::npos);
  r = gnxged(wf, "import out.ged");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("Log: GEDIMPRT.LOG"), std::string::npos);
  EXPECT_NE(r.out.find("Backup made first: BACKUP\\FAMILY\\"), std::string::npos) << r.out;
  EXPECT_EQ(person_count(wf), 80);

  // Taken after the import that succeeded, so the state the refused commands must preserve is the
  // one with 80 persons.
  const std::string ped = wf.read("FAMILY.PED"), info = wf.read("FAMILY.DBI");
  // A record without the header line before it, so the import must refuse the file.
  wf.write("bad.ged", "0 @I1@ INDI\r\n");
  struct Case {
    const char* args;
    int rc;
  };
  // Exit code 1 stands for a job that could not be done, and 2 for a command line that makes no
  // sense, such as a missing file name, an unknown verb or version, one name too many, or a
  // version given to an import.
  for (const Case& c :
       {Case{"import missing.ged", 1}, Case{"import bad.ged", 1}, Case{"import out.ged --database B:\\NONE.DBI", 1},
        Case{"import out.ged --database Q:X.DBI", 1}, Case{"export /no/folder/x.ged", 1}, Case{"", 2},
        Case{"import", 2}, Case{"copy x", 2}, Case{"export x.ged --gedcom 6", 2}, Case{"import x.ged --gedcom 7.0", 2},
        Case{"export a b", 2}}) {
    r = gnxged(wf, c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args << ": " << r.err;
    const auto lines = std::count(r.err.begin(), r.err.end(), '\n');
    // A failed job is reported in exactly one line. For a wrong command line only the beginning of
    // the text is checked, so it may run over several lines.
    if (c.rc == 1) {
      EXPECT_EQ(lines, 1) << c.args << ": " << r.err;
    }
    EXPECT_EQ(r.err.rfind("gnxged: ", 0), 0u) << c.args;
  }
  EXPECT_EQ(wf.read("FAMILY.PED"), ped);
  EXPECT_EQ(wf.read("FAMILY.DBI"), info);
  r = gnxged(wf, "--help");
  EXPECT_EQ(r.rc, 0);
  EXPECT_NE(r.out.find("gnxged import FILE"), std::string::npos);
}

// A long import saves its counts as it goes (at least every second), each
// save after the records it counts are in the files; a run killed part way
// then leaves counts that name only whole records.
TEST(Gnxged, ImportSavesItsCountsAsItGoes) {
  WorkFolder wf(true);
  ASSERT_EQ(gnxged(wf, "export out.ged").rc, 0);
  const DeviceMap devices = DeviceMap::load(wf.path());
  const DatabaseRef db = locate_database(devices, current_database_info(wf.path()));
  const std::string info_before = wf.read("FAMILY.DBI");
  int seen_on_disk = -1;
  std::uintmax_t ped_size = 0;
  // The job is called directly, not through the command, because the callback lets the test look
  // at the files in the middle of the run. Returning true lets the import go on.
  const auto r = import_job(wf.path(), db, wf.path() / "out.ged", "12-25-2026", "10:00:00", [&](int done) {
    // Waiting 1100 milliseconds passes the one-second limit, so the counts have to be saved before
    // the callback for the second person.
    if (done == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    if (done == 2) {
      seen_on_disk = person_count(wf);
      ped_size = fs::file_size(wf.path() / "FAMILY.PED");
    }
    return true;
  });
  EXPECT_EQ(r.result.counts.persons, 40);
  // The 40 old persons and the 2 imported so far. A value of 40 would mean the counts are saved
  // only at the end, and -1 that the callback never got to the second person.
  EXPECT_EQ(seen_on_disk, 42) << "the counts were not saved during the run";
  // At least, not exactly: the file may already hold more than the saved counts name, but never
  // fewer whole records.
  EXPECT_GE(ped_size, 42u * kPedigreeRecordLength);
  EXPECT_EQ(person_count(wf), 80);
  EXPECT_NE(wf.read("FAMILY.DBI"), info_before);
}

// The import holds the database's write lock: a second writer is told which
// database is in use and nothing is written.
TEST(Gnxged, ImportRefusedWhileAnotherProgramWritesTheDatabase) {
  WorkFolder wf(true);
  ASSERT_EQ(gnxged(wf, "export out.ged").rc, 0);
  const DeviceMap devices = DeviceMap::load(wf.path());
  const DatabaseRef db = locate_database(devices, current_database_info(wf.path()));
  const std::string ped = wf.read("FAMILY.PED"), info = wf.read("FAMILY.DBI");
  {
    // The lock is held by the test's own process while gnxged runs as another one. It is let go at
    // the end of this block, which is why the import after the block succeeds.
    auto held = FileLock::try_take(devices, database_lock_name(db.prefix, db.name));
    ASSERT_TRUE(held);
    const CommandRun r = gnxged(wf, "import out.ged");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "gnxged: database FAMILY is in use by another program\n");
    EXPECT_EQ(wf.read("FAMILY.PED"), ped);
    EXPECT_EQ(wf.read("FAMILY.DBI"), info);
    // Readers are not held up: the export runs.
    EXPECT_EQ(gnxged(wf, "export again.ged").rc, 0);
    // The info file is read only under the lock: while the other writer has
    // it half rewritten, the import still just says the database is in use.
    wf.write("FAMILY.DBI", info.substr(0, 40));
    EXPECT_EQ(gnxged(wf, "import out.ged").err, "gnxged: database FAMILY is in use by another program\n");
    // The whole information file has to be back before the lock is released, because the last
    // import reads it.
    wf.write("FAMILY.DBI", info);
  }
  EXPECT_EQ(gnxged(wf, "import out.ged").rc, 0);
  EXPECT_EQ(person_count(wf), 80);
}

// Another program reads the export: Gramps, when it is installed.
TEST(Gnxged, GrampsImportsTheExportWithoutErrors) {
  if (std::system("command -v gramps >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "gramps is not installed (apt-get install gramps); the check is skipped";
  WorkFolder wf(true);
  ASSERT_EQ(gnxged(wf, "export out.ged").rc, 0);
  std::filesystem::create_directories(wf.path() / "home");
  const std::string home = (wf.path() / "home").string();
  const std::string log = (wf.path() / "gramps.log").string();
  // HOME points into the work folder, so the family tree made here does not mix with the user's
  // own. The first run imports into a new tree, the second exports that tree to back.ged; each is
  // stopped after 300 seconds, which fails the check. The second appends to the log of the first.
  const std::string cmd = "cd '" + wf.path().string() + "' && HOME='" + home +
                          "' timeout 300 gramps -y -C Check -i out.ged >'" + log + "' 2>&1 && HOME='" + home +
                          "' timeout 300 gramps -O Check -e back.ged >>'" + log + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << wf.read("gramps.log");
  const std::string out = wf.read("gramps.log");
  const auto report = out.find("GEDCOM import report");
  // The report is not required to appear; only when it does must it say that there were no errors.
  if (report != std::string::npos) {
    EXPECT_NE(out.find("No errors detected", report), std::string::npos) << out.substr(report, 2000);
  }
  const std::string back = wf.read("back.ged");
  // Counts the records of one kind by looking for the end of a record's number followed by the
  // tag. The character after the tag must end the line, so FAM does not match a longer tag that
  // begins with it, and files with either sort of line ending are counted alike.
  auto count = [&](const std::string& tag) {
    int n = 0;
    for (std::size_t at = back.find("@ " + tag); at != std::string::npos; at = back.find("@ " + tag, at + 1))
      if (back.compare(at + 2 + tag.size(), 1, "\n") == 0 || back.compare(at + 2 + tag.size(), 1, "\r") == 0) ++n;
    return n;
  };
  EXPECT_EQ(count("INDI"), 40);
  EXPECT_EQ(count("FAM"), 14);
  EXPECT_NE(back.find("Weber"), std::string::npos);
}

}  // namespace
}  // namespace gnx::special
