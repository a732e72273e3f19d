#include "framework/runtime/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "framework/runtime/dos_paths.h"
#include "framework/runtime/error.h"

namespace gnx {

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file ends its flock
  fd_ = -1;
}

std::optional<FileLock> FileLock::try_take(const DeviceMap& devices, std::string_view dos_name) {
  const fs::path path = resolve_dos_name(devices, dos_name);
  // Opened for reading: a lock file needs no writing, and the lock works on a
  // file whose permissions were narrowed by hand.
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raise_error(error_from_errno(errno));
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd);
    const int e = errno;
    if (e == EINTR) continue;
    ::close(fd);
    if (e == EWOULDBLOCK) return std::nullopt;
    raise_error(error_from_errno(e));
  }
}

std::string database_lock_name(std::string_view prefix, std::string_view db_name) {
  std::string name(prefix);
  name += db_name;
  name += ".LCK";
  return name;
}

}  // namespace gnx
