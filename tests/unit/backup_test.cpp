// Backups of a database (framework/backup.h): the check sum, folder names,
// a backup and restore round trip byte for byte, damaged backups refused, a
// full disk at every file operation of a backup and of a restore, pruning.
#include "framework/backup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "dbfiles/info_file.h"
#include "framework/runtime/error.h"
#include "tests/harness/harness.h"

namespace gnx {
namespace {

using test::WorkFolder;

const char* const kFiles[] = {"FAMILY.DBI", "FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR", "FAMILY.TXT"};

std::map<std::string, std::string> database_bytes(const WorkFolder& wf) {
  std::map<std::string, std::string> out;
  for (const char* f : kFiles)
    if (wf.exists(f)) out[f] = wf.read(f);
  return out;
}

BackupRequest request(std::string reason, bool automatic = true, std::string time = "10:00:00") {
  BackupRequest r;
  r.db_name = "FAMILY";
  r.reason = std::move(reason);
  r.automatic = automatic;
  r.today = test::kTestToday;
  r.time_now = std::move(time);
  return r;
}

// Every file below `dir` whose name holds a temporary ending.
std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.find(".~NEW") != std::string::npos || n.find(".~OLD") != std::string::npos) out.push_back(n);
  }
  return out;
}

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::size_t folders_in(const fs::path& dir) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
  return n;
}

TEST(BackupCheckSum, Crc32OfKnownTexts) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  // Continued over pieces: the same as at once.
  EXPECT_EQ(crc32("6789", crc32("12345")), 0xCBF43926u);
}

TEST(BackupCheckSum, LongRunsMatchTheBytewiseSum) {
  // Long runs are summed 64 and 16 bytes at a time: every length around
  // those steps, at every alignment, and continued from another sum.
  auto bytewise = [](std::string_view bytes, uint32_t crc) {
    crc = ~crc;
    for (unsigned char b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
  };
  std::string data(5000, '\0');
  uint32_t seed = 12345;
  for (char& c : data) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  for (std::size_t length : {255u, 256u, 257u, 271u, 319u, 320u, 321u, 1024u, 1039u, 4093u, 4960u})
    for (std::size_t offset = 0; offset < 16; ++offset) {
      const std::string_view run(data.data() + offset, length);
      EXPECT_EQ(crc32(run), bytewise(run, 0)) << length << " at " << offset;
      EXPECT_EQ(crc32(run, 0x89ABCDEFu), bytewise(run, 0x89ABCDEFu)) << length << " at " << offset;
    }
  EXPECT_EQ(crc32(std::string(1 << 20, '\xFF')), bytewise(std::string(1 << 20, '\xFF'), 0));
}

TEST(BackupNames, FolderNameFromTheClockAndTheReason) {
  const struct {
    const char* today;
    const char* time;
    const char* word;
    const char* want;
  } cases[] = {
      {"12-23-2026", "10:00:00", "dates", "20261223-100000-dates"},
      {"01-02-2027", "23:59:07", "Before Cleanup!", "20270102-235907-before-cleanup"},
      {"12-23-2026", "10:00:00", "  Æ 1850--1900 ", "20261223-100000-1850-1900"},
      {"12-23-2026", "10:00:00", "***", "20261223-100000-backup"},
      {"12-23-2026", "10:00:00", "a very long name for a backup of mine", "20261223-100000-a-very-long-name-for-a-b"},
  };
  for (const auto& c : cases) EXPECT_EQ(backup_folder_name(c.today, c.time, c.word), c.want) << c.word;
}

TEST(Backup, RoundTripRestoresEveryFileByteForByte) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  const auto before = database_bytes(wf);
  ASSERT_EQ(before.size(), 5u);  // the sample family has all five files

  const BackupResult made = make_backup(devices, request(kReasonDateConversion.text, true), {});
  ASSERT_TRUE(made.ok()) << made.error;
  EXPECT_EQ(made.folder, wf.path() / "BACKUP" / "FAMILY" / "20261223-100000-before-a-date-conversion");
  for (const auto& [name, bytes] : before)
    EXPECT_EQ(wf.read("BACKUP/FAMILY/" + made.folder.filename().string() + "/" + name), bytes);
  const std::vector<BackupInfo> list = list_backups(devices, "", "FAMILY");
  ASSERT_EQ(list.size(), 1u);
  const BackupInfo& b = list[0];
  EXPECT_EQ(b.reason, "Before a date conversion");
  EXPECT_TRUE(b.automatic);
  EXPECT_EQ(b.date, "12-23-2026");
  EXPECT_EQ(b.time, "10:00:00");
  EXPECT_EQ(b.persons, parse_count(wf.lines("FAMILY.DBI").at(17)).value);
  EXPECT_EQ(b.groups, parse_count(wf.lines("FAMILY.DBI").at(18)).value);
  EXPECT_EQ(b.texts, static_cast<long>(before.at("FAMILY.TXT").size() / 501));
  EXPECT_EQ(verify_backup(b), "");

  // The database changes every way: records appended, a file rewritten, one
  // removed, a stopped conversion's mark left beside it.
  wf.write("FAMILY.PED", before.at("FAMILY.PED") + std::string(218, 'X'));
  wf.write("FAMILY.GRP", std::string(281, 'G'));
  fs::remove(wf.path() / "FAMILY.TXT");
  wf.set_line("FAMILY.DBI", 18, " 41");
  wf.write("FAMILY.CNV", "progress\r\n");

  ASSERT_EQ(restore_backup(devices, "", "FAMILY", b), 0);
  EXPECT_EQ(database_bytes(wf), before);
  EXPECT_FALSE(wf.exists("FAMILY.CNV"));
  EXPECT_EQ(temporaries(wf.path()), std::vector<std::string>{});
}

