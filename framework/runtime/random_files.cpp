// Random files: fixed-length records read and written by number.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "framework/runtime/host_files.h"
#include "framework/runtime/open_file.h"

namespace gnx {

namespace {

constexpr size_t kReadAheadBytes = 32 * 1024;
constexpr off_t kPage = 4096;

}  // namespace

Runtime::OpenFile& Runtime::file(int fileno) {
  // A job works on one channel line after line: the last one found is kept.
  if (last_fileno_ == fileno) return *last_file_->second;
  auto it = files_.find(fileno);
  if (it == files_.end()) raise_error(kErrBadFileNumber);
  last_fileno_ = fileno;
  last_file_ = it;
  return *it->second;
}

bool Runtime::is_open(int fileno) const { return files_.count(fileno) != 0; }

void Runtime::forget_read_ahead() {
  for (auto& [no, f] : files_) f->ahead.clear();
}

void Runtime::open_random(std::string_view name, int fileno, int record_length) {
  if (is_open(fileno)) raise_error(kErrFileAlreadyOpen);
  if (record_length <= 0) raise_error(kErrBadFileNumber);
  // Programs that close and reopen their data files for every record open
  // the same existing files again and again: try the name as spelt first,
  // which needs no folder lookups; only a file that is not there under that
  // spelling goes through the case-insensitive search (and may be created).
  fs::path p;
  int fd = dos_path::open_exact_beneath(devices_, name, O_RDWR, p);
  if (fd >= 0) {
    if (int e = planned_fault(FaultKind::kOpen)) {
      ::close(fd);
      raise_error(e);
    }
  } else {
    p = host_path(name);
    maybe_fail(FaultKind::kOpen);
    fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) raise_error(error_from_errno(errno));
  }
  auto f = std::make_unique<OpenFile>();
  f->kind = OpenFile::kRandom;
  f->fd = fd;
  f->record_length = record_length;
  f->path = p;
  files_[fileno] = std::move(f);
}

std::string Runtime::get_record(int fileno, long n) {
  console_.working();
  OpenFile& f = file(fileno);
  if (f.kind != OpenFile::kRandom) raise_error(kErrBadFileMode);
  if (n < 1) raise_error(kErrBadRecordNumber);
  maybe_fail(FaultKind::kRead);
  std::string buf(static_cast<size_t>(f.record_length), '\0');
  off_t off = static_cast<off_t>(n - 1) * f.record_length;
  const bool sequential = n == f.last_read + 1;
  f.last_read = n;
  const off_t len = f.record_length;
  if (!f.ahead.empty() && off >= f.ahead_off && off + len <= f.ahead_off + static_cast<off_t>(f.ahead.size())) {
    std::memcpy(buf.data(), f.ahead.data() + (off - f.ahead_off), buf.size());
    return buf;
  }
  f.ahead.clear();
  if (sequential && static_cast<size_t>(len) * 4 <= kReadAheadBytes) {
    // The next records are likely to be read too: fetch a block of whole
    // records. Only what the file holds is kept; past its end the record
    // reads as zero bytes as before, since the block does not cover it.
    const size_t want = kReadAheadBytes / static_cast<size_t>(len) * static_cast<size_t>(len);
    std::string block(want, '\0');
    const IoResult r = read_all(f.fd, block.data(), want, off);
    if (!r.ok()) raise_error(error_from_errno(r.err));
    block.resize(r.bytes);
    if (r.bytes >= static_cast<size_t>(len)) {
      std::memcpy(buf.data(), block.data(), buf.size());
      f.ahead = std::move(block);
      f.ahead_off = off;
      return buf;
    }
    std::memcpy(buf.data(), block.data(), r.bytes);
    return buf;
  }
  // Past the end of the file the rest of the record stays zero.
  const IoResult r = read_all(f.fd, buf.data(), buf.size(), off);
  if (!r.ok()) raise_error(error_from_errno(r.err));
  return buf;
}

