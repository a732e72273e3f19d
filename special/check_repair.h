// What the gnxcheck command's repair needs before it writes. (Special
// Functions' choice 5 backs up through the module, framework/backup.h, so
// that a backup that fails shows the system's message for the error.)
#pragma once
#include <string>

#include "special/gedcom_jobs.h"

namespace gnx::special {

// The automatic backup of the database before a repair writes it
// (framework/backup.h, reason "Before a repair of the links", dated `today`
// and `time_now`). Called with the database's write lock held. A backup that
// cannot be made throws JobError with the reason: the repair then writes
// nothing.
void backup_before_repair(const DeviceMap& devices, const DatabaseRef& db, const std::string& today,
                          const std::string& time_now, const FaultCheck& faults = {});

}  // namespace gnx::special
