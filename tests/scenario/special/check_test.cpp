// The database check: Special Functions' choice 5 (the report through the
// print set-up, the repair after YES) and the gnxcheck command (its report,
// the repair, the exit codes).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "framework/backup.h"
#include "framework/runtime/file_lock.h"
#include "framework/workfolder.h"
#include "special/gedcom_jobs.h"
#include "special/sf_module.h"
#include "tests/harness/chart_fixture.h"
#include "tests/harness/check_fixture.h"
#include "tests/harness/harness.h"

namespace gnx::special {
namespace {

using gnx::test::Outcome;
using gnx::test::Session;
using gnx::test::WorkFolder;

Outcome run_sf(Session& s) {
  return s.run([](Runtime& rt) { run_special(rt); });
}

// The report as the check's lines give it, after its heading.
std::vector<std::string> report_body(const std::vector<std::string>& findings) {
  std::vector<std::string> out{""};
  out.insert(out.end(), findings.begin(), findings.end());
  out.push_back("");
  out.push_back(std::to_string(findings.size()) + " problems found.");
  return out;
}

// The printers of a new working folder: text files, no printer codes.
void map_printers_as_text(const WorkFolder& wf) { wf.write("DEVICES.GNX", default_devices_text()); }

// The backups of FAMILY; each one whole.
std::vector<BackupInfo> backups(const WorkFolder& wf) {
  const auto all = list_backups(DeviceMap::load(wf.path()), "", "FAMILY");
  for (const BackupInfo& b : all) EXPECT_EQ(verify_backup(b), "") << b.folder;
  return all;
}

std::vector<std::string> tail(const std::vector<std::string>& lines, std::size_t from) {
  return {lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end()};
}

TEST(SpecialCheck, MenuChoiceAndTheSampleFamily) {
  WorkFolder wf(true);
  map_printers_as_text(wf);
  const std::string before = test::database_bytes(wf);
  Session s(wf.path(), "5{ENTER}{ENTER}");
  run_sf(s);
  EXPECT_TRUE(s.screen_has("SF Module, DATABASE CHECK:")) << s.screen_text();
  EXPECT_TRUE(s.screen_has("No problems found.")) << s.screen_text();
  EXPECT_FALSE(s.screen_has("Type YES"));
  EXPECT_EQ(test::print_lines(wf.read("LPT1.PRN")),
            (std::vector<std::string>{"Database check of FAMILY, 12-23-2026", "", "No problems found."}));
  EXPECT_EQ(test::database_bytes(wf), before);
  Session menu(wf.path(), "");
  run_sf(menu);
  EXPECT_EQ(menu.row(15).substr(4, 52), "5.......Check the links, counts and dates of FAMILY ");
}

// To a numbered print file; YES repairs, and the repair's lines follow the
// report in the same file.
TEST(SpecialCheck, ReportToAPrintFileThenTheRepair) {
  WorkFolder wf;
  map_printers_as_text(wf);
  test::write_check_fixture(wf);
  const std::string ped_before = wf.read("FAMILY.PED");
  test::ProgramRun run(wf, "5{ENTER}5{ENTER}NO{ENTER}YES{ENTER}", [](Runtime& rt) { run_special(rt); });
  run.go();
  EXPECT_TRUE(run.seen("Repaired: 8 changes made; 12 problems left.")) << run.s.screen_text();
  EXPECT_TRUE(run.seen("The repair can make 8 changes"));
  EXPECT_GE(run.s.beeps(), 1);  // "NO" is not an answer
  EXPECT_TRUE(run.s.screen_has("Printed to PRINTSPC.1"));
  const auto lines = test::print_lines(wf.read("PRINTSPC.1"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Database check of FAMILY, 12-23-2026");
  const auto findings = test::check_fixture_findings();
  std::vector<std::string> want = report_body(findings);
  want.insert(want.end(), {"", "Repaired:"});
  for (const auto& r : test::check_fixture_repairs()) want.push_back(r);
  want.insert(want.end(), {"", "Left as found:"});
  for (const auto& l : test::check_fixture_left()) want.push_back(l);
  want.insert(want.end(), {"", "12 problems left."});
  EXPECT_EQ(tail(lines, 1), want);
  const auto ped = test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
  EXPECT_EQ(ped.at(3).father, 0);
  EXPECT_EQ(ped.at(16).spouse_1, 16);
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
  // The backup made before the repair holds the database as it was.
  const auto made = backups(wf);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].reason, "Before a repair of the links");
  EXPECT_EQ(wf.read(fs::relative(made[0].folder / "FAMILY.PED", wf.path()).string()), ped_before);
}

// On the screen: the report, then the question under it; Esc leaves the
// database as it is.
TEST(SpecialCheck, ReportOnTheScreenAndEscLeavesTheDatabase) {
  WorkFolder wf;
  test::write_check_fixture(wf);
  const std::string before = test::database_bytes(wf);
  test::ProgramRun run(wf, "5{ENTER}8{ENTER}{ESC}", [](Runtime& rt) { run_special(rt); });
  run.go();
  EXPECT_TRUE(run.seen("Text 2: person link 45 is past the count 20.")) << run.s.screen_text();
  EXPECT_TRUE(run.seen("20 problems found."));
  EXPECT_TRUE(run.seen("Type YES to repair, or press <Esc> to leave it as it is"));
  EXPECT_TRUE(run.s.screen_has("Press <Enter>")) << run.s.screen_text();
  EXPECT_EQ(test::database_bytes(wf), before);
  EXPECT_TRUE(backups(wf).empty());
}

// The backup before the repair cannot be made (disk full): the system's
// message, as before every other run that writes in bulk, and nothing is
// repaired; the report is in its file all the same.
TEST(SpecialCheck, ABackupThatCannotBeMadeStopsTheRepair) {
  WorkFolder wf;
  map_printers_as_text(wf);
  test::write_check_fixture(wf);
  const std::string before = test::database_bytes(wf);
  test::ProgramRun run(wf, "5{ENTER}5{ENTER}YES{ENTER}{ENTER}", [](Runtime& rt) { run_special(rt); });
  run.s.rt->inject_fault({FaultKind::kBackup, 3, kErrDiskFull, false});
  run.go();
  EXPECT_TRUE(run.seen("***** Out of disk space; verify with the DOS CHKDSK command. Press <Enter> "))
      << run.s.screen_text();
  EXPECT_FALSE(run.seen("Repaired:"));
  EXPECT_FALSE(run.seen("no backup of"));
  EXPECT_EQ(test::database_bytes(wf), before);
  EXPECT_TRUE(backups(wf).empty());
  const auto lines = test::print_lines(wf.read("PRINTSPC.1"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::to_string(test::check_fixture_findings().size()) + " problems found.");
}

TEST(SpecialCheck, ADatabaseThatCannotBeChecked) {
  WorkFolder wf(true);
  std::filesystem::remove(wf / "FAMILY.ADR");
  Session s(wf.path(), "5{ENTER}");
  run_sf(s);
  EXPECT_TRUE(s.screen_has("***** FAMILY.ADR: not found")) << s.screen_text();
}

// ------------------------------------------------------------ gnxcheck
struct CommandRun {
  int rc = -1;
  std::string out, err;
};

// Standard output to gnxcheck.out, or to `out` when given (then r.out stays
// empty).
CommandRun gnxcheck(const WorkFolder& wf, const std::string& args, const std::string& out = "") {
  const std::string o = out.empty() ? (wf.path() / "gnxcheck.out").string() : out;
  const std::string e = (wf.path() / "gnxcheck.err").string();
  const std::string cmd =
      "cd '" + wf.path().string() + "' && '" GNX_BIN_DIR "/gnxcheck' " + args + " >'" + o + "' 2>'" + e + "'";
  const int st = std::system(cmd.c_str());
  CommandRun r;
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (out.empty()) r.out = wf.read("gnxcheck.out");
  r.err = wf.read("gnxcheck.err");
  return r;
}

std::vector<std::string> out_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t e; (e = out.find('\n', at)) != std::string::npos; at = e + 1)
    lines.push_back(out.substr(at, e - at));
  return lines;
}

TEST(Gnxcheck, ReportAndExitCodes) {
  WorkFolder wf(true);
  CommandRun r = gnxcheck(wf, "");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(tail(out_lines(r.out), 1), (std::vector<std::string>{"", "No problems found."}));
  EXPECT_EQ(gnxcheck(wf, "--database FAMILY.DBI").rc, 0);
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(gnxcheck(wf, "", "/dev/full").rc, 1);
  }