TEST(Backup, AFileTheDatabaseDidNotHaveIsRemovedByTheRestore) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  fs::remove(wf.path() / "FAMILY.ADR");
  const auto before = database_bytes(wf);
  ASSERT_TRUE(make_backup(devices, request("mine", false), {}).ok());
  const BackupInfo b = list_backups(devices, "", "FAMILY").at(0);
  EXPECT_FALSE(b.automatic);
  wf.write("FAMILY.ADR", std::string(235, 'A'));
  ASSERT_EQ(restore_backup(devices, "", "FAMILY", b), 0);
  EXPECT_EQ(database_bytes(wf), before);
  EXPECT_FALSE(wf.exists("FAMILY.ADR"));
}

TEST(Backup, DamagedBackupIsRefusedAndTheDatabaseStays) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;
    const char* why;
  } cases[] = {
      {"a byte changed",
       [](const fs::path& f) {
         std::string b = read_bytes(f / "FAMILY.PED");
         b[300] ^= 1;
         write_bytes(f / "FAMILY.PED", b);
       },
       "FAMILY.PED damaged"},
      {"cut short",
       [](const fs::path& f) {
         std::string b = read_bytes(f / "FAMILY.GRP");
         write_bytes(f / "FAMILY.GRP", b.substr(0, b.size() - 1));
       },
       "FAMILY.GRP of the wrong size"},
      {"a copy missing", [](const fs::path& f) { fs::remove(f / "FAMILY.DBI"); }, "FAMILY.DBI missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder wf(true);
    const DeviceMap devices = DeviceMap::load(wf.path());
    const BackupResult made = make_backup(devices, request("mine", false), {});
    ASSERT_TRUE(made.ok());
    c.damage(made.folder);
    wf.write("FAMILY.PED", std::string(218, 'N'));
    const auto now = database_bytes(wf);
    const BackupInfo b = list_backups(devices, "", "FAMILY").at(0);
    EXPECT_EQ(verify_backup(b).rfind(c.why, 0), 0u) << verify_backup(b);
    EXPECT_EQ(restore_backup(devices, "", "FAMILY", b), kErrBadBackup);
    EXPECT_EQ(database_bytes(wf), now);
    EXPECT_EQ(temporaries(wf.path()), std::vector<std::string>{});
  }
  // A manifest that is not one: the folder is no backup and not listed.
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  const BackupResult made = make_backup(devices, request("mine", false), {});
  write_bytes(made.folder / "BACKUP.GNX", "GNX BACKUP 1\r\nfile ../../FAMILY.PED 1 0\r\n");
  EXPECT_TRUE(list_backups(devices, "", "FAMILY").empty());
}