void Runtime::put_record(int fileno, long n, std::string_view bytes) {
  console_.working();
  OpenFile& f = file(fileno);
  if (f.kind != OpenFile::kRandom) raise_error(kErrBadFileMode);
  if (n < 1) raise_error(kErrBadRecordNumber);
  // A record of another length is cut or filled with zero bytes; one of the
  // file's length (the usual) is written as it is.
  const auto length = static_cast<size_t>(f.record_length);
  std::string fitted;
  std::string_view record = bytes;
  if (bytes.size() != length) {
    fitted.assign(bytes.substr(0, length));
    fitted.resize(length, '\0');
    record = fitted;
  }
  const off_t off = static_cast<off_t>(n - 1) * f.record_length;
  maybe_fail(FaultKind::kWrite);
  // A write that crosses a page boundary can be cut short at that boundary
  // when the program is killed; such a record is written backwards.
  const off_t end = off + static_cast<off_t>(record.size());
  if (!record.empty() && off / kPage != (end - 1) / kPage)
    write_record_backwards(f, off, record);
  else
    write_record_bytes(f, off, record);
}

// One write of the whole record; a failure takes back what it wrote.
void Runtime::write_record_bytes(OpenFile& f, off_t off, std::string_view record) {
  const IoResult r = write_all(f.fd, record, off);
  if (!r.ok()) {
    take_back_record(f, off, r.bytes);
    keep_read_ahead_exact(f, off, record, false);
    raise_error(error_from_errno(r.err));
  }
  keep_read_ahead_exact(f, off, record, true);
}

// The record written page piece by page piece from its end backwards: a
// record appended and cut short then ends the file whole, with its first byte
// still 0 (a record that is not there), never as half a record. Its old
// length lets a failed write take it back.
void Runtime::write_record_backwards(OpenFile& f, off_t off, std::string_view record) {
  // The size from lseek, not fstat: a stat makes the file's next write take
  // a fine-grained time stamp and so write the inode (on file systems with
  // such stamps): the write after every crossing record of an import paid
  // for that.
  // The random files are read and written at offsets only.
  const off_t old_size = lseek(f.fd, 0, SEEK_END);
  off_t piece_end = off + static_cast<off_t>(record.size());
  while (piece_end > off) {
    const off_t piece_start = std::max(off, ((piece_end - 1) / kPage) * kPage);
    const size_t from = static_cast<size_t>(piece_start - off);
    const size_t len = static_cast<size_t>(piece_end - piece_start);
    const IoResult r = write_all(f.fd, record.substr(from, len), piece_start);
    if (!r.ok()) {
      // An appended record goes again; one written over old records cannot
      // be taken back and keeps whatever pieces were written.
      if (old_size >= 0 && old_size <= off) (void)!ftruncate(f.fd, old_size);
      keep_read_ahead_exact(f, off, record, false);
      raise_error(error_from_errno(r.err));
    }
    piece_end = piece_start;
  }
  keep_read_ahead_exact(f, off, record, true);
}

// A record that could not be written whole is taken back, so the file never
// ends in half a record: when the file now ends inside the part written, it
// grew by this write and is cut back to the record's start. (The size is
// looked at only here, after a failure, not before every write: a failed
// write leaves the file as it was.)
void Runtime::take_back_record(OpenFile& f, off_t off, std::size_t written) {
  if (written == 0) return;
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return;
  if (st.st_size > off && st.st_size <= off + static_cast<off_t>(written)) (void)!ftruncate(f.fd, off);
}

// Read-ahead blocks must show what is written: this channel's, and those of
// other channels open on the same file. Whatever the outcome of the write, a
// block that covers the record is patched (written) or dropped (failed).
void Runtime::keep_read_ahead_exact(OpenFile& f, off_t off, std::string_view record, bool written) {
  auto keep = [&](OpenFile& o) {
    if (written)
      o.patch_ahead(off, record);
    else
      o.ahead.clear();
  };
  if (!f.ahead.empty()) keep(f);
  for (auto& [no, other] : files_) {
    OpenFile& o = *other;
    if (&o == &f || o.kind != OpenFile::kRandom || o.ahead.empty()) continue;
    if (!f.identify() || !o.identify() || (o.dev == f.dev && o.ino == f.ino)) keep(o);
  }
}

long Runtime::file_length(int fileno) {
  OpenFile& f = file(fileno);
  const int fd = f.fd >= 0 ? f.fd : f.fp ? fileno_unlocked(f.fp) : -1;
  if (fd < 0) return 0;
  struct stat st {};
  if (fstat(fd, &st) != 0) raise_error(error_from_errno(errno));
  return static_cast<long>(st.st_size);
}

}  // namespace gnx
