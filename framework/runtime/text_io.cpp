// Text files (and the devices opened like them): lines read and written in
// order, with DOS line ends.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/runtime/cp437.h"
#include "framework/runtime/open_file.h"

namespace gnx {

void Runtime::open_text(std::string_view name, int fileno, TextMode mode) {
  if (is_open(fileno)) raise_error(kErrFileAlreadyOpen);
  const std::string dev = dos_upper(name);
  if (dev == "SCRN:") {
    if (mode == kModeIn) raise_error(kErrBadFileMode);
    auto f = std::make_unique<OpenFile>();
    f->kind = OpenFile::kScreen;
    files_[fileno] = std::move(f);
    return;
  }
  if (dev == "LPT1:" || dev == "LPT2:") {
    files_[fileno] = open_printer(dev, mode);
    return;
  }
  fs::path p = host_path(name);
  maybe_fail(FaultKind::kOpen);
  const char* m = mode == kModeIn ? "rb" : mode == kModeOut ? "wb" : "ab";
  if (mode != kModeIn) forget_read_ahead();  // written other than by record
  if (mode == kModeIn) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) raise_error(kErrFileNotFound);
  }
  FILE* fp = std::fopen(p.c_str(), m);
  if (!fp) raise_error(error_from_errno(errno));
  auto f = std::make_unique<OpenFile>();
  f->kind = mode == kModeIn ? OpenFile::kTextIn : OpenFile::kTextOut;
  f->fp = fp;
  f->path = p;
  files_[fileno] = std::move(f);
}

void Runtime::open_text_input(std::string_view name, int fileno) { open_text(name, fileno, kModeIn); }
void Runtime::open_text_output(std::string_view name, int fileno) { open_text(name, fileno, kModeOut); }
void Runtime::open_text_append(std::string_view name, int fileno) { open_text(name, fileno, kModeAppend); }

bool Runtime::text_input_ready(OpenFile& f) {
  if (f.inpos < f.inbuf.size()) return true;
  constexpr std::size_t kBlock = 65536;
  f.inbuf.resize(kBlock);
  const std::size_t n = std::fread(f.inbuf.data(), 1, kBlock, f.fp);
  f.inbuf.resize(n);
  f.inpos = 0;
  f.next_end.fill(OpenFile::kNotSearched);
  return n > 0;
}

bool Runtime::at_end(int fileno) {
  OpenFile& f = file(fileno);
  if (f.kind != OpenFile::kTextIn) return false;
  if (f.at_eof) return true;
  // Ctrl-Z ends a DOS text file.
  if (!text_input_ready(f) || f.inbuf[f.inpos] == 26) f.at_eof = true;
  return f.at_eof;
}

std::string Runtime::read_line(int fileno) { return std::string(read_line_view(fileno)); }

