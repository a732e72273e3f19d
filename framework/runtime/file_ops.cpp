// Whole files under DOS names: tests for files and folders, deleting, and the
// line files read and rewritten whole.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "framework/runtime/host_files.h"
#include "framework/runtime/open_file.h"

namespace gnx {

void Runtime::file_exists(std::string_view name) {
  if (!exists(name)) raise_error(kErrFileNotFound);
}

bool Runtime::exists(std::string_view name) {
  fs::path p;
  try {
    p = host_path(name);
  } catch (const BasicError& e) {
    if (e.number == kErrPathNotFound) return false;
    throw;
  }
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool Runtime::folder_exists(std::string_view dos_folder) {
  dos_path::DosName d = dos_path::split_dos(dos_folder);
  fs::path root = dos_path::drive_root(devices_, d.drive);
  try {
    dos_path::resolve_parts(root, d, true);
  } catch (const BasicError& e) {
    if (e.number == kErrPathNotFound) return false;
    throw;
  }
  return true;
}

bool Runtime::same_file(std::string_view a, std::string_view b) {
  struct stat sa {
  }, sb{};
  try {
    if (::stat(host_path(a).c_str(), &sa) != 0 || ::stat(host_path(b).c_str(), &sb) != 0) return false;
  } catch (const BasicError&) {
    return false;
  }
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void Runtime::delete_file(std::string_view name) {
  fs::path p = host_path(name);
  forget_read_ahead();  // the file may come back with other contents
  maybe_fail(FaultKind::kWrite);
  if (::unlink(p.c_str()) != 0) raise_error(error_from_errno(errno));
}

namespace {

// The last resort of a rewrite on a full disk: the new text written over the
// old file in place, which needs no new space when it fits the blocks the old
// file already holds (line files change little: counts, dates). One write,
// then the length cut and flushed. True when done.
bool overwrite_in_place(const fs::path& p, const std::string& out) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && static_cast<long long>(st.st_blocks) * 512 >= static_cast<long long>(out.size()) &&
            write_all(fd, out, 0).ok() && ::ftruncate(fd, static_cast<off_t>(out.size())) == 0 && fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void Runtime::rewrite_text_file(std::string_view name, const std::vector<std::string>& lines) {
  fs::path p = host_path(name);
  forget_read_ahead();  // written other than by record
  std::string out;
  for (auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  // Written to a temporary file beside it, flushed and renamed over it, so
  // that the file is always whole: old or new. Only when the disk is full is
  // the old file overwritten in place (see overwrite_in_place); otherwise the
  // counts of records already written could never be saved on that disk.
  fs::path tmp = p;
  tmp += ".~NEW";
  auto fail = [&](int fd, int e) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    if (e == kErrDiskFull && fs::exists(p) && overwrite_in_place(p, out)) return;
    raise_error(e);
  };
  if (int e = planned_fault(FaultKind::kOpen)) return fail(-1, e);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(-1, error_from_errno(errno));
  if (int e = planned_fault(FaultKind::kWrite)) return fail(fd, e);
  if (IoResult r = write_all(fd, out); !r.ok()) return fail(fd, error_from_errno(r.err));
  if (fsync(fd) != 0) return fail(fd, error_from_errno(errno));
  if (::close(fd) != 0) return fail(-1, error_from_errno(errno));
  if (int e = planned_fault(FaultKind::kRename)) {
    ::unlink(tmp.c_str());
    raise_error(e);
  }
  if (::rename(tmp.c_str(), p.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    raise_error(error_from_errno(e));
  }
}

void Runtime::overwrite_text_bytes(std::string_view name, long offset, std::string_view bytes) {
  const int fd = hold_for_overwrite(name);
  try {
    overwrite_held(fd, offset, bytes);
  } catch (...) {
    release_held(fd);
    throw;
  }
  if (::close(fd) != 0) raise_error(error_from_errno(errno));
}

int Runtime::hold_for_overwrite(std::string_view name) {
  const fs::path p = host_path(name);
  // Read and write: overwrite_held_by_runs maps it.
  const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) raise_error(error_from_errno(errno));
  return fd;
}

void Runtime::overwrite_held(int held, long offset, std::string_view bytes) {
  forget_read_ahead();
  if (IoResult r = write_all(held, bytes, static_cast<off_t>(offset)); !r.ok()) raise_error(error_from_errno(r.err));
}

void Runtime::overwrite_held_by_runs(int held, long offset, std::string_view bytes) {
  forget_read_ahead();
  auto found = held_mappings_.find(held);
  if (found == held_mappings_.end()) {
    // Mapped as long as the file is now: the runs are stored within it.
    HeldMapping m;
    struct stat st {};
    if (fstat(held, &st) == 0 && st.st_size > 0) {
      void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, held, 0);
      if (p != MAP_FAILED) m = {static_cast<char*>(p), static_cast<std::size_t>(st.st_size)};
    }
    found = held_mappings_.emplace(held, m).first;
  }
  const HeldMapping& m = found->second;
  if (offset < 0 || m.bytes == nullptr || static_cast<std::size_t>(offset) + bytes.size() > m.size) {
    overwrite_held(held, offset, bytes);
    return;
  }
  const auto at = static_cast<std::size_t>(offset);
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (m.bytes[at + i] == bytes[i]) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < bytes.size() && m.bytes[at + end] != bytes[end]) ++end;
    const std::size_t word = (at + i) & ~std::size_t{7};
    if (at + end - 1 < word + 8) {
      // The word lies within the mapping's last page even where it passes the
      // file's end; the bytes it keeps are stored back as they were.
      uint64_t value;
      std::memcpy(&value, m.bytes + word, 8);
      std::memcpy(reinterpret_cast<char*>(&value) + (at + i - word), bytes.data() + i, end - i);
      __atomic_store_n(reinterpret_cast<uint64_t*>(m.bytes + word), value, __ATOMIC_RELAXED);
    } else if (IoResult r = write_all(held, bytes.substr(i, end - i), static_cast<off_t>(at + i)); !r.ok()) {
      raise_error(error_from_errno(r.err));
    }
    i = end;
  }
}

void Runtime::release_held(int held) {
  if (held < 0) return;
  if (auto m = held_mappings_.find(held); m != held_mappings_.end()) {
    if (m->second.bytes != nullptr) munmap(m->second.bytes, m->second.size);
    held_mappings_.erase(m);
  }
  ::close(held);
}

std::vector<std::string> Runtime::read_text_file(std::string_view name) {
  constexpr int kScratch = 255;
  open_text_input(name, kScratch);
  std::vector<std::string> lines;
  try {
    while (!at_end(kScratch)) lines.push_back(read_line(kScratch));
  } catch (...) {
    close_file(kScratch);
    throw;
  }
  close_file(kScratch);
  return lines;
}

}  // namespace gnx
