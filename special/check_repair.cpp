/*
 * Makes a backup through the service the import also uses, and turns a failed result into an
 * exception.
 */
#include "special/check_repair.h"

#include "framework/backup.h"

namespace gnx::special {

void backup_before_repair(const DeviceMap& devices, const DatabaseRef& db, const std::string& today,
                          const std::string& time_now, const FaultCheck& faults) {
  // backup: wired to the backup service (framework/backup.h)
  const BackupRequest request{db.prefix, db.name, kReasonRepair.text, kReasonRepair.word, true, today, time_now};
  // Whatever kind the backup asks about, `faults` is asked about kBackup; an empty `faults`
  // answers 0, no fault.
  const BackupResult r =
      make_backup(devices, request, [&](FaultKind) { return faults ? faults(FaultKind::kBackup) : 0; });
  if (!r.ok()) throw JobError("no backup of " + db.name + " could be made (" + error_words(r.error) + ")");
}

}  // namespace gnx::special