std::string_view Runtime::read_line_view(int fileno) {
  console_.working();
  OpenFile& f = file(fileno);
  if (f.kind != OpenFile::kTextIn) raise_error(kErrBadFileMode);
  if (at_end(fileno)) raise_error(kErrInputPastEnd);
  // A line ends at CR LF, LF or CR alone, or where the file ends (at its
  // end or a Ctrl-Z, which is left for at_end to see).
  auto line_end = [](const char* p, const char* e) {
    while (p < e && *p != '\n' && *p != '\r' && *p != 26) ++p;
    return p;
  };
  {
    // Most lines lie within the block read: shown where they are, unless a
    // CR ends the block (whether LF follows is in the next block).
    // The next CR, LF and Ctrl-Z of the block are each found by memchr once
    // and kept until the reading passes them.
    const char* b = f.inbuf.data() + f.inpos;
    const char* e = f.inbuf.data() + f.inbuf.size();
    static constexpr char kEnds[3] = {'\r', '\n', 26};
    std::size_t end = f.inbuf.size();
    for (int k = 0; k < 3; ++k) {
      std::size_t& at = f.next_end[static_cast<std::size_t>(k)];
      if (at == OpenFile::kNotSearched || at < f.inpos) {
        const void* hit = std::memchr(b, kEnds[k], static_cast<std::size_t>(e - b));
        at = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - f.inbuf.data()) : f.inbuf.size();
      }
      end = std::min(end, at);
    }
    const char* p = f.inbuf.data() + end;
    if (p < e && (*p != '\r' || p + 1 < e)) {
      const std::string_view line(b, static_cast<std::size_t>(p - b));
      f.inpos += static_cast<std::size_t>(p - b);
      if (*p == 26) {
        f.at_eof = true;
      } else {
        ++f.inpos;
        if (*p == '\r' && f.inbuf[f.inpos] == '\n') ++f.inpos;
      }
      if (std::ferror(f.fp)) raise_error(kErrDeviceIO);
      return line;
    }
  }
  // A line across blocks is put together in a buffer of the channel.
  std::string& line = f.line_buf;
  line.clear();
  for (;;) {
    if (!text_input_ready(f)) {
      f.at_eof = true;
      break;
    }
    const char* b = f.inbuf.data() + f.inpos;
    const char* e = f.inbuf.data() + f.inbuf.size();
    const char* p = line_end(b, e);
    line.append(b, p);
    f.inpos += static_cast<std::size_t>(p - b);
    if (p == e) continue;  // the line goes on in the next block
    const char c = *p;
    if (c == 26) {
      f.at_eof = true;
      break;
    }
    ++f.inpos;
    if (c == '\r') {
      if (!text_input_ready(f))
        f.at_eof = true;
      else if (f.inbuf[f.inpos] == '\n')
        ++f.inpos;
    }
    break;
  }
  if (std::ferror(f.fp)) raise_error(kErrDeviceIO);
  return line;
}

void Runtime::write_text(int fileno, std::string_view text) {
  console_.working();
  OpenFile& f = file(fileno);
  if (f.print_target && !text.empty()) f.job_output = true;
  if (f.kind == OpenFile::kScreen || f.kind == OpenFile::kDevice) {
    write_device(f, text);
    return;
  }
  if (f.kind != OpenFile::kTextOut) raise_error(kErrBadFileMode);
  maybe_fail(FaultKind::kWrite);
  std::string utf8;
  if (f.text_form) text = utf8 = printer_text_utf8(text);
  if (std::fwrite(text.data(), 1, text.size(), f.fp) != text.size()) raise_error(error_from_errno(errno));
}

void Runtime::write_line(int fileno, std::string_view text) {
  // Put together in a buffer that keeps its room: a job writes a line per record.
  std::string& s = line_out_;
  s.assign(text.data(), text.size());
  s += "\r\n";
  write_text(fileno, s);
}

void Runtime::close_file(int fileno) {
  auto it = files_.find(fileno);
  if (it == files_.end()) return;
  std::unique_ptr<OpenFile> f = std::move(it->second);
  if (last_fileno_ == fileno) last_fileno_ = -1;
  files_.erase(it);
  note_print_job(*f);
  int err = 0;
  // The printer command is waited for, a printer device flushed: the screen
  // is shown first.
  if (f->may_block) console_.present_before_block();
  if (f->fp) {
    if (std::fflush(f->fp) != 0) err = error_from_errno(errno);
    // A full disk may show only when the data reach it; other failures of the
    // flush to the disk are not the program's to hear of.
    if (f->kind == OpenFile::kTextOut && err == 0 && fsync(fileno_unlocked(f->fp)) != 0 &&
        error_from_errno(errno) == kErrDiskFull)
      err = kErrDiskFull;
    if (std::fclose(f->fp) != 0 && err == 0) err = error_from_errno(errno);
    if (f->kind == OpenFile::kDevice && err != 0 && err != kErrDiskFull) err = kErrDeviceFault;
  }
  if (!f->command.empty()) {
    if (int e = stop_command(*f, false); e && err == 0) err = e;
  } else if (f->fd >= 0) {
    ::close(f->fd);
  }
  if (err) raise_error(err);
}

void Runtime::close_all() {
  while (!files_.empty()) {
    int n = files_.begin()->first;
    try {
      close_file(n);
    } catch (const BasicError&) {
    }
  }
}

}  // namespace gnx