// A fault (disk full, drive not ready) at each file operation of a backup:
// the error comes back, nothing of the backup is left, the database is as
// it was.
TEST(Backup, FullDiskAtEveryOperationLeavesNoBackup) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  const auto before = database_bytes(wf);
  long operations = 0;
  ASSERT_TRUE(make_backup(devices, request("count"), [&](FaultKind) { return ++operations, 0; }).ok());
  fs::remove_all(wf.path() / "BACKUP");
  // Made, written, renamed: five copies and the manifest; made and written:
  // the mark of a backup being written.
  EXPECT_EQ(operations, 3 * 5 + 3 + 2);
  for (long nth = 1; nth <= operations; ++nth) {
    for (int error : {kErrDiskFull, kErrDiskNotReady}) {
      long n = 0;
      const BackupResult r = make_backup(devices, request("full"), [&](FaultKind) { return ++n == nth ? error : 0; });
      EXPECT_EQ(r.error, error) << nth;
      EXPECT_EQ(folders_in(wf.path() / "BACKUP" / "FAMILY"), 0u) << nth;
      EXPECT_EQ(database_bytes(wf), before) << nth;
    }
  }
}

// The same for a restore: whatever operation fails, the database is as it
// was before the restore, and no temporary file stays.
TEST(Backup, RestoreFailingAtEveryOperationLeavesTheDatabaseAsItWas) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  ASSERT_TRUE(make_backup(devices, request("mine", false), {}).ok());
  const BackupInfo b = list_backups(devices, "", "FAMILY").at(0);
  const auto old = database_bytes(wf);
  // The database after the backup: a file rewritten, one gone, a mark.
  auto change = [&] {
    fs::remove(wf.path() / "FAMILY.CNV");
    for (const auto& [name, bytes] : old) wf.write(name, bytes);
    wf.write("FAMILY.PED", std::string(2 * 218, 'N'));
    fs::remove(wf.path() / "FAMILY.ADR");
    wf.write("FAMILY.CNV", "progress\r\n");
  };
  change();
  const auto now = database_bytes(wf);
  long operations = 0;
  ASSERT_EQ(restore_backup(devices, "", "FAMILY", b, [&](FaultKind) { return ++operations, 0; }), 0);
  EXPECT_EQ(database_bytes(wf), old);
  // Five copies made and written; the journal made, written, renamed; four
  // files and the mark moved aside, five files put in.
  EXPECT_EQ(operations, 5 * 2 + 3 + 5 + 5);
  for (long nth = 1; nth <= operations; ++nth) {
    change();
    long n = 0;
    EXPECT_EQ(restore_backup(devices, "", "FAMILY", b, [&](FaultKind) { return ++n == nth ? kErrDiskFull : 0; }),
              kErrDiskFull)
        << nth;
    EXPECT_EQ(database_bytes(wf), now) << nth;
    EXPECT_TRUE(wf.exists("FAMILY.CNV")) << nth;
    EXPECT_EQ(temporaries(wf.path()), std::vector<std::string>{}) << nth;
  }
}

