#include "special/check_repair.h"

namespace gnx::special {

bool backup_before_repair(const fs::path& workdir, const DatabaseRef& db) {
  // backup: wired to the backup service at merge
  (void)workdir;
  (void)db;
  return true;
}

}  // namespace gnx::special
