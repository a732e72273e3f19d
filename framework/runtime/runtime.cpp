#include "framework/runtime/runtime.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

extern char** environ;

namespace gnx {

// ================================================================ errors
int error_from_errno(int err) {
  switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return kErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return kErrPathAccess;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kErrDiskNotReady;
    case ENAMETOOLONG:
    case EINVAL: return kErrBadFileName;
    case EPIPE: return kErrDeviceFault;
    case EIO:
    default: return kErrDeviceIO;
  }
}

// ================================================================ clocks
namespace {

std::string two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", (v % 100 + 100) % 100);
  return b;
}

std::string date_text(int y, int m, int d) {
  char b[40];
  std::snprintf(b, sizeof b, "%02d-%02d-%04d", m, d, y);
  return b;
}

// Days from 2000-01-01 to a civil date and back (proleptic Gregorian).
long long days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468 - 10957;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468 + 10957;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

std::string SystemClock::today() {
  time_t t = time(nullptr);
  struct tm tm{};
  localtime_r(&t, &tm);
  return date_text(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string SystemClock::time_now() {
  time_t t = time(nullptr);
  struct tm tm{};
  localtime_r(&t, &tm);
  return two(tm.tm_hour) + ":" + two(tm.tm_min) + ":" + two(tm.tm_sec);
}

void SystemClock::sleep_ms(int ms) {
  if (ms <= 0) return;
  struct timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}

FixedClock::FixedClock(int year, int month, int day, int hour, int minute, int second) {
  set(year, month, day, hour, minute, second);
}

void FixedClock::set(int year, int month, int day, int hour, int minute, int second) {
  epoch_ms_ = (days_from_civil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second) * 1000LL;
}

std::string FixedClock::today() {
  int y, m, d;
  civil_from_days(epoch_ms_ / 86400000LL, y, m, d);
  return date_text(y, m, d);
}

std::string FixedClock::time_now() {
  long long s = (epoch_ms_ / 1000) % 86400;
  return two(static_cast<int>(s / 3600)) + ":" + two(static_cast<int>(s / 60 % 60)) + ":" + two(static_cast<int>(s % 60));
}

void FixedClock::sleep_ms(int ms) {
  if (ms <= 0) ms = 1;
  epoch_ms_ += ms;
  slept_ms_ += ms;
}

// ================================================================ devices
namespace {

std::string upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) out.push_back(std::move(cur)), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

fs::path under(const fs::path& workdir, const std::string& p) {
  fs::path path(p);
  return path.is_absolute() ? path : workdir / path;
}

}  // namespace

DeviceMap DeviceMap::parse(std::string_view text, const fs::path& workdir) {
  DeviceMap map;
  map.workdir_ = workdir;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto w = words(line);
    if (w.size() < 2) continue;
    std::string key = upper(w[0]);
    if (key.size() == 2 && key[1] == ':' && key[0] >= 'A' && key[0] <= 'Z') {
      map.drives_[key[0]] = under(workdir, w[1]);
    } else if (key == "LPT1:" || key == "LPT2:") {
      PrinterTarget t;
      std::string how = upper(w[1]);
      if (how == "FILE" && w.size() >= 3) {
        t.kind = PrinterTarget::kFile;
        t.file = under(workdir, w[2]);
      } else if (how == "COMMAND" && w.size() >= 3) {
        t.kind = PrinterTarget::kCommand;
        t.argv.assign(w.begin() + 2, w.end());
      } else {
        continue;
      }
      map.printers_[key[3] - '0'] = std::move(t);
    }
  }
  return map;
}

DeviceMap DeviceMap::load(const fs::path& workdir) {
  std::ifstream in(workdir / "DEVICES.GNX", std::ios::binary);
  if (!in) {
    DeviceMap map;
    map.workdir_ = workdir;
    return map;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), workdir);
}