TEST(Backup, TenAutomaticBackupsAreKeptAndTheUsersAll) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  ASSERT_TRUE(make_backup(devices, request("my own", false, "09:00:00"), {}).ok());
  // Twelve automatic backups, the last two in one second (the folder name
  // then gets a number).
  for (int i = 0; i < 12; ++i) {
    const std::string t = "10:" + std::string(i < 10 ? "0" : "") + std::to_string(std::min(i, 10)) + ":00";
    ASSERT_TRUE(make_backup(devices, request(kReasonSetup.text, true, t), {}).ok()) << i;
  }
  const std::vector<BackupInfo> list = list_backups(devices, "", "FAMILY");
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0].reason, "my own");
  EXPECT_FALSE(list[0].automatic);
  EXPECT_EQ(list[1].time, "10:02:00");  // 10:00 and 10:01 removed, oldest first
  EXPECT_EQ(list[10].folder.filename(), "20261223-101000-before-a-set-up-run-2");
  EXPECT_EQ(list[9].folder.filename(), "20261223-101000-before-a-set-up-run");
  for (const BackupInfo& b : list) EXPECT_EQ(verify_backup(b), "");
  // Folders without a manifest: only an automatic backup stopped part way
  // (its mark says so) an hour old goes with the next pruning; a young one
  // (maybe being written), a user's backup whose manifest was lost and a
  // stopped backup of the user's stay.
  const fs::path root = wf.path() / "BACKUP" / "FAMILY";
  const struct {
    const char* name;
    const char* mark;  // BACKUP.~NW, or none
    bool old, stays;
  } folders[] = {
      {"20261201-080000-dates", "automatic", true, false},
      {"20261223-095900-setup", "automatic", false, true},
      {"20261201-070000-before-cleanup", nullptr, true, true},
      {"20261201-060000-mine", "user", true, true},
      {"my notes", nullptr, true, true},
  };
  for (const auto& f : folders) {
    fs::create_directories(root / f.name);
    write_bytes(root / f.name / "FAMILY.PED", "x");
    if (f.mark) write_bytes(root / f.name / "BACKUP.~NW", f.mark);
    if (f.old) fs::last_write_time(root / f.name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  prune_backups(devices, "", "FAMILY");
  for (const auto& f : folders) EXPECT_EQ(fs::exists(root / f.name), f.stays) << f.name;
  EXPECT_EQ(list_backups(devices, "", "FAMILY").size(), 11u);
  // A whole backup leaves no mark behind.
  for (const BackupInfo& b : list) EXPECT_FALSE(fs::exists(b.folder / "BACKUP.~NW")) << b.folder;
}

// Numbers edited to the top of the range (or a clock set back): the backup
// a run makes is never the one its own pruning removes, and no number wraps.
TEST(Backup, TheBackupJustMadeIsKeptWhateverTheNumbersSay) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(make_backup(devices, request(kReasonSetup.text, true, "10:0" + std::to_string(i) + ":00"), {}).ok());
  for (const BackupInfo& b : list_backups(devices, "", "FAMILY")) {
    std::string m = read_bytes(b.folder / "BACKUP.GNX");
    const std::size_t at = m.find("number ");
    m.replace(at, m.find('\r', at) - at, "number 9223372036854775807");
    write_bytes(b.folder / "BACKUP.GNX", m);
  }
  for (const char* t : {"11:00:00", "11:00:00", "09:00:00"}) {  // the last one: the clock set back
    SCOPED_TRACE(t);
    const BackupResult r = make_backup(devices, request(kReasonRepair.text, true, t), {});
    ASSERT_TRUE(r.ok());
    const std::vector<BackupInfo> list = list_backups(devices, "", "FAMILY");
    ASSERT_EQ(list.size(), 10u);
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const BackupInfo& b) { return b.folder == r.folder; }));
    for (const BackupInfo& b : list) EXPECT_TRUE(b.number >= 0 && b.number <= kMaxBackupNumber) << b.number;
  }
  // Ordered by when they were made: the two of 11:00 last, in the order made.
  const std::vector<BackupInfo> list = list_backups(devices, "", "FAMILY");
  EXPECT_EQ(list[8].folder.filename(), "20261223-110000-before-a-repair-of-the-l");
  EXPECT_EQ(list[9].folder.filename(), "20261223-110000-before-a-repair-of-the-l-2");
  EXPECT_EQ(list[9].number, kMaxBackupNumber);
}

// A backup holds the unfinished-run marks present; a restore puts back
// exactly the backup's marks.
TEST(Backup, TheMarksGoWithTheStateTheyDescribe) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  wf.write("FAMILY.CNV", "half converted\r\n");
  const auto half = database_bytes(wf);
  ASSERT_TRUE(make_backup(devices, request(kReasonRestore.text), {}).ok());
  const BackupInfo with_mark = list_backups(devices, "", "FAMILY").at(0);
  EXPECT_EQ(read_bytes(with_mark.folder / "FAMILY.CNV"), "half converted\r\n");
  fs::remove(wf.path() / "FAMILY.CNV");
  wf.write("FAMILY.GRP", std::string(281, 'G'));
  ASSERT_EQ(restore_backup(devices, "", "FAMILY", with_mark), 0);
  EXPECT_EQ(database_bytes(wf), half);
  EXPECT_EQ(wf.read("FAMILY.CNV"), "half converted\r\n");
  // The mark is checked like the files.
  BackupInfo damaged = with_mark;
  write_bytes(damaged.folder / "FAMILY.CNV", "half converteD\r\n");
  EXPECT_EQ(verify_backup(damaged), "FAMILY.CNV damaged");
  EXPECT_EQ(restore_backup(devices, "", "FAMILY", damaged), kErrBadBackup);
}

