// Special Functions' choices 3 and 4: a backup made now under the user's
// name, and the database restored from the list of its backups (all or
// nothing, the present state backed up first, the unfinished-run mark gone).
#include <gtest/gtest.h>

#include <map>

#include "framework/backup.h"
#include "special/sf_module.h"
#include "tests/harness/harness.h"

namespace gnx::special {
namespace {

using gnx::test::Outcome;
using gnx::test::Session;
using gnx::test::WorkFolder;

// The Outcome handed back tells how the run ended. Tests that drop it judge the run by the screen
// and the files it left.
Outcome run_sf(Session& s) {
  return s.run([](Runtime& rt) { run_special(rt); });
}

// The map holds name and contents of those database files that exist. A missing file has no entry,
// so comparing two maps also catches a file that appeared or vanished, not just changed bytes.
std::map<std::string, std::string> database_bytes(const WorkFolder& wf) {
  std::map<std::string, std::string> out;
  for (const std::string& n : backup_file_names("FAMILY"))
    if (wf.exists(n)) out[n] = wf.read(n);
  return out;
}

// A byte of the first person changed (the counts stay borne out).
void change_a_person(const WorkFolder& wf) {
  std::string ped = wf.read("FAMILY.PED");
  ped[10] = 'Z';
  wf.write("FAMILY.PED", ped);
}

std::vector<BackupInfo> backups(const WorkFolder& wf) { return list_backups(DeviceMap::load(wf.path()), "", "FAMILY"); }

TEST(SpecialBackup, ChoiceThreeBacksUpUnderTheUsersName) {
  WorkFolder wf(true);
  // The first 3 opens the backup screen, where Enter on an empty name is refused with a beep. Esc
  // leaves, and the second 3 starts again with a real name.
  Session s(wf.path(), "3{ENTER}{ESC}3Before cleanup{ENTER}");
  run_sf(s);
  EXPECT_TRUE(s.screen_has("SF Module, BACK UP the Database:"));
  EXPECT_TRUE(s.screen_has("Name of this backup (up to 28 characters):"));
  EXPECT_GE(s.beeps(), 1);  // an empty name
  const auto list = backups(wf);
  ASSERT_EQ(list.size(), 1u);
  const std::string folder = list[0].folder.filename().string();
  // The folder name is the date, the time without its colons and the reason in lower case with a
  // hyphen for the blank. A backup made at 09:05:07 would be 20261223-090507-before-cleanup. The
  // time is taken from the backup itself, so the test does not depend on the clock.
  EXPECT_EQ(folder, "20261223-" + list[0].time.substr(0, 2) + list[0].time.substr(3, 2) + list[0].time.substr(6, 2) +
                        "-before-cleanup");
  EXPECT_TRUE(s.screen_has("Backup made: BACKUP\\FAMILY\\" + folder)) << s.screen_text();
  EXPECT_TRUE(s.screen_has("Persons: 40   Group records: 40   Addresses: 16   Text records: "));
  EXPECT_EQ(list[0].reason, "Before cleanup");
  EXPECT_FALSE(list[0].automatic);
  // An empty string is the result for a backup that passes its check; otherwise the text names
  // what is wrong.
  EXPECT_EQ(verify_backup(list[0]), "");
  for (const auto& [name, bytes] : database_bytes(wf))
    EXPECT_EQ(wf.read("BACKUP/FAMILY/" + folder + "/" + name), bytes);
}

TEST(SpecialBackup, ChoiceFourRestoresByteForByteAfterBackingUpThePresentState) {
  WorkFolder wf(true);
  {
    Session s(wf.path(), "3Before cleanup{ENTER}{ENTER}");
    run_sf(s);
  }
  // Read after the backup is made and before anything is changed, so this is what the restore must
  // bring back.
  const auto old = database_bytes(wf);
  wf.write("FAMILY.PED", old.at("FAMILY.PED") + std::string(218, 'X'));
  wf.set_line("FAMILY.DBI", 18, " 41");
  wf.write("FAMILY.CNV", "a stopped conversion\r\n");
  const auto changed = database_bytes(wf);

  // 4 opens the list, 1 with Enter picks the only backup there is, and R confirms the restore.
  Session s(wf.path(), "41{ENTER}R");
  run_sf(s);
  // The list, then the chosen backup.
  EXPECT_TRUE(s.screen_has("FAMILY is restored as it was on 12-23-2026 at " + backups(wf)[0].time + "."))
      << s.screen_text();
  EXPECT_EQ(database_bytes(wf), old);
  EXPECT_FALSE(wf.exists("FAMILY.CNV"));
  // list_backups puts the oldest first, the reverse of the screen's order. Entry 0 is therefore
  // the user's backup, and entry 1 the one the restore made of the present state.
  const auto list = backups(wf);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].reason, "Before a restore");
  EXPECT_TRUE(list[1].automatic);
  // The backup of the present state holds the stopped conversion's mark:
  // restoring it gives back the half-converted files with the mark that
  // finishes them.
  auto with_mark = changed;
  with_mark["FAMILY.CNV"] = "a stopped conversion\r\n";
  std::map<std::string, std::string> held;
  for (const BackupFile& f : list[1].files) {
    // A backup also lists files that were absent when it was made. They have no copy in the
    // folder, so there is nothing to read for them.
    if (!f.present) continue;
    held[f.name] = wf.read("BACKUP/FAMILY/" + list[1].folder.filename().string() + "/" + f.name);
  }
  EXPECT_EQ(held, with_mark);
  // The same keys now pick a different backup: the screen lists the newest first, so number 1 is
  // the one made before the first restore.
  Session back(wf.path(), "41{ENTER}R");
  run_sf(back);
  EXPECT_EQ(database_bytes(wf), changed);
  EXPECT_EQ(wf.read("FAMILY.CNV"), "a stopped conversion\r\n");
}

