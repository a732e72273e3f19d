/*
 * Moves whole buffers between memory and files and turns failed system calls into the run-time's
 * errors. write_all and read_all only report a failure in an IoResult, which leaves their callers
 * room to close the descriptor or remove a file before raising. The writing functions share
 * open_for_writing and fill_file and differ in the open flags and in what they do after a failure.
 */
#include "framework/runtime/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "framework/runtime/error.h"

namespace gnx {

namespace fs = std::filesystem;

IoResult write_all(int fd, std::string_view bytes, off_t at) {
  IoResult r;
  while (r.bytes < bytes.size()) {
    const char* from = bytes.data() + r.bytes;
    const std::size_t left = bytes.size() - r.bytes;
    // The offset moves with the bytes done: at 100, after a short write of 40, the next call
    // starts at 140. write() moves the file position itself.
    const ssize_t w = at < 0 ? ::write(fd, from, left) : ::pwrite(fd, from, left, at + static_cast<off_t>(r.bytes));
    if (w < 0) {
      if (errno == EINTR) continue;
      r.err = errno;
      return r;
    }
    r.bytes += static_cast<std::size_t>(w);
  }
  return r;
}

IoResult read_all(int fd, char* out, std::size_t len, off_t at) {
  IoResult r;
  while (r.bytes < len) {
    const ssize_t n = ::pread(fd, out + r.bytes, len - r.bytes, at + static_cast<off_t>(r.bytes));
    if (n < 0) {
      if (errno == EINTR) continue;
      r.err = errno;
      return r;
    }
    if (n == 0) break;  // the end of the file
    r.bytes += static_cast<std::size_t>(n);
  }
  return r;
}

namespace {

// Writes a file just opened (flushed to the disk with `flush`) and closes it;
// the errno of the first failure, or 0.
int fill_file(int fd, std::string_view bytes, bool flush) {
  IoResult r = write_all(fd, bytes);
  if (r.ok() && flush && fsync(fd) != 0) r.err = errno;
  // Closed even after a failure, but a close error counts only when nothing failed before it, so
  // the first errno is kept.
  if (::close(fd) != 0 && r.ok()) r.err = errno;
  return r.err;
}

int open_for_writing(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  // With O_EXCL an existing file comes back as a negative descriptor; other failures raise, so
  // callers without that flag need no test.
  if (fd < 0 && !(errno == EEXIST && (flags & O_EXCL))) raise_error(error_from_errno(errno));
  return fd;
}

}  // namespace

bool write_new_host_file(const fs::path& path, std::string_view bytes) {
  const int fd = open_for_writing(path, O_EXCL);
  if (fd < 0) return false;  // there already
  if (const int e = fill_file(fd, bytes, false)) {
    ::unlink(path.c_str());  // made just now: nothing half written stays
    raise_error(error_from_errno(e));
  }
  return true;
}

void write_host_file(const fs::path& path, std::string_view bytes) {
  if (const int e = fill_file(open_for_writing(path, O_TRUNC), bytes, false)) raise_error(error_from_errno(e));
}

void replace_host_file(const fs::path& path, std::string_view bytes) {
  fs::path tmp = path;
  tmp += ".~NEW";
  // Flushed before the rename, so that the new name does not reach the disk ahead of its contents.
  int e = fill_file(open_for_writing(tmp, O_TRUNC), bytes, true);
  if (e == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tmp.c_str());
    raise_error(error_from_errno(e));
  }
}

std::string read_host_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raise_error(error_from_errno(errno));
  std::string out;
  struct stat st {};
  IoResult r;
  if (fstat(fd, &st) != 0) {
    r.err = errno;
  } else {
    out.resize(static_cast<std::size_t>(st.st_size));
    r = read_all(fd, out.data(), out.size(), 0);
    // Cut to what was read, in case the file shrank after fstat.
    out.resize(r.bytes);
  }
  ::close(fd);
  if (!r.ok()) raise_error(error_from_errno(r.err));
  return out;
}

void make_host_folder(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) raise_error(error_from_errno(ec.value()));
}

bool host_file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace gnx
