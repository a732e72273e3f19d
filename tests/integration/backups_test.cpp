// The backup before every run that writes a database in bulk: each job backs
// up the database it writes (the target of a copy) as it was, under its
// reason; a backup that cannot be made (disk full) stops the job before it
// writes anything, with the system's message, and leaves no backup.
#include <gtest/gtest.h>

#include <map>

#include "framework/backup.h"
#include "special/gedcom_jobs.h"
#include "special/sf_module.h"
#include "tests/integration/integration_support.h"

namespace gnx::integration {
namespace {

// The database's files that hold something (DS makes the data files of a
// new database, empty, before its run).
std::map<std::string, std::string> files_of(const WorkFolder& wf, const std::string& dir, const std::string& db) {
  std::map<std::string, std::string> out;
  for (const std::string& n : backup_file_names(db))
    if (!wf.read(dir + n).empty()) out[n] = wf.read(dir + n);
  return out;
}

struct Job {
  const char* what;
  const char* program;  // "" : Special Functions
  bool sample;
  std::function<void(const WorkFolder&)> prepare;
  std::string keys;
  const char* dir;     // where the database written lies in the working folder
  const char* prefix;  // its drive and path
  const char* db;
  BackupReason reason;
  const char* full_message;  // what a full disk during the backup shows
};

void with_target(const WorkFolder& wf) {
  for (const char* x : {"PED", "GRP", "ADR"}) wf.write(std::string("B/TGT.") + x, "");
  std::vector<std::string> info = wf.lines("FAMILY.DBI");
  for (int line : {18, 19, 20}) info[static_cast<std::size_t>(line - 1)] = " 0";
  wf.write_lines("B/TGT.DBI", info);
}

void with_compact_file(const WorkFolder& wf) {
  run_program(wf, "GNXDATAC", "2{ENTER}A:{ENTER}{ENTER}Me{ENTER*8}{ENTER}1{ESC}{ENTER}");
}

void with_standard_file(const WorkFolder& wf) {
  const DeviceMap devices = DeviceMap::load(wf.path());
  const auto db = special::locate_database(devices, special::current_database_info(wf.path()));
  special::export_job(wf.path(), db, wf.path() / "A" / "STD.GED", {}, test::kTestToday);
}

const char* const kOutOfSpace = "***** Out of disk space; verify with the DOS CHKDSK command";

const std::vector<Job>& jobs() {
  static const std::vector<Job> all = {
      {"CF conversion", "GNXDATEF", true, nullptr, "2{ENTER}{ENTER}{ENTER}", "", "", "FAMILY", kReasonDateConversion,
       kOutOfSpace},
      {"DS set-up", "GNXDATAS", false, nullptr, "{ENTER}", "", "", "FAMILY", kReasonSetup, kOutOfSpace},
      {"DS destroy", "GNXDATAS", true, nullptr, "PP{ENTER}", "", "", "FAMILY", kReasonDestroy, kOutOfSpace},
      {"CD copy into a target", "GNXDATAC", true, with_target, "1{ENTER}TGT{ENTER}B:\\{ENTER}121{ENTER}40{ENTER}S",
       "B/", "B:\\", "TGT", kReasonCopy, kOutOfSpace},
      {"CD import", "GNXDATAC", true, with_compact_file, "3{ENTER}A:{ENTER}{ENTER}{ENTER}S", "", "", "FAMILY",
       kReasonCompactImport, kOutOfSpace},
      {"SF import", "", true, with_standard_file, "1a:std.ged{ENTER}", "", "", "FAMILY", kReasonImport,
       kOutOfSpace},
  };
  return all;
}

Ran run_job(const WorkFolder& wf, const Job& job, bool full_disk) {
  Session s(wf.path(), job.keys);
  if (full_disk) s.rt->inject_fault({FaultKind::kBackup, 1, kErrDiskFull, true});
  Ran ran;
  s.console.set_on_present([&](const ScreenModel& m) {
    for (int r = 1; r <= ScreenModel::kRows; ++r) ran.screens += m.row_text(r) + "\n";
  });
  ran.outcome = std::string(job.program).empty() ? s.run(special::run_special) : s.run(programs().at(job.program));
  ran.screens += s.screen_text();
  return ran;
}

TEST(BackupBeforeRun, EveryBulkWriterBacksUpTheDatabaseItWrites) {
  for (const Job& job : jobs()) {
    SCOPED_TRACE(job.what);
    WorkFolder wf(job.sample);
    if (job.prepare) job.prepare(wf);
    const auto before = files_of(wf, job.dir, job.db);
    const Ran ran = run_job(wf, job, false);
    EXPECT_NE(files_of(wf, job.dir, job.db), before) << "the job wrote nothing\n" << ran.screens;
    const DeviceMap devices = DeviceMap::load(wf.path());
    const std::vector<BackupInfo> list = list_backups(devices, job.prefix, job.db);
    ASSERT_EQ(list.size(), 1u) << ran.screens;
    const BackupInfo& b = list[0];
    EXPECT_EQ(b.reason, job.reason.text);
    EXPECT_TRUE(b.automatic);
    EXPECT_EQ(b.folder.filename().string(), std::string("20261223-") + b.time.substr(0, 2) + b.time.substr(3, 2) +
                                                b.time.substr(6, 2) + "-" + job.reason.word);
    EXPECT_EQ(verify_backup(b), "");
    // The copies are the database as it was before the run.
    std::map<std::string, std::string> copies;
    for (const BackupFile& f : b.files)
      if (f.present && f.size > 0) copies[f.name] = wf.read(fs::relative(b.folder / f.name, wf.path()).string());
    EXPECT_EQ(copies, before);
    // Only the database written is backed up.
    if (std::string(job.db) != "FAMILY") {
      EXPECT_TRUE(list_backups(devices, "", "FAMILY").empty());
    }
  }
}

TEST(BackupBeforeRun, AFullDiskDuringTheBackupStopsTheRunBeforeItStarts) {
  for (const Job& job : jobs()) {
    SCOPED_TRACE(job.what);
    WorkFolder wf(job.sample);
    if (job.prepare) job.prepare(wf);
    const auto before = files_of(wf, job.dir, job.db);
    const Ran ran = run_job(wf, job, true);
    EXPECT_NE(ran.screens.find(job.full_message), std::string::npos) << ran.screens;
    EXPECT_EQ(files_of(wf, job.dir, job.db), before);
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(wf.path() / "BACKUP" / job.db, ec) || !fs::exists(wf.path() / "BACKUP" / job.db))
        << "a backup folder was left";
  }
}

}  // namespace
}  // namespace gnx::integration