TEST(SpecialBackup, TheListShowsDateTimeReasonAndCounts) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  // Eighteen backups are one more than a page holds, which forces a second page. Their times run
  // from 09:00:00 to 09:17:00, so the list number k stands for minute 18 - k: number 1 is 09:17
  // and number 18 is 09:00.
  for (int i = 0; i < 18; ++i) {
    BackupRequest r{"",
                    "FAMILY",
                    i == 17 ? "Newest" : "Older",
                    "",
                    false,
                    test::kTestToday,
                    "09:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00"};
    ASSERT_TRUE(make_backup(devices, r).ok());
  }
  Session s(wf.path(), "4{PGDN}");
  run_sf(s);
  EXPECT_EQ(s.trimmed_row(1), "Backups of FAMILY, the newest first: 18");
  EXPECT_EQ(s.trimmed_row(2), "No. Date       Time     Reason                      Persons Groups Addr.  Texts");
  // Page 2 holds the oldest.
  EXPECT_EQ(s.trimmed_row(4).substr(0, 37), " 18 12-23-2026 09:00:00 Older        ") << s.screen_text();
  EXPECT_EQ(s.trimmed_row(5), "");
  EXPECT_EQ(s.trimmed_row(22), "Page 2 of 2    <PgUp>/<PgDn> to turn the page");
  EXPECT_EQ(s.row(24).substr(0, 53), "Type the number of the backup to restore (or <Esc>)  ");
  Session first(wf.path(), "4");
  run_sf(first);
  const BackupInfo newest = backups(wf).back();
  // Right-aligns a number in its column: 40 in width 7 becomes five blanks and 40. The number must
  // not have more digits than the width, because the subtraction is unsigned.
  auto col = [](long n, std::size_t w = 7) { return std::string(w - std::to_string(n).size(), ' ') + std::to_string(n); };
  EXPECT_EQ(first.trimmed_row(4), "  1 12-23-2026 09:17:00 Newest                      " + col(newest.persons) +
                                      col(newest.groups) + col(newest.addresses, 6) + col(newest.texts));
  // Number 17 is on the last list row of page 1. The newest backup's counts serve here too, since
  // the database does not change between the eighteen backups.
  EXPECT_EQ(first.trimmed_row(20), " 17 12-23-2026 09:01:00 Older                       " + col(newest.persons) +
                                       col(newest.groups) + col(newest.addresses, 6) + col(newest.texts));
  EXPECT_LE(first.trimmed_row(20).size(), 79u);
  EXPECT_EQ(first.trimmed_row(22), "Page 1 of 2    <PgUp>/<PgDn> to turn the page");
  // A number not listed: a beep and the note.
  Session wrong(wf.path(), "419{ENTER}");
  run_sf(wrong);
  EXPECT_EQ(wrong.trimmed_row(23), "***** Type one of the numbers listed");
}

TEST(SpecialBackup, ADamagedBackupIsRefused) {
  WorkFolder wf(true);
  {
    Session s(wf.path(), "3mine{ENTER}{ENTER}");
    run_sf(s);
  }
  const std::string copy = "BACKUP/FAMILY/" + backups(wf).at(0).folder.filename().string() + "/FAMILY.PED";
  std::string ped = wf.read(copy);
  // Flipping one bit keeps the file's length, so only a check of the contents can notice the
  // damage.
  ped[500] ^= 0x20;
  wf.write(copy, ped);
  // The database must differ from the backup here; otherwise a restore that went ahead could go
  // unnoticed by the comparison of its bytes below.
  change_a_person(wf);
  const auto now = database_bytes(wf);
  // No R is typed: the refusal comes as soon as the backup is chosen.
  Session s(wf.path(), "41{ENTER}");
  run_sf(s);
  EXPECT_TRUE(s.screen_has("***** The backup fails its check (FAMILY.PED damaged): not restored")) << s.screen_text();
  EXPECT_EQ(database_bytes(wf), now);
  EXPECT_EQ(backups(wf).size(), 1u);  // nothing was backed up for it either
}

