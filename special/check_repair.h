// What the database check's repair needs before it writes, shared by Special
// Functions' choice 5 and the gnxcheck command.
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
