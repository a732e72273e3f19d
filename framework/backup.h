// Backups of a database: plain copies of its info, pedigree, group, address
// and text files in the working folder, taken before every run that rewrites
// or appends to the database in bulk, or when the user asks for one.
//
// A backup is a folder BACKUP\`db_name`\YYYYMMDD-HHMMSS-reason\ of the
// working folder holding the copies under their own names (FAMILY.DBI,
// FAMILY.PED, ...) and the manifest BACKUP.GNX, a text file of CR LF lines:
//
//   GNX BACKUP 1
//   database B:\FAMILY\FAMILY           drive and path + name, as the programs name it
//   reason Before a date conversion     or the name the user gave a backup
//   kind automatic                      or "user": never removed automatically
//   made 12-23-2026 10:00:00            the clock's date and time
//   number 7                            the backups of a database in the order made
//   counts 25 12 10 30                  persons, groups, addresses (info lines 18
//                                       to 20) and whole text records
//   file FAMILY.DBI 1320 5F2A09C1       name, size in bytes, CRC-32 (hex)
//   absent FAMILY.ADR                   a file the database did not have
//   file FAMILY.CNV 40 0A1B2C3D         an unfinished run's mark, when there was one
//
// The CRC-32 is the one of zip and gzip (polynomial 0xEDB88320). Each copy
// is written under a temporary name (.~NEW), flushed, read back and checked
// against the size and CRC-32 of what was read, and renamed; the info file
// comes last and the manifest after it, so a folder without a readable
// manifest is no backup (the folder of a backup that failed is removed).
// The first file of a new backup's folder is BACKUP.~NW, holding the kind
// ("automatic" or "user"); it goes once the manifest is written, so that a
// folder holding it and no manifest is a backup stopped part way.
//
// A restore keeps a journal beside the database, NAME.RSJ, from before its
// first rename until its last: the backup it restores and the one made of
// the state before it. A restore stopped in between (the program killed,
// the power gone) is finished from the journal's backup, or undone from the
// other one, before the next backup of the database (finish_stopped_restore).
//
// Pure services: they take the drive map (for the database's files and the
// working folder) and raise nothing; a failure comes back as the run-time's
// error number. The caller holds the database's write lock
// (framework/write_lock.h) while a backup or a restore runs, and goes on to
// write under that same lock.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/devices.h"
#include "framework/runtime/faults.h"

