// One writer at a time on a database, and record counts in the info file that
// the data files do not bear out.
#include <gtest/gtest.h>

#include <map>

#include "dbfiles/records.h"
#include "framework/runtime/file_lock.h"
#include "framework/write_lock.h"
#include "tests/integration/integration_support.h"

namespace gnx::integration {
namespace {

// The files of the sample database and of the copy target B:\TGT.
const char* const kDatabaseFiles[] = {"FAMILY.DBI", "FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR",
                                      "B/TGT.DBI",  "B/TGT.PED",  "B/TGT.GRP",  "B/TGT.ADR"};

std::map<std::string, std::string> database_bytes(const WorkFolder& wf) {
  std::map<std::string, std::string> out;
  for (const char* f : kDatabaseFiles) out[f] = wf.read(f);
  return out;
}

// The sample family with an empty target database TGT on drive B:.
void sample_with_target(const WorkFolder& wf) {
  for (const char* x : {"PED", "GRP", "ADR"}) wf.write(std::string("B/TGT.") + x, "");
  std::vector<std::string> info = wf.lines("FAMILY.DBI");
  for (int line : {18, 19, 20}) info[static_cast<std::size_t>(line - 1)] = " 0";
  wf.write_lines("B/TGT.DBI", info);
}

// The lock another program would hold on database `dos_name`.LCK.
FileLock hold_lock(const WorkFolder& wf, const std::string& dos_name) {
  Session s(wf.path(), "");
  std::optional<FileLock> lock = FileLock::try_take(s.rt->devices(), dos_name);
  EXPECT_TRUE(lock.has_value());
  return lock ? std::move(*lock) : FileLock();
}

const std::string kExportKeys = "2{ENTER}A:{ENTER}{ENTER}Me{ENTER*8}{ENTER}1{ESC}{ENTER}";
const std::string kImportKeys = "3{ENTER}A:{ENTER}{ENTER}{ENTER}S{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}";

TEST(WriteLock, ASecondWriterIsToldAndWritesNothing) {
  struct Case {
    const char* what;
    const char* program;
    const char* lock;  // the lock file another program holds
    std::string keys;
    const char* database;  // the one named in the message
    const char* next;      // where the run goes after the message ("" : leaves from the menu)
  } cases[] = {
      {"DE at its start", "GNXDATAE", "FAMILY.LCK", "{ENTER}", "FAMILY", "GNXMMENU"},
      {"DS at its start", "GNXDATAS", "FAMILY.LCK", "{ENTER}", "FAMILY", "GNXMMENU"},
      {"CF conversion", "GNXDATEF", "FAMILY.LCK", "2{ENTER}{ENTER}{ESC}{ENTER}", "FAMILY", "GNXMMENU"},
      {"CD import", "GNXDATAC", "FAMILY.LCK", "3{ENTER}{ESC}{ENTER}", "FAMILY", "GNXMMENU"},
      {"CD copy into a target", "GNXDATAC", "B:\\TGT.LCK", "1{ENTER}TGT{ENTER}B:\\{ENTER}{ENTER}{ESC}{ENTER}", "TGT",
       "GNXMMENU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder wf(true);
    sample_with_target(wf);
    // The GEDCOM file an import would read.
    ASSERT_EQ(run_program(wf, "GNXDATAC", kExportKeys).outcome.how, Outcome::kChained);
    const auto before = database_bytes(wf);
    const FileLock other = hold_lock(wf, c.lock);
    const Ran ran = run_program(wf, c.program, c.keys);
    EXPECT_EQ(ran.outcome.how, Outcome::kChained) << ran.screens;
    EXPECT_EQ(ran.outcome.next, c.next);
    EXPECT_TRUE(ran.seen("***** Database " + std::string(c.database) + " is in use by another program. Press <Enter> "))
        << ran.screens;
    EXPECT_GE(ran.beeps, 1);
    EXPECT_EQ(database_bytes(wf), before);
  }
}

TEST(WriteLock, ReadersAreNotHeldUpAndTheLockFileStays) {
  WorkFolder wf(true);
  FileLock other = hold_lock(wf, "FAMILY.LCK");
  const Ran ap = run_program(wf, "GNXADRPR", "6{ENTER}{ESC}{ENTER}");
  EXPECT_EQ(ap.outcome.how, Outcome::kChained) << ap.screens;
  EXPECT_NE(wf.read("LPT1.PRN").find("\r\n"), std::string::npos);  // labels printed
  const Ran cd = run_program(wf, "GNXDATAC", kExportKeys);
  EXPECT_EQ(cd.outcome.how, Outcome::kChained) << cd.screens;
  EXPECT_FALSE(cd.seen("is in use by another program"));
  EXPECT_NE(wf.read("A/FAMILY.GDC").find("0@40@II"), std::string::npos);
  // A writer after the other one is done: the lock file is still there, empty,
  // and the lock is free.
  const Ran de = run_program(wf, "GNXDATAE", "{ESC}{ENTER}");
  EXPECT_TRUE(de.seen("is in use by another program")) << de.screens;
  other.release();
  const Ran again = run_program(wf, "GNXDATAE", "1M{ENTER}John{ENTER}{ENTER}Smith{ENTER}{F10}{ENTER}{ESC}{ENTER}");
  EXPECT_FALSE(again.seen("is in use by another program")) << again.screens;
  EXPECT_EQ(wf.read("FAMILY.PED").size(), 41 * PedigreeRecord::kLength);
  EXPECT_TRUE(wf.exists("FAMILY.LCK"));
  EXPECT_EQ(wf.read("FAMILY.LCK"), "");
}

TEST(WriteLock, TheLockFileResolvesThroughTheDriveMap) {
  WorkFolder wf(true);
  Session s(wf.path(), "");
  // Drive B: is the folder B; the name is matched ignoring case.
  std::optional<FileLock> first = FileLock::try_take(s.rt->devices(), database_lock_name("B:\\", "TGT"));
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(wf.exists("B/TGT.LCK"));
  EXPECT_FALSE(FileLock::try_take(s.rt->devices(), "b:\\tgt.lck").has_value());
  first->release();
  EXPECT_TRUE(FileLock::try_take(s.rt->devices(), "b:\\tgt.lck").has_value());
  // A drive that is not mapped is the run-time's "not ready".
  try {
    FileLock::try_take(s.rt->devices(), "Q:\\TGT.LCK");
    ADD_FAILURE() << "no error for an unmapped drive";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, kErrDiskNotReady);
  }
}

// Counts beyond what the files hold: every program works with the records
// there are, says so at start-up, and the next rewrite of the info file puts
// the true counts in.
TEST(TrustedCounts, CountsBeyondTheFilesAreReportedAndNotUsed) {
  WorkFolder pristine(true);
  ASSERT_EQ(run_program(pristine, "GNXDATAC", kExportKeys).outcome.how, Outcome::kChained);
  ASSERT_EQ(run_program(pristine, "GNXADRPR", "6{ENTER}{ESC}{ENTER}").outcome.how, Outcome::kChained);
  const std::vector<std::string> info = pristine.lines("FAMILY.DBI");
  ASSERT_EQ(info[17], " 40");
  for (const char* said : {"40000", "1e9"}) {
    SCOPED_TRACE(said);
    const std::string said_as = std::string(said) == "1e9" ? "1000000000" : said;
    const std::string report = "***** FAMILY.DBI line 18: " + said_as + " records, FAMILY.PED holds 40.";
    auto bad_folder = [&](WorkFolder& wf) {
      for (int line : {18, 19, 20}) wf.set_line("FAMILY.DBI", line, said);
    };
    {  // AP's all-labels run prints the labels there are and ends.
      WorkFolder wf(true);
      bad_folder(wf);
      const Ran ap = run_program(wf, "GNXADRPR", "{ENTER}6{ENTER}{ESC}{ENTER}");
      EXPECT_EQ(ap.outcome.how, Outcome::kChained) << ap.screens;
      EXPECT_TRUE(ap.seen(report)) << ap.screens;
      EXPECT_TRUE(ap.seen("Working with the records there are. Press <Enter> "));
      EXPECT_EQ(wf.read("LPT1.PRN"), pristine.read("LPT1.PRN"));
    }
    {  // The export has no phantom persons; an import goes on after the
       // records there are.
      WorkFolder wf(true);
      bad_folder(wf);
      const Ran cd = run_program(wf, "GNXDATAC", "{ENTER}" + kExportKeys);
      EXPECT_EQ(cd.outcome.how, Outcome::kChained) << cd.screens;
      EXPECT_TRUE(cd.seen(report)) << cd.screens;
      EXPECT_EQ(wf.read("A/FAMILY.GDC"), pristine.read("A/FAMILY.GDC"));
      const std::string first_person = wf.read("FAMILY.PED").substr(0, PedigreeRecord::kLength);
      const Ran im = run_program(wf, "GNXDATAC", "{ENTER}" + kImportKeys);
      EXPECT_EQ(im.outcome.how, Outcome::kChained) << im.screens;
      EXPECT_EQ(wf.read("FAMILY.PED").size(), 80 * PedigreeRecord::kLength);
      EXPECT_EQ(wf.read("FAMILY.PED").substr(0, PedigreeRecord::kLength), first_person);
      EXPECT_EQ(wf.lines("FAMILY.DBI")[17], " 80");
    }
    {  // DE appends after the real last record and refuses numbers past it;
       // its rewrite of the info file corrects every count.
      WorkFolder wf(true);
      bad_folder(wf);
      const Ran de = run_program(wf, "GNXDATAE",
                                 "{ENTER}1M{ENTER}John{ENTER}{ENTER}Smith{ENTER}{F10}{ENTER}"
                                 "242{ENTER}{ESC}{ESC}{ENTER}");
      EXPECT_EQ(de.outcome.how, Outcome::kChained) << de.screens;
      EXPECT_TRUE(de.seen(report)) << de.screens;
      EXPECT_TRUE(de.seen("*****>> Cannot Exceed 41")) << de.screens;
      EXPECT_EQ(wf.read("FAMILY.PED").size(), 41 * PedigreeRecord::kLength);
      const auto persons = records<PedigreeRecord>(wf, "FAMILY.PED");
      EXPECT_EQ(persons.back().record_number, 41);
      const std::vector<std::string> now = wf.lines("FAMILY.DBI");
      EXPECT_EQ(now[17], " 41");
      EXPECT_EQ(now[18], info[18]);
      EXPECT_EQ(now[19], info[19]);
    }
  }
}

}  // namespace
}  // namespace gnx::integration