  test::write_check_fixture(wf);
  const std::string before = test::database_bytes(wf);
  r = gnxcheck(wf, "--database family.dbi");
  EXPECT_EQ(r.rc, 3) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = out_lines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Database check of FAMILY, ", 0), 0u);
  EXPECT_EQ(tail(lines, 1), report_body(test::check_fixture_findings()));
  EXPECT_EQ(test::database_bytes(wf), before);

  struct Case {
    const char* args;
    int rc;
  };
  for (const Case& c : {Case{"--database B:\\NONE.DBI", 1}, Case{"--database Q:X.DBI", 1},
                        Case{"--database FAMILY.TXT", 1}, Case{"--bogus", 2}, Case{"FAMILY.DBI", 2},
                        Case{"--database", 2}, Case{"--database A.DBI --database B.DBI", 2}}) {
    r = gnxcheck(wf, c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("gnxcheck: ", 0), 0u) << c.args;
    if (c.rc == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.args;
    }
  }
  r = gnxcheck(wf, "--help");
  EXPECT_EQ(r.rc, 0);
  EXPECT_NE(r.out.find("gnxcheck [--database D] [--repair]"), std::string::npos);
  // A report that cannot be written is no check made: exit 1, one line, and
  // no repair (the report comes first).
  if (std::filesystem::exists("/dev/full")) {
    for (const char* args : {"", "--repair", "--help"}) {
      r = gnxcheck(wf, args, "/dev/full");
      EXPECT_EQ(r.rc, 1) << args;
      EXPECT_EQ(r.err, args == std::string("--help") ? "gnxcheck: the usage could not be written to standard output\n"
                                                     : "gnxcheck: the report could not be written to standard output\n")
          << args;
    }
    EXPECT_EQ(test::database_bytes(wf), before);
    EXPECT_TRUE(backups(wf).empty());
  }
  std::filesystem::remove(wf / "FAMILY.GRP");
  r = gnxcheck(wf, "");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "gnxcheck: FAMILY.GRP: not found\n");
}

