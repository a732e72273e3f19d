// The standard GEDCOM jobs on a database's files: import and export, shared
// by Special Functions' screens and the gnxged command. They read and write
// the files themselves (host paths resolved through the drive map) and report
// through callbacks, so that both callers show the same results.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/runtime/faults.h"
#include "framework/runtime/file_lock.h"
#include "framework/runtime/runtime.h"
#include "gedcom/export.h"
#include "gedcom/import.h"

namespace gnx::special {

namespace fs = std::filesystem;

// A database located by its info file's DOS name.
struct DatabaseRef {
  std::string info_name;                                       // as given ("B:\FAMILY\FAMILY.DBI")
  std::string name;                                            // "FAMILY"
  std::string prefix;                                          // drive and path, "B:\FAMILY\"
  fs::path info, pedigree, group, address, text, record_list;  // host paths
};

// A job that could not run: one line for the user.
struct JobError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A job that did not start because the backup before it could not be made:
// `number` is the run-time's error, for a module's trap to give the system's
// message for it (disk full: "***** Out of disk space; ...").
struct BackupJobError : JobError {
  BackupJobError(const std::string& what, int n) : JobError(what), number(n) {}
  int number;
};

// The info file name of the current database: program information line 2
// (drive), 82 (path) and 1 (name) + ".DBI". Throws JobError when PROGINFO.GNX
// is missing or short.
std::string current_database_info(const fs::path& workdir);

// Resolves a database's info file name (a DOS name with drive and path) and
// its files. Throws JobError for a bad name or a drive that is not ready, or
// when the info file is missing.
DatabaseRef locate_database(const DeviceMap& devices, std::string_view info_name);

// A file name the user typed: "/..." or "~/..." is a host path taken as typed
// (no shell, no upper-casing); anything else a DOS name through the drive
// map. Throws JobError for control characters or a bad DOS name.
fs::path user_file_path(const DeviceMap& devices, std::string_view typed);

// The run-time's fault injector as the jobs see it: called before each
// file open, write and rename with its kind, it gives the error number that
// operation is to fail with, or 0 (Special Functions passes its run-time's
// planned_fault; gnxged passes nothing).
using FaultCheck = std::function<int(FaultKind)>;

// The place where every writing job starts: the database lock and the
// backup of the files it is about to change.
// It holds the database's write lock for as long as it lives; when another
// program holds it, it throws JobError naming the database in use (nothing
// has been written then). With the lock taken it backs the database up
// (framework/backup.h, dated `today` and `time_now`); a backup that cannot
// be made throws BackupJobError with the reason, and the job does not start.
// A writing job reads the database's state (info file, counts) only once it
// lives: another writer may have changed it until the lock was taken.
class WritingJob {
 public:
  WritingJob(const fs::path& workdir, const DatabaseRef& db, const std::string& today, const std::string& time_now,
             const FaultCheck& faults = {});
  WritingJob(const WritingJob&) = delete;
  WritingJob& operator=(const WritingJob&) = delete;
  ~WritingJob();

  fs::path backup;     // the backup's folder
  std::string mended;  // a restore stopped part way, mended first: what was done (framework/backup.h)

 private:
  const DatabaseRef& db_;
  FileLock lock_;
};

struct ImportJobResult {
  gedcom::ImportResult result;
  std::string charset;  // the character set the file was read in
  fs::path log;         // GEDIMPRT.LOG
  fs::path backup;      // the folder of the backup made before the import
  std::string mended;   // as WritingJob's
};

// Imports `file` into the database. `progress` is called after each person
// (persons written so far) and returns false to stop. Throws JobError when
// the job cannot run or fails part way; nothing is then left half-written:
// the data files are cut back to their old length and the counts stay.
ImportJobResult import_job(const fs::path& workdir, const DatabaseRef& db, const fs::path& file,
                           const std::string& today, const std::string& time_now,
                           const std::function<bool(int)>& progress = {}, const FaultCheck& faults = {});

struct ExportOptions {
  std::string version = "5.5.1";
  enum Selection { kAll, kRecordList, kRange } selection = kAll;
  int first = 1, last = 0;  // kRange
  bool leave_out_living = false;
};

struct ExportJobResult {
  gedcom::ExportCounts counts;
  bool stopped = false;  // Esc: no file written
};

// Writes the file through a temporary file renamed over it when whole.
ExportJobResult export_job(const fs::path& workdir, const DatabaseRef& db, const fs::path& file,
                           const ExportOptions& options, const std::string& today,
                           const std::function<bool(int)>& progress = {}, const FaultCheck& faults = {});

// The lines of a CR LF (or LF) text file; nothing when it cannot be read.
std::optional<std::vector<std::string>> read_lines(const fs::path& p);

}  // namespace gnx::special