std::optional<fs::path> DeviceMap::drive(char letter) const {
  auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

PrinterTarget DeviceMap::printer(int n) const {
  auto it = printers_.find(n);
  if (it != printers_.end()) return it->second;
  PrinterTarget t;
  t.file = workdir_ / (n == 2 ? "LPT2.PRN" : "LPT1.PRN");
  return t;
}

// ================================================================ DOS names
bool valid_dos_component(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  static const std::string_view refused = "\"*+,/:;<=>?[\\]| ";
  size_t dot = part.find('.');
  std::string_view base = part.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string_view::npos) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : part) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '.') continue;
    if (u < 32 || u == 127 || refused.find(c) != std::string_view::npos) return false;
  }
  return true;
}

namespace {

struct DosName {
  char drive = 0;  // 0: the current drive
  std::vector<std::string> parts;
  bool trailing_separator = false;
};

DosName split_dos(std::string_view name) {
  DosName d;
  if (name.size() >= 2 && name[1] == ':') {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(c)) raise_error(kErrBadFileName);
    d.drive = static_cast<char>(std::toupper(c));
    name.remove_prefix(2);
  }
  if (name.empty()) return d;
  if (name.front() == '\\' || name.front() == '/') {
    name.remove_prefix(1);
    if (name.empty()) {  // just the root folder of the drive
      d.trailing_separator = true;
      return d;
    }
  }
  std::string cur;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '\\' || c == '/') {
      if (!valid_dos_component(cur)) raise_error(kErrBadFileName);
      d.parts.push_back(cur);
      cur.clear();
      if (i + 1 == name.size()) d.trailing_separator = true;
    } else {
      cur += c;
    }
  }
  if (!d.trailing_separator) {
    if (!valid_dos_component(cur)) raise_error(kErrBadFileName);
    d.parts.push_back(cur);
  }
  return d;
}

fs::path drive_root(const DeviceMap& devices, char drive) {
  fs::path root;
  if (drive == 0) {
    root = devices.workdir();
  } else {
    auto p = devices.drive(drive);
    if (!p) raise_error(kErrDiskNotReady);
    root = *p;
  }
  std::error_code ec;
  if (!fs::is_directory(root, ec)) raise_error(kErrDiskNotReady);
  return root;
}

// The entry of `dir` whose name equals `part` ignoring case, if any.
std::optional<fs::path> match_entry(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  fs::path exact = dir / part;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::string want = upper(part);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (upper(it->path().filename().string()) == want) return it->path();
  }
  return std::nullopt;
}

fs::path resolve_parts(const fs::path& root, const DosName& d, bool last_is_folder) {
  fs::path cur = root;
  for (size_t i = 0; i < d.parts.size(); ++i) {
    bool last = i + 1 == d.parts.size();
    auto m = match_entry(cur, d.parts[i]);
    if (!last || last_is_folder) {
      std::error_code ec;
      if (!m || !fs::is_directory(*m, ec)) raise_error(kErrPathNotFound);
      cur = *m;
    } else {
      cur = m ? *m : cur / upper(d.parts[i]);
    }
  }
  return cur;
}

}  // namespace

fs::path resolve_dos_name(const DeviceMap& devices, std::string_view dos_name) {
  DosName d = split_dos(dos_name);
  if (d.parts.empty() || d.trailing_separator) raise_error(kErrBadFileName);
  fs::path root = drive_root(devices, d.drive);
  return resolve_parts(root, d, false);
}

namespace {

// The host path of a DOS name spelt exactly as typed, without touching the
// disk: what resolve_dos_name gives whenever every component exists under
// that very spelling (an exact entry always wins over a case-insensitive
// one). Raises as resolve_dos_name for a bad name or an unmapped drive.
fs::path exact_dos_path(const DeviceMap& devices, std::string_view dos_name) {
  DosName d = split_dos(dos_name);
  if (d.parts.empty() || d.trailing_separator) raise_error(kErrBadFileName);
  fs::path p;
  if (d.drive == 0) {
    p = devices.workdir();
  } else {
    auto root = devices.drive(d.drive);
    if (!root) raise_error(kErrDiskNotReady);
    p = *root;
  }
  for (auto& part : d.parts) p /= part;
  return p;
}

}  // namespace