namespace gnx {

class Module;

namespace fs = std::filesystem;

// The run-time's fault injector as the backup sees it: asked before each
// file it creates (kOpen), writes (kWrite) and renames (kRename), it gives
// the error that operation is to fail with, or 0. (Modules count them all
// as FaultKind::kBackup.)
using BackupFaults = std::function<int(FaultKind)>;

// CRC-32 (zip, gzip) of `bytes`, continued from `crc` (0 to start).
uint32_t crc32(std::string_view bytes, uint32_t crc = 0);

// Automatic backups kept per database; older ones are removed.
inline constexpr int kAutomaticBackupsKept = 10;
// The highest number a backup gets; a manifest's number beyond it is read as
// this (the next backup then gets it too; the time stamp orders them).
inline constexpr long kMaxBackupNumber = 999999999;

// Why an automatic backup was made: the word of its folder name and the
// text the list of backups shows.
struct BackupReason {
  const char* word;
  const char* text;
};
inline constexpr BackupReason kReasonDateConversion{"dates", "Before a date conversion"};
inline constexpr BackupReason kReasonSetup{"setup", "Before a set-up run"};
inline constexpr BackupReason kReasonDestroy{"destroy", "Before DS destroys the files"};
inline constexpr BackupReason kReasonCopy{"copy", "Before a copy into it"};
inline constexpr BackupReason kReasonCompactImport{"cdimport", "Before a CD GEDCOM import"};
inline constexpr BackupReason kReasonImport{"import", "Before a GEDCOM import"};
inline constexpr BackupReason kReasonRestore{"restore", "Before a restore"};
inline constexpr BackupReason kReasonRepair{"repair", "Before a repair of the links"};

struct BackupFile {
  std::string name;     // "FAMILY.PED"
  bool present = true;  // false: the database had no such file
  uint64_t size = 0;
  uint32_t crc = 0;
};

// A backup as its manifest describes it.
struct BackupInfo {
  fs::path folder;
  std::string database;  // prefix + name
  std::string reason;
  bool automatic = true;
  std::string date, time;  // "12-23-2026", "10:00:00"
  long number = 0;         // the backups of a database are numbered as made (0 to kMaxBackupNumber)
  long persons = 0, groups = 0, addresses = 0, texts = 0;
  std::vector<BackupFile> files;
};

// What a backup job did: the backup's folder, or the run-time error number
// it failed with (nothing is left of the backup then).
struct BackupResult {
  fs::path folder;
  int error = 0;
  std::string mended;  // a stopped restore finished first: what was done (finish_stopped_restore)
  bool ok() const { return error == 0; }
};

// The database a backup is of, and when it is taken.
struct BackupRequest {
  std::string prefix;   // drive and path, "B:\FAMILY\" (empty: the working folder)
  std::string db_name;  // "FAMILY"
  std::string reason;   // a BackupReason's text, or the user's name
  std::string word;     // a BackupReason's word (empty: made from the reason)
  bool automatic = true;
  std::string today;     // the clock's "MM-DD-YYYY"
  std::string time_now;  // and "HH:MM:SS"
  // An automatic backup removes the oldest automatic ones beyond the ten
  // kept (false: the caller prunes later).
  bool prune = true;
};

// The files a backup holds, in the order they are copied (the info file
// last): NAME.PED, .GRP, .ADR, .TXT, .DBI.
std::vector<std::string> backup_file_names(std::string_view db_name);
// The folder of a database's backups: BACKUP\`db_name` in the working folder.
fs::path backup_root(const DeviceMap& devices, std::string_view db_name);
// The name a backup folder gets: "20261223-100000-word" with the word (or
// the user's name for a backup) in lower case letters, digits and hyphens,
// at most 24 of them.
std::string backup_folder_name(std::string_view today, std::string_view time_now, std::string_view word);

// Makes a backup, then (for an automatic one) removes the oldest automatic
// backups of the database beyond the ten kept. A restore stopped part way is
// mended first (finish_stopped_restore): no backup, and no run, starts from
// a mix of two states; when it cannot be mended the error is
// kErrDeviceIO, nothing made.
BackupResult make_backup(const DeviceMap& devices, const BackupRequest& request, const BackupFaults& faults = {});

// The manifest of a backup folder; false when it is missing or not one.
bool read_backup_info(const fs::path& folder, BackupInfo& out);
// The backups of database prefix + db_name, oldest first (by the time stamp
// of the folder name, or of the manifest when the folder was renamed, then
// by number, then by folder name). Folders without a readable manifest, and
// backups of another database of the same name, are left out.
std::vector<BackupInfo> list_backups(const DeviceMap& devices, std::string_view prefix, std::string_view db_name);
// Whether each copy of the backup is there with the size and CRC-32 the
// manifest gives it: "" when it is whole, else what is wrong: "FAMILY.PED
// missing", "... unreadable", "... of the wrong size", "... damaged" (the
// CRC-32 differs).
std::string verify_backup(const BackupInfo& backup);
// Removes the automatic backups of the database beyond the newest `keep`
// (never `spare`, the backup a run has just made), and the folders of
// automatic backups stopped part way (BACKUP.~NW of kind automatic and no
// manifest, an hour old). A folder without that mark is never removed.
void prune_backups(const DeviceMap& devices, std::string_view prefix, std::string_view db_name,
                   int keep = kAutomaticBackupsKept, const fs::path& spare = {});

// The marks a stopped run leaves beside the database so that the next start
// finishes it (the date conversion's progress file NAME.CNV).
std::string conversion_progress_name(std::string_view prefix, std::string_view db_name);
std::vector<std::string> unfinished_run_marks(std::string_view prefix, std::string_view db_name);

// Restores the database's files from a backup, all or nothing: the backup is
// verified, every copy is written beside its file under a temporary name and
// checked, and only then are they renamed into place (a file the backup
// does not hold is removed); a failure on the way leaves the database as it
// was. The unfinished-run marks are put back as the backup holds them (the
// present ones removed), in the same all-or-nothing way. Gives the run-time
// error number, or 0. A backup that fails its check is refused with
// kErrBadBackup. `before` is the backup just made of the present state: the
// journal names it, for undoing a restore stopped part way.
inline constexpr int kErrBadBackup = 1001;  // not a run-time number: the backup's check
int restore_backup(const DeviceMap& devices, std::string_view prefix, std::string_view db_name,
                   const BackupInfo& backup, const BackupFaults& faults = {}, const fs::path& before = {});

// The restore journal beside the database: "B:\FAMILY\FAMILY.RSJ".
std::string restore_journal_name(std::string_view prefix, std::string_view db_name);
// When a restore of the database stopped part way, finishes it from the
// journal's backup when that is whole, else puts back the state before it
// from the other backup named. 0 and an empty `done` when there was none;
// 0 and what was done, for the user, when it is mended ("Restore of FAMILY
// finished (it had stopped part way)", or "... undone ..."); else the error
// (kErrBadBackup when neither backup is whole), the journal kept. The caller
// holds the database's write lock.
int finish_stopped_restore(const DeviceMap& devices, std::string_view prefix, std::string_view db_name,
                           std::string& done, const BackupFaults& faults = {});

// ---- in a module
// Before a run that writes the database prefix + db_name in bulk, with its
// write lock held: "BACKING UP " and the database on the status row, the
// backup made with the module's clock and fault injector. When it cannot be
// made the trap shows its message for the error (disk full: "***** Out of
// disk space; ..."), the backup's folder is gone, and false is given: the
// run does not start.
// A backup that cannot be made resumes where the trap says (never at the
// run): the caller's job is left by the trap's resume signal.
void backup_before_run(Module& m, std::string_view prefix, std::string_view db_name, const BackupReason& reason);
// A restore of the database stopped part way is mended (see make_backup) and
// the user told what was done on the message row.
// The same for any backup (Special Functions' own): the folder made.
fs::path backup_database(Module& m, std::string_view prefix, std::string_view db_name, const std::string& reason,
                         const std::string& word, bool automatic, bool prune = true);
// When a restore of the database stopped part way (its journal is there):
// with the database's write lock, finishes or undoes it and tells the user
// on the message row ("Restore of FAMILY finished (it had stopped part way).
// Press <Enter> "); when neither backup is whole, says so and leaves it. Run
// errors go to the trap. Special Functions does this as it starts.
void mend_stopped_restore(Module& m, std::string_view prefix, std::string_view db_name);

}  // namespace gnx