TEST(SpecialBackup, NoBackupsAndAFullDisk) {
  WorkFolder wf(true);
  {
    Session s(wf.path(), "4");
    run_sf(s);
    EXPECT_TRUE(s.screen_has("***** There is no backup of FAMILY in BACKUP\\FAMILY\\")) << s.screen_text();
  }
  {
    // Choice 3 on a full disk: the system's message, no backup.
    Session s(wf.path(), "3mine{ENTER}");
    s.rt->inject_fault({FaultKind::kBackup, 3, kErrDiskFull, false});
    run_sf(s);
    EXPECT_TRUE(s.screen_has("***** Out of disk space; verify with the DOS CHKDSK command. Press <Enter> "))
        << s.screen_text();
    EXPECT_TRUE(backups(wf).empty());
    // Stricter than the empty list above: no partial backup may stay in the folder either. The
    // folder itself must exist, as is_empty fails on a missing path.
    EXPECT_TRUE(fs::is_empty(wf.path() / "BACKUP" / "FAMILY"));
  }
  {
    Session s(wf.path(), "3mine{ENTER}{ENTER}");
    run_sf(s);
  }
  change_a_person(wf);
  const auto now = database_bytes(wf);
  // The backup of the present state fails: nothing is restored.
  Session s(wf.path(), "41{ENTER}R");
  s.rt->inject_fault({FaultKind::kBackup, 1, kErrDiskFull, true});
  run_sf(s);
  EXPECT_TRUE(s.screen_has("***** Out of disk space")) << s.screen_text();
  EXPECT_EQ(database_bytes(wf), now);
  EXPECT_EQ(backups(wf).size(), 1u);
  // The restore itself fails part way (its fourth operation): the database
  // stays as it was, the backup of the present state is kept.
  Session late(wf.path(), "41{ENTER}R");
  // The operations are counted through the whole run. The first 20 belong to the backup of the
  // present state, so number 24 is the restore's fourth.
  late.rt->inject_fault({FaultKind::kBackup, 20 + 4, kErrDiskFull, false});
  run_sf(late);
  EXPECT_TRUE(late.screen_has("***** Out of disk space")) << late.screen_text();
  EXPECT_EQ(database_bytes(wf), now);
  // The attempt that failed earlier left nothing behind, so these are the user's backup and the
  // one just made.
  EXPECT_EQ(backups(wf).size(), 2u);
}

// A restore killed between its renames (the program killed: nothing
// undone): Special Functions finishes it as it starts, and says so.
TEST(SpecialBackup, ARestoreStoppedPartWayIsFinishedWhenSpecialFunctionsStarts) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  BackupRequest r{"", "FAMILY", "mine", "", false, test::kTestToday, "09:00:00"};
  ASSERT_TRUE(make_backup(devices, r).ok());
  const auto old = database_bytes(wf);
  change_a_person(wf);
  wf.set_line("FAMILY.DBI", 17, "09:30:00");
  wf.write("FAMILY.CNV", "progress\r\n");
  // A type of its own, not derived from std::exception, so a handler for standard exceptions does
  // not catch it on the way out.
  struct Killed {};
  long n = 0;
  EXPECT_THROW(restore_backup(devices, "", "FAMILY", backups(wf).at(0),
                              [&](FaultKind) {
                                // The callback is asked at each step, and 0 lets the step go on.
                                // The sum is 17: sixteen calls return 0 and the seventeenth
                                // throws.
                                if (++n == 5 * 2 + 3 + 4) throw Killed{};  // the fourth rename
                                return 0;
                              }),
               Killed);
  ASSERT_TRUE(wf.exists("FAMILY.PED.~NEW") || wf.exists("FAMILY.PED.~OLD"));
  // The database must not already equal the old state, or the equality checked after the run would
  // not show that the start-up finished the restore.
  ASSERT_TRUE(database_bytes(wf) != old);
  Session s(wf.path(), "{ENTER}");
  std::string screens;
  // The message is gone once Enter is pressed and the menu is drawn, so the rows of each presented
  // screen are collected instead of looking at the last one alone.
  s.console.set_on_present([&](const ScreenModel& m) {
    for (int row = 1; row <= ScreenModel::kRows; ++row) screens += m.row_text(row) + "\n";
  });
  run_sf(s);
  EXPECT_NE(screens.find("Restore of FAMILY finished (it had stopped part way). Press <Enter> "), std::string::npos);
  EXPECT_EQ(database_bytes(wf), old);
  EXPECT_FALSE(wf.exists("FAMILY.CNV"));
  EXPECT_FALSE(wf.exists("FAMILY.RSJ"));
  EXPECT_TRUE(s.screen_has("Special Functions Module Main Menu")) << s.screen_text();
}

}  // namespace
}  // namespace gnx::special