// A restore killed at any of its operations (the fault injector throws, as
// a kill leaves things: nothing undone) is finished from its journal before
// the next backup; with its backup damaged since, it is undone from the
// backup of the state before it.
TEST(Backup, ARestoreKilledPartWayIsMendedFromItsJournal) {
  struct Killed {};
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "undone" : "finished");
    WorkFolder wf(true);
    const DeviceMap devices = DeviceMap::load(wf.path());
    ASSERT_TRUE(make_backup(devices, request("mine", false, "09:00:00"), {}).ok());
    const auto old = database_bytes(wf);
    wf.write("FAMILY.PED", std::string(2 * 218, 'N'));
    fs::remove(wf.path() / "FAMILY.ADR");
    wf.write("FAMILY.CNV", "progress\r\n");
    const auto now = database_bytes(wf);
    const BackupResult before = make_backup(devices, request(kReasonRestore.text, true, "10:00:00"), {});
    ASSERT_TRUE(before.ok());
    const BackupInfo b = list_backups(devices, "", "FAMILY").at(0);
    ASSERT_EQ(b.reason, "mine");
    // Past the ten copies and the journal: each rename.
    for (long nth = 14; nth <= 23; ++nth) {
      SCOPED_TRACE(nth);
      fs::remove(wf.path() / "FAMILY.CNV");
      for (const auto& [name, bytes] : now) wf.write(name, bytes);
      fs::remove(wf.path() / "FAMILY.ADR");
      wf.write("FAMILY.CNV", "progress\r\n");
      long n = 0;
      EXPECT_THROW(restore_backup(devices, "", "FAMILY", b,
                                  [&](FaultKind) {
                                    if (++n == nth) throw Killed{};
                                    return 0;
                                  },
                                  before.folder),
                   Killed);
      ASSERT_TRUE(wf.exists("FAMILY.RSJ"));
      std::string saved;
      if (damaged) {
        saved = read_bytes(b.folder / "FAMILY.PED");
        write_bytes(b.folder / "FAMILY.PED", "x");
      }
      // The mending itself fails (a full disk at its first rename, past
      // its ten copies): the
      // journal stays for the next attempt, no backup is made.
      long m = 0;
      EXPECT_EQ(make_backup(devices, request(kReasonSetup.text, true, "11:00:00"),
                            [&](FaultKind) { return ++m == 11 ? kErrDiskFull : 0; })
                    .error,
                kErrDiskFull);
      EXPECT_TRUE(wf.exists("FAMILY.RSJ"));
      const BackupResult next = make_backup(devices, request(kReasonSetup.text, true, "11:00:00"), {});
      ASSERT_TRUE(next.ok()) << next.error;
      EXPECT_EQ(next.mended, std::string("Restore of FAMILY ") + (damaged ? "undone" : "finished") +
                                 " (it had stopped part way)");
      EXPECT_EQ(database_bytes(wf), damaged ? now : old);
      EXPECT_EQ(wf.exists("FAMILY.CNV"), damaged);
      EXPECT_FALSE(wf.exists("FAMILY.RSJ"));
      EXPECT_EQ(temporaries(wf.path()), std::vector<std::string>{});
      fs::remove_all(next.folder);
      if (damaged) write_bytes(b.folder / "FAMILY.PED", saved);
    }
  }
  // Neither backup whole: nothing is made, the journal stays.
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  wf.write("FAMILY.RSJ", "GNX RESTORE 1\r\nfrom /nowhere\r\n");
  EXPECT_EQ(make_backup(devices, request(kReasonSetup.text), {}).error, kErrDeviceIO);
  std::string done;
  EXPECT_EQ(finish_stopped_restore(devices, "", "FAMILY", done), kErrBadBackup);
  EXPECT_TRUE(wf.exists("FAMILY.RSJ"));
}

TEST(Backup, BackupsOfAnotherDatabaseOfTheSameNameAreNotListed) {
  WorkFolder wf(true);
  const DeviceMap devices = DeviceMap::load(wf.path());
  for (const char* f : kFiles) fs::copy_file(wf.path() / f, wf.path() / "B" / f);
  BackupRequest on_b = request("on b", false);
  on_b.prefix = "B:\\";
  ASSERT_TRUE(make_backup(devices, on_b, {}).ok());
  EXPECT_TRUE(list_backups(devices, "", "FAMILY").empty());
  ASSERT_EQ(list_backups(devices, "b:\\", "FAMILY").size(), 1u);
  EXPECT_EQ(list_backups(devices, "B:\\", "FAMILY")[0].database, "B:\\FAMILY");
  // A drive that is not there: the run-time's error, nothing made.
  BackupRequest on_q = request("on q", false);
  on_q.prefix = "Q:\\";
  EXPECT_EQ(make_backup(devices, on_q, {}).error, kErrDiskNotReady);
}

}  // namespace
}  // namespace gnx
