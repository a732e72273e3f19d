// The backup of a database from a module: the status row, the module's
// clock and fault injector, and the trap when it cannot be made.
#include "framework/backup.h"
#include "framework/module.h"
#include "framework/runtime/dos_paths.h"
#include "framework/runtime/error.h"
#include "framework/write_lock.h"

namespace gnx {

fs::path backup_database(Module& m, std::string_view prefix, std::string_view db_name, const std::string& reason,
                         const std::string& word, bool automatic, bool prune) {
  Runtime& rt = m.rt;
  BackupRequest request;
  request.prefix = std::string(prefix);
  request.db_name = std::string(db_name);
  request.reason = reason;
  request.word = word;
  request.automatic = automatic;
  request.prune = prune;
  for (;;) {
    const int row = rt.cursor_row(), col = rt.cursor_col();
    m.show_status("BACKING UP ", std::string(prefix) + std::string(db_name));
    rt.present();
    request.today = rt.today();
    request.time_now = rt.time_now();
    const BackupResult r =
        make_backup(rt.devices(), request, [&](FaultKind) { return rt.planned_fault(FaultKind::kBackup); });
    m.clear_status();
    rt.locate(row, col);
    if (!r.mended.empty()) {
      m.message_wait(r.mended + ". Press <Enter> ");
      rt.locate(row, col);
    }
    if (r.ok()) return r.folder;
    // The trap's message for the error; the run never starts without its
    // backup, so only a retry comes back here.
    const int saved = m.step;
    m.step = kStepBackup;
    Resume resume = m.trap(r.error, kStepBackup);
    m.step = saved;
    if (resume.kind == Resume::kRetry) continue;
    if (resume.kind == Resume::kContinue) resume.kind = Resume::kMainMenu;
    if (resume.kind == Resume::kLeave) m.leave_to_menu();
    if (resume.kind == Resume::kEnd) m.end_module();
    throw ResumeSignal{resume};
  }
}

void mend_stopped_restore(Module& m, std::string_view prefix, std::string_view db_name) {
  std::error_code ec;
  fs::path journal;
  try {
    journal = resolve_dos_name(m.rt.devices(), restore_journal_name(prefix, db_name));
  } catch (const BasicError&) {
    return;  // no such drive or folder: the run that uses it says so
  }
  if (!fs::exists(journal, ec)) return;
  const DatabaseWriteLock lock(m, prefix, db_name);
  if (!lock) return;
  std::string done;
  const int e = finish_stopped_restore(m.rt.devices(), prefix, db_name, done);
  if (e == kErrBadBackup) {
    m.message_wait("***** Restore of " + std::string(db_name) + " stopped part way; no whole backup. Press <Enter> ");
    return;
  }
  if (e != 0) raise_error(e);
  if (!done.empty()) m.message_wait(done + ". Press <Enter> ");
}

void backup_before_run(Module& m, std::string_view prefix, std::string_view db_name, const BackupReason& reason) {
  backup_database(m, prefix, db_name, reason.text, reason.word, true);
}

}  // namespace gnx
