// Advisory locks on files under DOS names: the write lock of a database.
//
// A lock is an flock() on a file of its own (for a database `name`.LCK beside
// its info file). The file is made when it is missing and never deleted: a
// lock file that is there says nothing, only the flock on it does. The lock
// goes when the FileLock goes, when the program execs the next one (the
// descriptor is close-on-exec) and, by the kernel, when the process dies in
// any way: there is never a stale lock to clean up.
//
// flock locks belong to the open file, not the process: a second FileLock on
// the same file in the same process is refused like one in another process.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/runtime/devices.h"

namespace gnx {

class FileLock {
 public:
  FileLock() = default;  // holds nothing
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  bool held() const { return fd_ >= 0; }
  void release();

  // Takes the exclusive lock on the file `dos_name` (resolved through the
  // drive map like every other file; made when missing) without waiting.
  // Nothing when another open file holds it. Raises the run-time's errors for
  // a name that cannot be resolved or a file that cannot be made or opened
  // (71 for a drive that is not there, 76 for a missing folder, 75 for a
  // folder that cannot be written).
  static std::optional<FileLock> try_take(const DeviceMap& devices, std::string_view dos_name);

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The lock file of a database: drive and path (as in the program information
// lines, e.g. "B:\FAMILY\"), then the name and ".LCK".
std::string database_lock_name(std::string_view prefix, std::string_view db_name);

}  // namespace gnx
