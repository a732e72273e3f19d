// What the database check's repair needs before it writes, shared by Special
// Functions' choice 5 and the gnxcheck command.
#pragma once
#include <filesystem>

#include "special/gedcom_jobs.h"

namespace gnx::special {

// The automatic backup of the database before a repair writes it. Called
// with the database's write lock held; false when no backup could be made:
// the repair then writes nothing.
bool backup_before_repair(const fs::path& workdir, const DatabaseRef& db);

}  // namespace gnx::special