TEST(Gnxcheck, RepairUnderTheLock) {
  WorkFolder wf;
  test::write_check_fixture(wf);
  const std::string before = test::database_bytes(wf);
  const DeviceMap devices = DeviceMap::load(wf.path());
  {
    auto held = FileLock::try_take(devices, database_lock_name("", "FAMILY"));
    ASSERT_TRUE(held);
    const CommandRun r = gnxcheck(wf, "--repair");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "gnxcheck: database FAMILY is in use by another program\n");
    EXPECT_EQ(test::database_bytes(wf), before);
    // The check alone reads and takes no lock.
    EXPECT_EQ(gnxcheck(wf, "").rc, 3);
  }
  EXPECT_TRUE(backups(wf).empty());
  {
    // No backup can be made (BACKUP is a file, not a folder): nothing is
    // repaired.
    wf.write("BACKUP", "not a folder");
    const CommandRun r = gnxcheck(wf, "--repair");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err.rfind("gnxcheck: no backup of FAMILY could be made (", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_EQ(test::database_bytes(wf), before);
    std::filesystem::remove(wf / "BACKUP");
  }
  const std::string ped_before = wf.read("FAMILY.PED");
  CommandRun r = gnxcheck(wf, "--repair");
  EXPECT_EQ(r.rc, 3) << r.err;
  const auto lines = out_lines(r.out);
  const auto at = std::find(lines.begin(), lines.end(), "Repaired:");
  ASSERT_NE(at, lines.end()) << r.out;
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 9), test::check_fixture_repairs());
  EXPECT_EQ(lines.back(), "12 problems left.");
  EXPECT_NE(test::database_bytes(wf), before);
  const auto made = backups(wf);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].reason, "Before a repair of the links");
  EXPECT_EQ(wf.read(fs::relative(made[0].folder / "FAMILY.PED", wf.path()).string()), ped_before);
  // Nothing more the repair can do: the rest stays listed.
  const std::string repaired = test::database_bytes(wf);
  r = gnxcheck(wf, "--repair");
  EXPECT_EQ(r.rc, 3);
  EXPECT_EQ(out_lines(r.out).back(), "None of these problems is one the repair mends.");
  EXPECT_EQ(test::database_bytes(wf), repaired);
  EXPECT_EQ(backups(wf).size(), 1u);  // nothing to write: no backup
}

}  // namespace
}  // namespace gnx::special
