// Injected faults at every write position of every job that writes: each job
// runs once clean, then once per position of each operation kind (file open,
// write, rename, printer, program start, backup) with disk full (61) and with drive
// not ready (71). After the
// trap's recovery (the key script ends the job and leaves the module) no
// record is partly written, every line file is whole, the counts of every
// info file equal the records in its files, no temporary file is left, and
// no file changed that the clean run does not change.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#include "addrprint/address_print.h"
#include "convert/convert_module.h"
#include "datefmt/datefmt_module.h"
#include "framework/backup.h"
#include "framework/workfolder.h"
#include "grpprint/group_print.h"
#include "menu/modules_menu.h"
#include "pedprint/pedigree_print.h"
#include "setup/setup_module.h"
#include "special/gedcom_jobs.h"
#include "special/sf_module.h"
#include "tests/harness/harness.h"
#include "tests/reliability/rel_support.h"
#include "textentry/textentry_module.h"

namespace gnx::rel {
namespace {

using test::Outcome;
using test::Session;
using test::WorkFolder;

struct Job {
  const char* name;
  bool sample;                                     // start from the sample family
  std::function<void(const WorkFolder&)> prepare;  // more files or settings
  std::string keys;                                // the job, then leaving the module
  void (*body)(Runtime&);
  // More checks of the job's own files after a run: problems found.
  std::function<std::vector<std::string>(const WorkFolder&)> check = nullptr;
};

// Keys that answer whatever a trap or a finished job asks, then leave.
const std::string kRecover = "{ENTER}{ESC}{ENTER}{ESC}{ESC}{ENTER}{ESC}{ENTER}{ENTER}{ENTER}";

void empty_target(const WorkFolder& wf) {
  wf.write("B/TGT.PED", "");
  wf.write("B/TGT.GRP", "");
  wf.write("B/TGT.ADR", "");
  wf.write_lines("B/TGT.DBI", empty_info_lines(test::kTestToday, "10:00:00"));
}

void gedcom_file(const WorkFolder& wf) {
  // The sample family exported with every file (the first corpus byte is
  // the fuzzer's settings byte).
  std::string bytes = read_file(fs::path(GNX_CORPUS_DIR) / "gedcom" / "sample_opt1");
  wf.write("A/FAMILY.GDC", bytes.substr(1));
}

// A standard GEDCOM file of the sample family, A:\STD.GED, written by the
// jobs' own export.
void standard_file(const WorkFolder& wf) {
  const DeviceMap devices = DeviceMap::load(wf.path());
  const auto db = special::locate_database(devices, special::current_database_info(wf.path()));
  special::export_job(wf.path(), db, wf.path() / "A" / "STD.GED", {}, test::kTestToday);
}

// Two problems the database check's repair mends in the sample family: a
// spouse link without its other side (person 4 no longer names 3) and a
// father link past the count (person 5's, 99).
void check_repairs_to_make(const WorkFolder& wf) {
  std::string ped = wf.read("FAMILY.PED");
  const auto put = [&](int record, std::size_t offset, int16_t v) {
    const std::size_t at = static_cast<std::size_t>(record - 1) * kPedigreeRecordLength + offset;
    ped[at] = static_cast<char>(v & 0xff);
    ped[at + 1] = static_cast<char>((v >> 8) & 0xff);
  };
  put(4, 200, 0);
  put(5, 172, 99);
  wf.write("FAMILY.PED", ped);
}

// The export's target holds an old file before the run: after it, the old
// file whole or the new one whole (its end line), and no temporary file.
void old_export_target(const WorkFolder& wf) { wf.write("A/OUT.GED", "0 HEAD\r\n1 NOTE old\r\n0 TRLR\r\n"); }
std::vector<std::string> export_target_whole(const WorkFolder& wf) {
  const std::string b = wf.read("A/OUT.GED");
  const std::string end = "0 TRLR\r\n";
  if (b.size() < end.size() || b.compare(b.size() - end.size(), end.size(), end) != 0)
    return {"A/OUT.GED is cut (" + std::to_string(b.size()) + " bytes)"};
  if (fs::exists(wf.path() / "A" / "OUT.GED.~NEW")) return {"A/OUT.GED.~NEW left"};
  return {};
}

const std::vector<Job>& jobs() {
  static const std::vector<Job> all = {
      {"DsRun", false, [](const WorkFolder& wf) { wf.set_line("PROGINFO.GNX", 35, "25"); },
       "{ENTER}{ENTER}{ENTER}" + kRecover, setup::run_setup},
      {"CdCopy", true, empty_target, "1{ENTER}TGT{ENTER}B:\\{ENTER}121{ENTER}40{ENTER}S" + kRecover,
       convert::run_convert},
      {"CdImport", true, gedcom_file, "3{ENTER}A:{ENTER}{ENTER}{ENTER}S" + kRecover, convert::run_convert},
      {"CfRun", true, nullptr, "2{ENTER}{ENTER}" + kRecover, datefmt::run_datefmt},
      {"TeAppend", true, nullptr, "AC3{ESC}{ESC}{ENTER}" + kRecover, textentry::run_text_entry},
      {"TeEmpty", true, nullptr, "E2{ENTER}x{ENTER}" + kRecover, textentry::run_text_entry},
      {"TeSave", true, nullptr, "U2{ENTER}Hello {F1}{ENTER}{INS}12{F10}{ENTER}{ESC}{ESC}{ENTER}" + kRecover,
       textentry::run_text_entry},
      {"MenuStamp", true, [](const WorkFolder& wf) { wf.set_line("PROGINFO.GNX", 100, "19991231"); }, "{ESC}",
       run_modules_menu},
      {"ApListSave", true, [](const WorkFolder& wf) { wf.set_line("PROGINFO.GNX", 99, "Y"); },
       "5{ENTER}1{ENTER}{ESC}{ENTER}" + kRecover, addrprint::run_address_print},
      {"SfImport", true, standard_file, "1a:std.ged{ENTER}" + kRecover, special::run_special},
      {"SfExport", true, old_export_target, "211Na:out.ged{ENTER}" + kRecover, special::run_special,
       export_target_whole},
      {"SfCheckRepair", true, check_repairs_to_make, "5{ENTER}{ENTER}YES{ENTER}" + kRecover, special::run_special},
      {"PpPictures", true, nullptr, "430{ENTER}Y{ENTER}" + kRecover, pedprint::run_pedigree_print},
      {"GpPrintFile", true, nullptr, "11{ENTER}5{ENTER}" + kRecover, grpprint::run_group_print},
  };
  return all;
}

constexpr FaultKind kKinds[] = {FaultKind::kOpen,   FaultKind::kWrite, FaultKind::kRename,
                                FaultKind::kDevice, FaultKind::kChain, FaultKind::kBackup};
constexpr int kKindCount = 6;
const char* kind_name(int k) {
  static const char* names[] = {"open", "write", "rename", "device", "chain", "backup"};
  return names[k];
}

// Every backup folder a run left must be a whole backup that passes its
// check: a backup that failed leaves nothing.
std::vector<std::string> backup_problems(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto db = fs::directory_iterator(dir / "BACKUP", ec); !ec && db != fs::directory_iterator(); ++db)
    for (auto& f : fs::directory_iterator(db->path())) {
      BackupInfo b;
      const std::string name = fs::relative(f.path(), dir).string();
      if (!read_backup_info(f.path(), b))
        out.push_back(name + ": no backup");
      else if (const std::string why = verify_backup(b); !why.empty())
        out.push_back(name + ": " + why);
    }
  return out;
}

// A backup's folder is named by the moment it was made, which a run that
// recovers from a fault and starts again reaches later: backups are not
// compared by name (backup_problems checks each is whole).
bool is_backup(const std::string& name) { return name.rfind("BACKUP/", 0) == 0; }

struct JobRun {
  Outcome outcome;
  long ops[kKindCount] = {};
  std::map<std::string, std::string> before, after;
  std::string screen;  // the last screen, shown when a check fails
};

JobRun run_job(const Job& job, std::optional<FaultPlan> fault, std::vector<std::string>* problems) {
  WorkFolder wf(job.sample);
  if (job.prepare) job.prepare(wf);
  JobRun r;
  r.before = snapshot(wf.path());
  Session s(wf.path(), job.keys);
  if (fault) s.rt->inject_fault(*fault);
  r.outcome = s.run(job.body);
  for (int k = 0; k < kKindCount; ++k) r.ops[k] = s.rt->operations(kKinds[k]);
  r.screen = s.screen_text();
  s.rt->close_all();
  r.after = snapshot(wf.path());
  if (problems) {
    *problems = folder_problems(wf.path(), true);
    for (auto& p : backup_problems(wf.path())) problems->push_back(p);
    if (job.check)
      for (auto& p : job.check(wf)) problems->push_back(p);
  }
  return r;
}

class FaultSweep : public ::testing::TestWithParam<Job> {};

TEST_P(FaultSweep, EveryWritePositionWithDiskFullAndDriveNotReady) {
  const Job& job = GetParam();
  std::vector<std::string> problems;
  const JobRun clean = run_job(job, std::nullopt, &problems);
  ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  ASSERT_NE(clean.outcome.how, Outcome::kScriptEnd) << job.name << ": the clean run did not end";
  std::set<std::string> may_change;
  for (auto& [name, bytes] : clean.after) {
    auto it = clean.before.find(name);
    if (it == clean.before.end() || it->second != bytes) may_change.insert(name);
  }
  ASSERT_FALSE(may_change.empty()) << job.name << " wrote nothing";
  // A date conversion stopped by a fault leaves its progress file, for the
  // next start to finish the run.
  if (std::string(job.name) == "CfRun") may_change.insert("FAMILY.CNV");
  // Its file writes go through the run-time's fault injector.
  ASSERT_GT(clean.ops[1] + clean.ops[2], 0) << job.name << ": no write reaches the fault injector";
  int positions = 0, faults = 0, ended = 0;
  for (int k = 0; k < kKindCount; ++k) {
    positions += static_cast<int>(clean.ops[k]);
    for (long nth = 1; nth <= clean.ops[k]; ++nth) {
      for (int error : {61, 71}) {
        const std::string where =
            std::string(job.name) + ": " + kind_name(k) + " " + std::to_string(nth) + " error " + std::to_string(error);
        const JobRun r = run_job(job, FaultPlan{kKinds[k], nth, error, false}, &problems);
        ++faults;
        ended += r.outcome.how != Outcome::kScriptEnd;
        EXPECT_TRUE(problems.empty()) << where << " (outcome " << r.outcome.how
                                      << "): " << ::testing::PrintToString(problems) << "\n"
                                      << r.screen;
        for (auto& [name, bytes] : r.after) {
          if (may_change.count(name) || is_backup(name)) continue;
          auto it = r.before.find(name);
          EXPECT_TRUE(it != r.before.end() && it->second == bytes) << where << ": " << name << " changed";
        }
        for (auto& [name, bytes] : r.before)
          EXPECT_TRUE(may_change.count(name) || r.after.count(name)) << where << ": " << name << " removed";
      }
    }
  }
  std::printf(
      "faults %s: %d positions (open %ld, write %ld, rename %ld, device %ld, chain %ld, backup %ld), %d faults "
      "injected, %d runs left the module\n",
      job.name, positions, clean.ops[0], clean.ops[1], clean.ops[2], clean.ops[3], clean.ops[4], clean.ops[5], faults,
      ended);
}

INSTANTIATE_TEST_SUITE_P(Jobs, FaultSweep, ::testing::ValuesIn(jobs()),
                         [](const auto& p) { return std::string(p.param.name); });

// Known faults, found by the sweep; enabled once mended.
//
// Data Setup: drive not ready (71) while the records are written resumes at
// the program start without writing the counts of the records already in
// the files, so FAMILY.DBI says 0 persons while FAMILY.PED holds some.
TEST(FaultSweepKnown, DsRunDriveNotReadyKeepsCountsOfTheRecordsWritten) {
  std::vector<std::string> problems;
  for (long nth : {3L, 20L, 60L}) {
    run_job(jobs()[0], FaultPlan{FaultKind::kWrite, nth, 71, false}, &problems);
    EXPECT_EQ(problems, std::vector<std::string>{}) << "write " << nth;
  }
}

// GEDCOM import: disk full after a person's pedigree record (and group
// record) is written but before the rest of that person is: the counts leave
// the person out, the record stays in FAMILY.PED past the counts.
TEST(FaultSweepKnown, CdImportDiskFullLeavesNoRecordPastTheCounts) {
  std::vector<std::string> problems;
  for (long nth : {2L, 3L, 60L}) {
    run_job(jobs()[2], FaultPlan{FaultKind::kWrite, nth, 61, false}, &problems);
    EXPECT_EQ(problems, std::vector<std::string>{}) << "write " << nth;
  }
}

// Every job: a disk that stays full from some write on (as a real one does)
// also refuses the temporary file of the info file's rewrite, so the counts
// of the records already written are never saved (seen on a full tmpfs by
// full_disk.sh too).
TEST(FaultSweepKnown, DiskThatStaysFullStillSavesTheCounts) {
  std::vector<std::string> problems;
  for (int j : {1, 2}) {  // CdCopy, CdImport
    for (long nth : {10L, 40L}) {
      run_job(jobs()[static_cast<size_t>(j)], FaultPlan{FaultKind::kWrite, nth, 61, true}, &problems);
      EXPECT_EQ(problems, std::vector<std::string>{}) << jobs()[static_cast<size_t>(j)].name << " write " << nth;
    }
  }
}

}  // namespace
}  // namespace gnx::rel