// ================================================================ open files
struct Runtime::OpenFile {
  enum Kind { kRandom, kTextIn, kTextOut, kDevice, kScreen } kind = kRandom;
  int fd = -1;
  FILE* fp = nullptr;
  int record_length = 0;
  fs::path path;
  // Printer piped to a command.
  pid_t child = -1;
  int device_col = 0;
  bool at_eof = false;
  // Text input is read a block at a time into a buffer of its own.
  std::string inbuf;
  std::size_t inpos = 0;
  // Read-ahead of a random file read record after record (the record count
  // scans, the runs over all records): one block of records read at once.
  // Kept exact: every record written through any channel of the same file is
  // copied into it (see put_record).
  std::string ahead;
  off_t ahead_off = 0;
  long last_read = -2;  // record number of the last get_record
  // The file's identity, taken when first needed to match channels.
  dev_t dev = 0;
  ino_t ino = 0;
  bool have_id = false;
};

namespace {

constexpr size_t kReadAheadBytes = 32 * 1024;

// Identity of an open random file, fetched once per opening. (Templates, so
// that they need not name the run-time's private file type.)
template <class OpenFile>
bool file_id(OpenFile& f) {
  if (!f.have_id) {
    struct stat st{};
    if (fstat(f.fd, &st) != 0) return false;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.have_id = true;
  }
  return true;
}

// Copies bytes written at `off` into a read-ahead block that covers them.
template <class OpenFile>
void patch_ahead(OpenFile& f, off_t off, std::string_view bytes) {
  if (f.ahead.empty()) return;
  const off_t a0 = f.ahead_off, a1 = f.ahead_off + static_cast<off_t>(f.ahead.size());
  const off_t w0 = off, w1 = off + static_cast<off_t>(bytes.size());
  if (w1 <= a0 || w0 >= a1) {
    // A write just past the block's end (an append after reading the last
    // records) leaves the block as it is; anything else beyond it too.
    return;
  }
  const off_t lo = std::max(a0, w0), hi = std::min(a1, w1);
  std::memcpy(f.ahead.data() + (lo - a0), bytes.data() + (lo - w0), static_cast<size_t>(hi - lo));
}

void close_quietly(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

Runtime::Runtime(Console& console, Clock& clock, fs::path workdir, DeviceMap devices)
    : console_(console), clock_(clock), workdir_(std::move(workdir)), devices_(std::move(devices)) {
  // A print command that ends early must give a device error, not kill us.
  signal(SIGPIPE, SIG_IGN);
}

Runtime::~Runtime() {
  try {
    close_all();
  } catch (...) {
  }
}

// ---------------------------------------------------------------- faults
void Runtime::inject_fault(FaultPlan plan) {
  fault_ = plan;
  std::fill(std::begin(fault_counts_), std::end(fault_counts_), 0);
}

void Runtime::clear_faults() { fault_.reset(); }

long Runtime::operations(FaultKind kind) const { return fault_counts_[static_cast<int>(kind)]; }

void Runtime::maybe_fail(FaultKind kind) {
  long n = ++fault_counts_[static_cast<int>(kind)];
#ifdef GNX_FAULTS
  if (fault_ && fault_->kind == kind && fault_->nth > 0 &&
      (n == fault_->nth || (fault_->repeat && n > fault_->nth)))
    raise_error(fault_->error);
#else
  (void)n;
#endif
}

// ---------------------------------------------------------------- screen
void Runtime::locate(int row, int col) {
  if (row < 1 || row > ScreenModel::kRows || col < 1 || col > ScreenModel::kCols)
    raise_error(5);  // illegal function call, as the run-time gives
  screen().set_cursor(row, col);
}

void Runtime::set_colour(int fg, int bg, int border) { screen().set_colours(fg, bg, border); }

void Runtime::clear_screen() {
  screen().clear();
  if (key_labels_) key_labels(true);
}

void Runtime::print_text(std::string_view text) { screen().put_text(text); }

void Runtime::print_line(std::string_view text) {
  screen().put_text(text);
  screen().new_line();
}

uint8_t Runtime::screen_char(int row, int col) const { return console_.screen().at(row, col).ch; }
int Runtime::cursor_row() const { return console_.screen().row(); }
int Runtime::cursor_col() const { return console_.screen().col(); }

void Runtime::beep() {
  ++beeps_;
  console_.beep();
}

// ---------------------------------------------------------------- keyboard
namespace {
Key soft_or_key(Key k, const std::string (&texts)[10], std::string& queue) {
  int sc = scan_code(k);
  if (sc >= 59 && sc <= 68 && !texts[sc - 59].empty()) {
    queue = texts[sc - 59];
    Key first(1, queue.front());
    queue.erase(0, 1);
    return first;
  }
  return k;
}
}  // namespace

Key Runtime::inkey() { return wait_key(0); }

Key Runtime::wait_key(int timeout_ms) {
  if (!soft_queue_.empty()) {
    Key k(1, soft_queue_.front());
    soft_queue_.erase(0, 1);
    return k;
  }
  if (timeout_ms == 0)
    console_.present_before_poll();
  else
    console_.present();
  Key k = console_.read_key(timeout_ms);
  if (k.empty()) return k;
  return soft_or_key(std::move(k), key_texts_, soft_queue_);
}

void Runtime::key_labels(bool on) {
  key_labels_ = on;
  if (!on) return;
  // Row 25: for each key its number and the first six characters of its text.
  ScreenModel& s = screen();
  int row = s.row(), col = s.col();
  uint8_t fg = s.fg(), bg = s.bg(), border = s.border();
  for (int n = 1; n <= 10; ++n) {
    int c0 = (n - 1) * 8 + 1;
    s.set_colours(fg, bg, border);
    s.set_cursor(25, c0);
    s.put(static_cast<uint8_t>('0' + n % 10));
    s.set_colours(bg, fg, border);
    std::string t = key_texts_[n - 1].substr(0, 6);
    for (auto& ch : t)
      if (static_cast<unsigned char>(ch) < 32) ch = ' ';
    t.resize(6, ' ');
    s.put_text(t);
    s.set_colours(fg, bg, border);
    if (n < 10) s.put(' ');
  }
  s.set_colours(fg, bg, border);
  s.set_cursor(row, col);
}

void Runtime::define_key(int n, std::string text) {
  if (n < 1 || n > 10) raise_error(5);
  key_texts_[n - 1] = std::move(text);
  if (key_labels_) key_labels(true);
}

std::string Runtime::read_line_prompt(std::string_view prompt) {
  print_text(prompt);
  std::string typed;
  for (;;) {
    Key k = wait_key(-1);
    if (k.empty() || is_ext(k)) continue;
    char c = k[0];
    if (c == '\r') break;
    if (c == 8) {
      if (!typed.empty()) {
        typed.pop_back();
        ScreenModel& s = screen();
        if (s.col() > 1) {
          s.set_cursor(s.row(), s.col() - 1);
          s.put(' ');
          s.set_cursor(s.row(), s.col() - 1);
        }
      }
      continue;
    }
    if (c == 27) continue;
    if (static_cast<unsigned char>(c) < 32) continue;
    typed += c;
    screen().put(static_cast<uint8_t>(c));
  }
  screen().new_line();
  return typed;
}

// ---------------------------------------------------------------- files
Runtime::OpenFile& Runtime::file(int fileno) {
  auto it = files_.find(fileno);
  if (it == files_.end()) raise_error(kErrBadFileNumber);
  return *it->second;
}

bool Runtime::is_open(int fileno) const { return files_.count(fileno) != 0; }

void Runtime::open_random(std::string_view name, int fileno, int record_length) {
  if (is_open(fileno)) raise_error(55);  // file already open
  if (record_length <= 0) raise_error(kErrBadFileNumber);
  // Programs that close and reopen their data files for every record open
  // the same existing files again and again: try the name as spelt first,
  // which needs no folder lookups; only a file that is not there under that
  // spelling goes through the case-insensitive search (and may be created).
  fs::path p = exact_dos_path(devices_, name);
  int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
  if (fd >= 0) {
    try {
      maybe_fail(FaultKind::kOpen);
    } catch (...) {
      ::close(fd);
      throw;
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
  OpenFile& f = file(fileno);
  if (f.kind != OpenFile::kRandom) raise_error(54);  // bad file mode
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
    size_t have = 0;
    while (have < want) {
      ssize_t r = ::pread(f.fd, block.data() + have, want - have, off + static_cast<off_t>(have));
      if (r < 0) {
        if (errno == EINTR) continue;
        raise_error(error_from_errno(errno));
      }
      if (r == 0) break;
      have += static_cast<size_t>(r);
    }
    block.resize(have);
    if (have >= static_cast<size_t>(len)) {
      std::memcpy(buf.data(), block.data(), buf.size());
      f.ahead = std::move(block);
      f.ahead_off = off;
      return buf;
    }
    std::memcpy(buf.data(), block.data(), have);
    return buf;
  }
  size_t got = 0;
  while (got < buf.size()) {
    ssize_t r = ::pread(f.fd, buf.data() + got, buf.size() - got, off + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      raise_error(error_from_errno(errno));
    }
    if (r == 0) break;  // past the end: the rest stays zero
    got += static_cast<size_t>(r);
  }
  return buf;
}

void Runtime::put_record(int fileno, long n, std::string_view bytes) {
  OpenFile& f = file(fileno);
  if (f.kind != OpenFile::kRandom) raise_error(54);
  if (n < 1) raise_error(kErrBadRecordNumber);
  std::string buf(bytes.substr(0, static_cast<size_t>(f.record_length)));
  buf.resize(static_cast<size_t>(f.record_length), '\0');
  off_t off = static_cast<off_t>(n - 1) * f.record_length;
  auto undo = [&](size_t written) {
    // A record that could not be written whole is taken back, so the file
    // never ends in half a record: when the file now ends inside the part
    // written, it grew by this write and is cut back to the record's start.
    // (The size is looked at only here, after a failure, not before every
    // write: a failed write leaves the file as it was.)
    if (written == 0) return;
    struct stat st{};
    if (fstat(f.fd, &st) != 0) return;
    if (st.st_size > off && st.st_size <= off + static_cast<off_t>(written)) {
      if (ftruncate(f.fd, off) != 0) {
      }
    }
  };
  try {
    maybe_fail(FaultKind::kWrite);
  } catch (...) {
    throw;
  }
  // Read-ahead blocks must show what is written: this channel's, and those
  // of other channels open on the same file. (Whatever the outcome of the
  // write, a block that covers the record is dropped or patched below.)
  auto keep_blocks_exact = [&](bool written) {
    if (!f.ahead.empty()) {
      if (written) patch_ahead(f, off, buf);
      else f.ahead.clear();
    }
    for (auto& [no, other] : files_) {
      OpenFile& o = *other;
      if (&o == &f || o.kind != OpenFile::kRandom || o.ahead.empty()) continue;
      if (!file_id(f) || !file_id(o) || (o.dev == f.dev && o.ino == f.ino)) {
        if (written) patch_ahead(o, off, buf);
        else o.ahead.clear();
      }
    }
  };
  // A write that crosses a page boundary can be cut short at that boundary
  // when the program is killed. Such a record is written page piece by page
  // piece from its end backwards: a record appended and cut short then ends
  // the file whole, with its first byte still 0 (a record that is not there),
  // never as half a record. Its old length lets a failed write take it back.
  constexpr off_t kPage = 4096;
  const off_t end = off + static_cast<off_t>(buf.size());
  if (!buf.empty() && off / kPage != (end - 1) / kPage) {
    struct stat st{};
    const off_t old_size = fstat(f.fd, &st) == 0 ? st.st_size : -1;
    off_t piece_end = end;
    while (piece_end > off) {
      const off_t piece_start = std::max(off, ((piece_end - 1) / kPage) * kPage);
      const size_t from = static_cast<size_t>(piece_start - off);
      size_t done = 0;
      const size_t len = static_cast<size_t>(piece_end - piece_start);
      while (done < len) {
        ssize_t w = ::pwrite(f.fd, buf.data() + from + done, len - done, piece_start + static_cast<off_t>(done));
        if (w < 0) {
          if (errno == EINTR) continue;
          int e = errno;
          if (old_size >= 0 && old_size <= off && ftruncate(f.fd, old_size) != 0) {
          }
          keep_blocks_exact(false);
          raise_error(error_from_errno(e));
        }
        done += static_cast<size_t>(w);
      }
      piece_end = piece_start;
    }
    keep_blocks_exact(true);
    return;
  }
  size_t done = 0;
  while (done < buf.size()) {
    ssize_t w = ::pwrite(f.fd, buf.data() + done, buf.size() - done, off + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      undo(done);
      keep_blocks_exact(false);
      raise_error(error_from_errno(e));
    }
    done += static_cast<size_t>(w);
  }
  keep_blocks_exact(true);
}

long Runtime::file_length(int fileno) {
  OpenFile& f = file(fileno);
  if (f.fd >= 0) {
    struct stat st{};
    if (fstat(f.fd, &st) != 0) raise_error(error_from_errno(errno));
    return static_cast<long>(st.st_size);
  }
  if (f.fp) {
    struct stat st{};
    if (fstat(fileno_unlocked(f.fp), &st) != 0) raise_error(error_from_errno(errno));
    return static_cast<long>(st.st_size);
  }
  return 0;
}

namespace {
enum { kModeIn, kModeOut, kModeAppend };
}

void Runtime::open_text(std::string_view name, int fileno, int mode) {
  if (is_open(fileno)) raise_error(55);
  auto f = std::make_unique<OpenFile>();
  std::string dev = upper(name);
  if (dev == "SCRN:") {
    if (mode == kModeIn) raise_error(54);
    f->kind = OpenFile::kScreen;
    files_[fileno] = std::move(f);
    return;
  }
  if (dev == "LPT1:" || dev == "LPT2:") {
    if (mode == kModeIn) raise_error(54);
    maybe_fail(FaultKind::kDevice);
    PrinterTarget t = devices_.printer(dev[3] - '0');
    f->kind = OpenFile::kDevice;
    if (t.kind == PrinterTarget::kFile) {
      f->fp = std::fopen(t.file.c_str(), "ab");
      if (!f->fp) raise_error(errno == ENOSPC ? kErrDiskFull : kErrDeviceFault);
      f->path = t.file;
    } else {
      if (t.argv.empty()) raise_error(kErrDeviceUnavailable);
      int pipefd[2];
      if (pipe2(pipefd, O_CLOEXEC) != 0) raise_error(kErrDeviceFault);
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_adddup2(&fa, pipefd[0], 0);
      int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (devnull >= 0) {
        posix_spawn_file_actions_adddup2(&fa, devnull, 1);
      }
      std::vector<char*> argv;
      for (auto& a : t.argv) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      pid_t pid = -1;
      int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&fa);
      close_quietly(devnull);
      ::close(pipefd[0]);
      if (rc != 0) {
        ::close(pipefd[1]);
        raise_error(kErrDeviceUnavailable);
      }
      f->fd = pipefd[1];
      f->child = pid;
    }
    files_[fileno] = std::move(f);
    return;
  }
  fs::path p = host_path(name);
  maybe_fail(FaultKind::kOpen);
  const char* m = mode == kModeIn ? "rb" : mode == kModeOut ? "wb" : "ab";
  if (mode != kModeIn)
    for (auto& [no, of] : files_) of->ahead.clear();  // written other than by record
  if (mode == kModeIn) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) raise_error(kErrFileNotFound);
  }
  FILE* fp = std::fopen(p.c_str(), m);
  if (!fp) raise_error(error_from_errno(errno));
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

std::string Runtime::read_line(int fileno) {
  OpenFile& f = file(fileno);
  if (f.kind != OpenFile::kTextIn) raise_error(54);
  if (at_end(fileno)) raise_error(kErrInputPastEnd);
  // A line ends at CR LF, LF or CR alone, or where the file ends (at its
  // end or a Ctrl-Z, which is left for at_end to see).
  std::string line;
  for (;;) {
    if (!text_input_ready(f)) {
      f.at_eof = true;
      break;
    }
    const char* b = f.inbuf.data() + f.inpos;
    const char* e = f.inbuf.data() + f.inbuf.size();
    const char* p = b;
    while (p < e && *p != '\n' && *p != '\r' && *p != 26) ++p;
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

void Runtime::write_device(OpenFile& f, std::string_view bytes) {
  if (f.kind == OpenFile::kScreen) {
    ScreenModel& s = screen();
    for (size_t i = 0; i < bytes.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == '\r') {
        s.new_line();
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      } else if (c == '\n') {
        s.new_line();
      } else if (c == 12) {
        clear_screen();
      } else if (c == 7) {
        beep();
      } else {
        s.put(c);
      }
    }
    return;
  }
  maybe_fail(FaultKind::kDevice);
  // A printer line holds 132 characters; the device starts a new line after
  // that, as the printer driver did.
  std::string out;
  out.reserve(bytes.size() + 4);
  for (char ch : bytes) {
    if (ch == '\r' || ch == '\n' || ch == 12) {
      f.device_col = 0;
    } else {
      if (f.device_col == 132) {
        out += "\r\n";
        f.device_col = 0;
      }
      ++f.device_col;
    }
    out += ch;
  }
  if (f.fp) {
    if (std::fwrite(out.data(), 1, out.size(), f.fp) != out.size()) {
      raise_error(errno == ENOSPC ? kErrDiskFull : kErrDeviceFault);
    }
    return;
  }
  size_t done = 0;
  while (done < out.size()) {
    ssize_t w = ::write(f.fd, out.data() + done, out.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      raise_error(kErrDeviceFault);
    }
    done += static_cast<size_t>(w);
  }
}

void Runtime::write_text(int fileno, std::string_view text) {
  OpenFile& f = file(fileno);
  if (f.kind == OpenFile::kScreen || f.kind == OpenFile::kDevice) {
    write_device(f, text);
    return;
  }
  if (f.kind != OpenFile::kTextOut) raise_error(54);
  maybe_fail(FaultKind::kWrite);
  if (std::fwrite(text.data(), 1, text.size(), f.fp) != text.size())
    raise_error(error_from_errno(errno));
}

void Runtime::write_line(int fileno, std::string_view text) {
  std::string s(text);
  s += "\r\n";
  write_text(fileno, s);
}

void Runtime::close_file(int fileno) {
  auto it = files_.find(fileno);
  if (it == files_.end()) return;
  std::unique_ptr<OpenFile> f = std::move(it->second);
  files_.erase(it);
  int err = 0;
  if (f->fp) {
    if (std::fflush(f->fp) != 0) err = error_from_errno(errno);
    if (f->kind == OpenFile::kTextOut && err == 0 && fsync(fileno_unlocked(f->fp)) != 0 && errno == ENOSPC)
      err = kErrDiskFull;
    if (std::fclose(f->fp) != 0 && err == 0) err = error_from_errno(errno);
    if (f->kind == OpenFile::kDevice && err != 0 && err != kErrDiskFull) err = kErrDeviceFault;
  }
  if (f->fd >= 0) ::close(f->fd);
  if (f->child > 0) {
    int status = 0;
    while (waitpid(f->child, &status, 0) < 0 && errno == EINTR) {
    }
    if (err == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) err = kErrDeviceFault;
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
  DosName d = split_dos(dos_folder);
  fs::path root = drive_root(devices_, d.drive);
  try {
    resolve_parts(root, d, true);
  } catch (const BasicError& e) {
    if (e.number == kErrPathNotFound) return false;
    throw;
  }
  return true;
}

void Runtime::delete_file(std::string_view name) {
  fs::path p = host_path(name);
  for (auto& [no, f] : files_) f->ahead.clear();  // the file may come back with other contents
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
            ::pwrite(fd, out.data(), out.size(), 0) == static_cast<ssize_t>(out.size()) &&
            ::ftruncate(fd, static_cast<off_t>(out.size())) == 0 && fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void Runtime::rewrite_text_file(std::string_view name, const std::vector<std::string>& lines) {
  fs::path p = host_path(name);
  for (auto& [no, f] : files_) f->ahead.clear();  // written other than by record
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
  try {
    maybe_fail(FaultKind::kOpen);
  } catch (const BasicError& e) {
    return fail(-1, e.number);
  }
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(-1, error_from_errno(errno));
  try {
    maybe_fail(FaultKind::kWrite);
  } catch (const BasicError& e) {
    return fail(fd, e.number);
  }
  size_t done = 0;
  while (done < out.size()) {
    ssize_t w = ::write(fd, out.data() + done, out.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return fail(fd, error_from_errno(errno));
    }
    done += static_cast<size_t>(w);
  }
  if (fsync(fd) != 0) return fail(fd, error_from_errno(errno));
  if (::close(fd) != 0) return fail(-1, error_from_errno(errno));
  try {
    maybe_fail(FaultKind::kRename);
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  if (::rename(tmp.c_str(), p.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    raise_error(error_from_errno(e));
  }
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

// ---------------------------------------------------------------- chaining
fs::path Runtime::find_program(std::string_view name) const {
  std::string_view base = name;
  std::vector<fs::path> dirs;
  size_t cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) {
    std::string_view prefix = name.substr(0, cut + 1);
    base = name.substr(cut + 1);
    DosName d = split_dos(prefix);
    fs::path root = drive_root(devices_, d.drive);
    dirs.push_back(resolve_parts(root, d, true));
  } else {
    dirs.push_back(workdir_);
    for (auto& d : program_dirs_) dirs.push_back(d);
  }
  if (!valid_dos_component(base)) raise_error(kErrBadFileName);
  std::string want = upper(base);
  for (auto& dir : dirs) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (upper(it->path().filename().string()) != want) continue;
      if (fs::is_regular_file(it->path(), ec) && ::access(it->path().c_str(), X_OK) == 0) return it->path();
    }
  }
  raise_error(kErrFileNotFound);
}

void Runtime::run_module(std::string_view name) {
  maybe_fail(FaultKind::kChain);
  fs::path p = find_program(name);
  close_all();
  std::string n(name);
  throw ProgramExit{p.string(), n};
}

void Runtime::end_program() {
  close_all();
  throw ProgramExit{};
}

void exec_program(const ProgramExit& exit) {
  if (exit.program.empty()) return;
  std::vector<char*> argv{const_cast<char*>(exit.program.c_str()), nullptr};
  ::execv(exit.program.c_str(), argv.data());
}

}  // namespace gnx
