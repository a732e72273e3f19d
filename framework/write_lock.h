// One writer at a time on a database. Every job that writes a database holds
// its write lock (an flock on `name`.LCK beside the info file, see
// framework/runtime/file_lock.h) for as long as it writes; programs that only
// read take no lock and are never held up by one.
//
// In a module, around a writing job:
//
//   DatabaseWriteLock lock(*this);                 // the current database
//   DatabaseWriteLock lock(*this, prefix, name);   // or another one (a target)
//   if (!lock) return;  // in use: the user was told; back to the menu
//   ... write ...
//                       // the lock goes with `lock`, on every way out
//
// A program without screens (a command-line tool) takes the FileLock itself
// and, when it is refused, prints database_in_use_text and exits 1:
//
//   auto lock = FileLock::try_take(devices, database_lock_name(prefix, name));
//   if (!lock) { std::cerr << database_in_use_text(name) << '\n'; return 1; }
#pragma once
#include <string>
#include <string_view>

#include "framework/module.h"
#include "framework/runtime/file_lock.h"

namespace gnx {

// "***** Database FAMILY is in use by another program. Press <Enter> "
std::string database_in_use_text(std::string_view db_name);

class DatabaseWriteLock {
 public:
  DatabaseWriteLock() = default;  // holds nothing
  // Takes the lock of the module's current database (db_prefix, db_name).
  explicit DatabaseWriteLock(Module& m);
  // Takes the lock of database `db_name` in `prefix` (drive and path, as
  // "B:\FAMILY\"). When another program holds it, the screen is cleared and
  // the in-use message shown with a beep, and a key is waited for; the
  // object then holds nothing. The run-time's errors of the lock file (a
  // drive that is not ready, a missing folder) are raised for the trap.
  DatabaseWriteLock(Module& m, std::string_view prefix, std::string_view db_name);

  explicit operator bool() const { return lock_.held(); }
  bool held() const { return lock_.held(); }
  // Gives the lock up before the object goes (the job is over).
  void release() { lock_.release(); }

 private:
  FileLock lock_;
};

}  // namespace gnx
