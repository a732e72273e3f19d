/*
 * Takes a database's write lock at construction, or tells the user it is taken and leaves the
 * object empty.
 */
#include "framework/write_lock.h"

namespace gnx {

std::string database_in_use_text(std::string_view db_name) {
  return "***** Database " + std::string(db_name) + " is in use by another program. Press <Enter> ";
}

DatabaseWriteLock::DatabaseWriteLock(Module& m) : DatabaseWriteLock(m, m.db_prefix, m.db_name) {}

DatabaseWriteLock::DatabaseWriteLock(Module& m, std::string_view prefix, std::string_view db_name) {
  // An empty result means refused; only then does the code below run.
  if (auto taken = FileLock::try_take(m.rt.devices(), database_lock_name(prefix, db_name))) {
    lock_ = std::move(*taken);
    return;
  }
  m.rt.clear_screen();
  m.rt.beep();
  m.message_wait(database_in_use_text(db_name));
}

}  // namespace gnx
