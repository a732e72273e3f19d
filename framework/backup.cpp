#include "framework/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "dbfiles/info_file.h"
#include "dbfiles/text_record.h"
#include "framework/runtime/dos_paths.h"
#include "framework/runtime/error.h"
#include "framework/runtime/host_files.h"

namespace gnx {

namespace {

constexpr const char* kManifestName = "BACKUP.GNX";
constexpr const char* kManifestHead = "GNX BACKUP 1";
constexpr const char* kStartedName = "BACKUP.~NW";  // a backup being written: its kind
constexpr const char* kJournalHead = "GNX RESTORE 1";
constexpr std::size_t kCopyBlock = 1 << 20;
constexpr std::size_t kMaxWordLength = 24;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// The CRC-32 tables of the slicing-by-8 method: table 0 is the byte-wise
// one, table k the CRC of a byte followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
const CrcTables& crc_tables() {
  static const CrcTables tables = [] {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
      for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  return tables;
}

// The error of an injected fault, or 0.
int fault(const BackupFaults& faults, FaultKind kind) { return faults ? faults(kind) : 0; }

// A file descriptor closed when it goes.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int close_now() {
    const int r = ::close(fd);
    fd = -1;
    return r;
  }
};

struct Summed {
  uint64_t size = 0;
  uint32_t crc = 0;
};

// The size and CRC-32 of a file's bytes; the error number, or 0.
int sum_file(const fs::path& p, Summed& out) {
  Fd in(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return error_from_errno(errno);
  std::string block(kCopyBlock, '\0');
  out = {};
  for (;;) {
    const IoResult r = read_all(in.fd, block.data(), block.size(), static_cast<off_t>(out.size));
    if (!r.ok()) return error_from_errno(r.err);
    out.crc = crc32(std::string_view(block.data(), r.bytes), out.crc);
    out.size += r.bytes;
    if (r.bytes < block.size()) return 0;
  }
}

// Copies `from` to the new file `to` (made here, flushed), summing what it
// read; then reads `to` back and checks it against that. The error number,
// or 0; a failed copy removes `to`.
int copy_checked(const fs::path& from, const fs::path& to, Summed& sum, const BackupFaults& faults) {
  auto failed = [&](int e) {
    ::unlink(to.c_str());
    return e;
  };
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return error_from_errno(errno);
  if (const int e = fault(faults, FaultKind::kOpen)) return e;
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.fd < 0) return error_from_errno(errno);
  if (const int e = fault(faults, FaultKind::kWrite)) return failed(e);
  std::string block(kCopyBlock, '\0');
  sum = {};
  for (;;) {
    const IoResult r = read_all(in.fd, block.data(), block.size(), static_cast<off_t>(sum.size));
    if (!r.ok()) return failed(error_from_errno(r.err));
    const std::string_view bytes(block.data(), r.bytes);
    if (const IoResult w = write_all(out.fd, bytes, static_cast<off_t>(sum.size)); !w.ok())
      return failed(error_from_errno(w.err));
    // The disk started on each block at once, so that the flush below waits
    // for the last one rather than for the whole file.
    if (!bytes.empty())
      (void)sync_file_range(out.fd, static_cast<off_t>(sum.size), static_cast<off_t>(bytes.size()),
                            SYNC_FILE_RANGE_WRITE);
    sum.crc = crc32(bytes, sum.crc);
    sum.size += r.bytes;
    if (r.bytes < block.size()) break;
  }
  if (::fsync(out.fd) != 0) return failed(error_from_errno(errno));
  if (out.close_now() != 0) return failed(error_from_errno(errno));
  Summed back;
  if (const int e = sum_file(to, back)) return failed(e);
  if (back.size != sum.size || back.crc != sum.crc) return failed(kErrDeviceIO);
  return 0;
}

// Renames with the fault injector's say; the error number, or 0.
int rename_file(const fs::path& from, const fs::path& to, const BackupFaults& faults) {
  if (const int e = fault(faults, FaultKind::kRename)) return e;
  if (::rename(from.c_str(), to.c_str()) != 0) return error_from_errno(errno);
  return 0;
}

// Writes the small file `p` in place, flushed; the error, or 0.
int write_small_file(const fs::path& p, const std::string& bytes, const BackupFaults& faults) {
  if (const int e = fault(faults, FaultKind::kOpen)) return e;
  Fd out(::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.fd < 0) return error_from_errno(errno);
  int e = fault(faults, FaultKind::kWrite);
  if (e == 0) {
    const IoResult w = write_all(out.fd, bytes, 0);
    if (!w.ok()) e = error_from_errno(w.err);
  }
  if (e == 0 && ::fsync(out.fd) != 0) e = error_from_errno(errno);
  if (out.close_now() != 0 && e == 0) e = error_from_errno(errno);
  return e;
}

// Writes a small text file through a temporary name; the error, or 0.
int write_text_file(const fs::path& p, const std::string& bytes, const BackupFaults& faults) {
  fs::path tmp = p;
  tmp += ".~NEW";
  int e = write_small_file(tmp, bytes, faults);
  if (e == 0) e = rename_file(tmp, p, faults);
  if (e != 0) ::unlink(tmp.c_str());
  return e;
}

void sync_folder(const fs::path& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd >= 0) ::fsync(d.fd);
}

std::vector<std::string> text_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

// A database's files as host paths: every name of backup_file_names.
struct DatabasePaths {
  std::vector<std::string> names;
  std::vector<fs::path> paths;
};

int database_paths(const DeviceMap& devices, std::string_view prefix, std::string_view db_name, DatabasePaths& out) {
  out.names = backup_file_names(db_name);
  out.paths.clear();
  try {
    for (const std::string& n : out.names) out.paths.push_back(resolve_dos_name(devices, std::string(prefix) + n));
  } catch (const BasicError& e) {
    return e.number;
  }
  return 0;
}

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The number the next backup in `root` gets: one past the highest there,
// never past kMaxBackupNumber (read_backup_info keeps numbers within it).
long next_number(const fs::path& root) {
  long n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    BackupInfo b;
    if (read_backup_info(it->path(), b)) n = std::max(n, b.number);
  }
  return n < kMaxBackupNumber ? n + 1 : kMaxBackupNumber;
}

bool is_stamp(std::string_view n) {
  auto digits = [&](std::size_t from, std::size_t to) {
    return std::all_of(n.begin() + static_cast<std::ptrdiff_t>(from), n.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  return n.size() >= 15 && n[8] == '-' && digits(0, 8) && digits(9, 15);
}

// When a backup was made, as YYYYMMDD-HHMMSS: its folder name's stamp, or
// the manifest's date and time when the folder was renamed.
std::string stamp_of(const BackupInfo& b) {
  const std::string n = b.folder.filename().string();
  if (is_stamp(n)) return n.substr(0, 15);
  const std::string s = backup_folder_name(b.date, b.time, "x");
  return s.substr(0, s.size() - 2);
}


}  // namespace

namespace {

#if defined(__x86_64__)
// The CRC-32 register after `n` bytes (n >= 64, a multiple of 16) by
// carry-less multiplication: four 16-byte lanes folded 64 bytes at a time,
// then into one lane, then reduced to 32 bits (Barrett). The constants are
// powers of x modulo the polynomial, bit-reflected like the tables.
#define GNX_FOLDING __attribute__((target("pclmul,sse4.1")))
GNX_FOLDING inline __m128i load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
// The lane moved on by the distance `k` stands for, plus the next bytes.
GNX_FOLDING inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}
GNX_FOLDING uint32_t crc32_folded(uint32_t crc, const unsigned char* p, std::size_t n) {
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  n -= 64;
  const __m128i by64 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  for (; n >= 64; n -= 64, p += 64) {
    x1 = fold(x1, by64, load(p));
    x2 = fold(x2, by64, load(p + 16));
    x3 = fold(x3, by64, load(p + 32));
    x4 = fold(x4, by64, load(p + 48));
  }
  const __m128i by16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  x1 = fold(x1, by16, x2);
  x1 = fold(x1, by16, x3);
  x1 = fold(x1, by16, x4);
  for (; n >= 16; n -= 16, p += 16) x1 = fold(x1, by16, load(p));
  // 128 bits to 64, then to 32 with 32 zero bits appended.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, by16, 0x10));
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  const __m128i by4 = _mm_set_epi64x(0, 0x163cd6124);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), by4, 0x00));
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);  // the quotient's constant, the polynomial
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool can_fold() {
  static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return yes;
}
#undef GNX_FOLDING
#endif

}  // namespace

uint32_t crc32(std::string_view bytes, uint32_t crc) {
  const CrcTables& t = crc_tables();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  crc = ~crc;
#if defined(__x86_64__)
  // Long runs by folding (the backups read tens of megabytes: about ten
  // times the tables' speed), the rest by the tables.
  if (n >= 256 && can_fold()) {
    const std::size_t whole = n & ~std::size_t{15};
    crc = crc32_folded(crc, p, whole);
    p += whole;
    n -= whole;
  }
#endif
  // Eight bytes a step, then the rest.
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t lo = crc ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
          t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<std::string> backup_file_names(std::string_view db_name) {
  const std::string n = upper(db_name);
  return {n + ".PED", n + ".GRP", n + ".ADR", n + ".TXT", n + ".DBI"};
}

fs::path backup_root(const DeviceMap& devices, std::string_view db_name) {
  return devices.workdir() / "BACKUP" / upper(db_name);
}

std::string backup_folder_name(std::string_view today, std::string_view time_now, std::string_view reason_word) {
  std::string stamp;
  // "MM-DD-YYYY" and "HH:MM:SS" as YYYYMMDD-HHMMSS.
  if (today.size() >= 10)
    stamp = std::string(today.substr(6, 4)) + std::string(today.substr(0, 2)) + std::string(today.substr(3, 2));
  stamp += '-';
  for (char c : time_now)
    if (c >= '0' && c <= '9') stamp += c;
  std::string word;
  for (char c : reason_word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep)
      word += c;
    else if (!word.empty() && word.back() != '-')
      word += '-';
  }
  if (word.size() > kMaxWordLength) word.resize(kMaxWordLength);
  while (!word.empty() && word.back() == '-') word.pop_back();
  if (word.empty()) word = "backup";
  return stamp + "-" + word;
}

std::string conversion_progress_name(std::string_view prefix, std::string_view db_name) {
  return std::string(prefix) + std::string(db_name) + ".CNV";
}

std::vector<std::string> unfinished_run_marks(std::string_view prefix, std::string_view db_name) {
  return {conversion_progress_name(prefix, db_name)};
}

std::string restore_journal_name(std::string_view prefix, std::string_view db_name) {
  return std::string(prefix) + upper(db_name) + ".RSJ";
}

BackupResult make_backup(const DeviceMap& devices, const BackupRequest& request, const BackupFaults& faults) {
  BackupResult result;
  DatabasePaths db;
  if ((result.error = database_paths(devices, request.prefix, request.db_name, db)) != 0) return result;
  if (const int e = finish_stopped_restore(devices, request.prefix, request.db_name, result.mended, faults)) {
    result.error = e == kErrBadBackup ? kErrDeviceIO : e;
    return result;
  }
  // The unfinished-run marks present go with the files: the mark belongs to
  // the state it describes.
  std::vector<std::pair<std::string, fs::path>> marks;
  try {
    for (const std::string& m : unfinished_run_marks(request.prefix, request.db_name)) {
      const fs::path p = resolve_dos_name(devices, m);
      if (is_file(p)) marks.emplace_back(upper(p.filename().string()), p);
    }
  } catch (const BasicError& e) {
    result.error = e.number;
    return result;
  }
  const fs::path root = backup_root(devices, request.db_name);
  try {
    make_host_folder(root);
  } catch (const BasicError& e) {
    result.error = e.number;
    return result;
  }
  const std::string base =
      backup_folder_name(request.today, request.time_now, request.word.empty() ? request.reason : request.word);
  fs::path folder = root / base;
  for (int n = 2; fs::exists(folder); ++n) folder = root / (base + "-" + std::to_string(n));
  const long number = next_number(root);
  if (::mkdir(folder.c_str(), 0755) != 0) {
    result.error = error_from_errno(errno);
    return result;
  }
  auto failed = [&](int e) {
    std::error_code ec;
    fs::remove_all(folder, ec);  // nothing is left of a backup that failed
    result.error = e;
    return result;
  };
  if (const int e = write_small_file(folder / kStartedName, request.automatic ? "automatic" : "user", faults))
    return failed(e);
  std::string manifest = std::string(kManifestHead) + "\r\n";
  manifest += "database " + request.prefix + upper(request.db_name) + "\r\n";
  manifest += "reason " + request.reason + "\r\n";
  manifest += std::string("kind ") + (request.automatic ? "automatic" : "user") + "\r\n";
  manifest += "made " + request.today + " " + request.time_now + "\r\n";
  manifest += "number " + std::to_string(number) + "\r\n";
  std::string files;
  long counts[4] = {0, 0, 0, 0};
  for (const auto& [name, path] : marks) {
    fs::path tmp = folder / name;
    tmp += ".~NEW";
    Summed sum;
    if (const int e = copy_checked(path, tmp, sum, faults)) return failed(e);
    if (const int e = rename_file(tmp, folder / name, faults)) return failed(e);
    files += "file " + name + " " + std::to_string(sum.size) + " " + hex8(sum.crc) + "\r\n";
  }
  for (std::size_t i = 0; i < db.names.size(); ++i) {
    const std::string& name = db.names[i];
    if (!is_file(db.paths[i])) {
      files += "absent " + name + "\r\n";
      continue;
    }
    fs::path tmp = folder / name;
    tmp += ".~NEW";
    Summed sum;
    if (const int e = copy_checked(db.paths[i], tmp, sum, faults)) return failed(e);
    if (const int e = rename_file(tmp, folder / name, faults)) return failed(e);
    files += "file " + name + " " + std::to_string(sum.size) + " " + hex8(sum.crc) + "\r\n";
    if (i == 3) counts[3] = static_cast<long>(sum.size / kTextRecordLength);
    if (i == 4) {
      std::string info;
      try {
        info = read_host_file(folder / name);
      } catch (const BasicError& e) {
        return failed(e.number);
      }
      const std::vector<std::string> lines = text_lines(info);
      const InfoLine which[] = {InfoLine::person_count, InfoLine::group_count, InfoLine::address_count};
      for (int k = 0; k < 3; ++k) {
        const auto at = static_cast<std::size_t>(which[k]);
        if (at <= lines.size()) {
          const CountValue v = parse_count(lines[at - 1]);
          counts[k] = v.in_range ? static_cast<long>(v.value) : 0;
        }
      }
    }
  }
  manifest += "counts " + std::to_string(counts[0]) + " " + std::to_string(counts[1]) + " " +
              std::to_string(counts[2]) + " " + std::to_string(counts[3]) + "\r\n";
  manifest += files;
  if (const int e = write_text_file(folder / kManifestName, manifest, faults)) return failed(e);
  ::unlink((folder / kStartedName).c_str());  // whole now (a mark left beside a manifest is harmless)
  sync_folder(folder);
  sync_folder(root);
  result.folder = folder;
  if (request.automatic && request.prune)
    prune_backups(devices, request.prefix, request.db_name, kAutomaticBackupsKept, folder);
  return result;
}

bool read_backup_info(const fs::path& folder, BackupInfo& out) {
  std::string bytes;
  try {
    bytes = read_host_file(folder / kManifestName);
  } catch (const BasicError&) {
    return false;
  }
  const std::vector<std::string> lines = text_lines(bytes);
  if (lines.empty() || lines[0] != kManifestHead) return false;
  out = BackupInfo{};
  out.folder = folder;
  bool has_kind = false, has_made = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const std::size_t sp = l.find(' ');
    const std::string key = l.substr(0, sp);
    const std::string value = sp == std::string::npos ? std::string() : l.substr(sp + 1);
    if (key == "database") {
      out.database = value;
    } else if (key == "reason") {
      out.reason = value;
    } else if (key == "kind") {
      out.automatic = value == "automatic";
      has_kind = value == "automatic" || value == "user";
    } else if (key == "made") {
      const std::size_t b = value.find(' ');
      if (b == std::string::npos) return false;
      out.date = value.substr(0, b);
      out.time = value.substr(b + 1);
      has_made = true;
    } else if (key == "number") {
      // Kept within 0 to kMaxBackupNumber: a number edited to the top of
      // the range neither wraps the next one nor puts it first.
      const long n = std::strtol(value.c_str(), nullptr, 10);
      out.number = std::clamp(n, 0L, kMaxBackupNumber);
    } else if (key == "counts") {
      char* end = nullptr;
      const char* p = value.c_str();
      long* to[] = {&out.persons, &out.groups, &out.addresses, &out.texts};
      for (long* v : to) {
        *v = std::strtol(p, &end, 10);
        p = end;
      }
    } else if (key == "file" || key == "absent") {
      BackupFile f;
      const std::size_t b1 = value.find(' ');
      f.name = value.substr(0, b1);
      f.present = key == "file";
      if (f.present) {
        if (b1 == std::string::npos) return false;
        char* end = nullptr;
        f.size = std::strtoull(value.c_str() + b1 + 1, &end, 10);
        if (*end != ' ') return false;
        f.crc = static_cast<uint32_t>(std::strtoul(end + 1, &end, 16));
      }
      // Only names of the database's own files: nothing outside the folder.
      if (f.name.empty() || f.name.find_first_of("/\\:") != std::string::npos || f.name[0] == '.') return false;
      out.files.push_back(f);
    }
  }
  return has_kind && has_made && !out.database.empty() && !out.files.empty();
}

std::vector<BackupInfo> list_backups(const DeviceMap& devices, std::string_view prefix, std::string_view db_name) {
  std::vector<BackupInfo> out;
  const std::string database = upper(std::string(prefix) + std::string(db_name));
  const fs::path root = backup_root(devices, db_name);
  std::error_code ec;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    BackupInfo b;
    if (!it->is_directory(ec) || !read_backup_info(it->path(), b)) continue;
    if (upper(b.database) != database) continue;
    out.push_back(std::move(b));
  }
  std::vector<std::pair<std::string, std::size_t>> order;
  for (std::size_t i = 0; i < out.size(); ++i) order.emplace_back(stamp_of(out[i]), i);
  std::sort(order.begin(), order.end(), [&](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    const BackupInfo &a = out[x.second], &b = out[y.second];
    if (a.number != b.number) return a.number < b.number;
    return a.folder.filename() < b.folder.filename();
  });
  std::vector<BackupInfo> sorted;
  sorted.reserve(out.size());
  for (const auto& o : order) sorted.push_back(std::move(out[o.second]));
  return sorted;
}

std::string verify_backup(const BackupInfo& backup) {
  for (const BackupFile& f : backup.files) {
    if (!f.present) continue;
    const fs::path p = backup.folder / f.name;
    if (!is_file(p)) return f.name + " missing";
    Summed s;
    if (sum_file(p, s) != 0) return f.name + " unreadable";
    if (s.size != f.size) return f.name + " of the wrong size";
    if (s.crc != f.crc) return f.name + " damaged";
  }
  return {};
}

void prune_backups(const DeviceMap& devices, std::string_view prefix, std::string_view db_name, int keep,
                   const fs::path& spare) {
  // What an automatic backup stopped part way (the program killed, the power
  // gone) left: a folder holding BACKUP.~NW of kind automatic and no
  // manifest, untouched for an hour (no backup takes that long). Any other
  // folder may be the user's, whatever is missing from it: it stays.
  const fs::path root = backup_root(devices, db_name);
  std::error_code ec;
  std::vector<fs::path> stopped;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    if (!it->is_directory(e2) || fs::exists(it->path() / kManifestName, e2)) continue;
    std::string kind;
    try {
      kind = read_host_file(it->path() / kStartedName);
    } catch (const BasicError&) {
      continue;
    }
    if (kind != "automatic") continue;
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(it->path(), e2);
    if (!e2 && age > std::chrono::hours(1)) stopped.push_back(it->path());
  }
  for (const fs::path& p : stopped) fs::remove_all(p, ec);
  std::vector<BackupInfo> automatic;
  bool spared = false;  // the backup just made counts among the kept ones
  for (BackupInfo& b : list_backups(devices, prefix, db_name)) {
    if (!b.automatic) continue;
    if (!spare.empty() && b.folder == spare)
      spared = true;
    else
      automatic.push_back(std::move(b));
  }
  const int extra = static_cast<int>(automatic.size()) - (spared ? keep - 1 : keep);
  for (int i = 0; i < extra; ++i) fs::remove_all(automatic[static_cast<std::size_t>(i)].folder, ec);
}

namespace {

// The restore; `mending`: of a restore stopped part way, whose journal stays
// as it is until this one is done.
int restore_files(const DeviceMap& devices, std::string_view prefix, std::string_view db_name,
                  const BackupInfo& backup, const BackupFaults& faults, const fs::path& before, bool mending) {
  if (!verify_backup(backup).empty()) return kErrBadBackup;
  struct Step {
    BackupFile file;  // as the manifest has it
    fs::path target, fresh, old;
    bool had_old = false;  // the database has the file now
    bool moved_old = false, placed = false;
  };
  std::vector<Step> steps;
  fs::path journal;
  // The unfinished-run marks (put back as the backup holds them), then every
  // file of the database in the order of the backup (the info file last);
  // the manifest accounts for each file, a mark it does not list is absent.
  try {
    journal = resolve_dos_name(devices, restore_journal_name(prefix, db_name));
    std::vector<std::pair<fs::path, bool>> targets;  // path, a mark
    for (const std::string& m : unfinished_run_marks(prefix, db_name))
      targets.emplace_back(resolve_dos_name(devices, m), true);
    for (const std::string& n : backup_file_names(db_name))
      targets.emplace_back(resolve_dos_name(devices, std::string(prefix) + n), false);
    for (const auto& [target, mark] : targets) {
      Step s;
      const std::string n = upper(target.filename().string());
      bool listed = false;
      for (const BackupFile& f : backup.files)
        if (upper(f.name) == n) s.file = f, listed = true;
      if (!listed && !mark) return kErrBadBackup;
      if (!listed) s.file = BackupFile{n, false};
      s.target = target;
      s.had_old = is_file(s.target);
      s.fresh = s.target;
      s.fresh += ".~NEW";
      s.old = s.target;
      s.old += ".~OLD";
      steps.push_back(s);
    }
  } catch (const BasicError& e) {
    return e.number;
  }
  auto drop_fresh = [&] {
    for (const Step& s : steps)
      if (s.file.present) ::unlink(s.fresh.c_str());
  };
  // 1. Every copy beside its file, checked against the manifest.
  for (const Step& s : steps) {
    if (!s.file.present) continue;
    Summed sum;
    int e = copy_checked(backup.folder / s.file.name, s.fresh, sum, faults);
    if (e == 0 && (sum.size != s.file.size || sum.crc != s.file.crc)) e = kErrBadBackup;
    if (e != 0) {
      drop_fresh();
      return e;
    }
  }
  // 2. The journal: from here on a stop part way is mended from it. (When
  // mending, the stopped restore's journal stays: a failure of this one
  // leaves it for the next attempt.)
  const bool had_journal = mending || is_file(journal);
  std::string lines = std::string(kJournalHead) + "\r\nfrom " + backup.folder.string() + "\r\n";
  if (!before.empty()) lines += "before " + before.string() + "\r\n";
  if (const int e = mending ? 0 : write_text_file(journal, lines, faults)) {
    drop_fresh();
    return e;
  }
  // 3. Into place: the present file moved aside, the copy renamed in. A
  // failure undoes what was done, in reverse.
  auto undo = [&] {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->placed) ::unlink(it->target.c_str());
      if (it->moved_old) ::rename(it->old.c_str(), it->target.c_str());
    }
    drop_fresh();
    if (!had_journal) ::unlink(journal.c_str());
  };
  for (Step& s : steps) {
    if (s.had_old) {
      if (const int e = rename_file(s.target, s.old, faults)) {
        undo();
        return e;
      }
      s.moved_old = true;
    }
    if (s.file.present) {
      if (const int e = rename_file(s.fresh, s.target, faults)) {
        undo();
        return e;
      }
      s.placed = true;
    }
  }
  // What was moved aside goes, and what a stopped restore left of it.
  for (const Step& s : steps) {
    ::unlink(s.old.c_str());
    if (!s.file.present) ::unlink(s.fresh.c_str());
  }
  sync_folder(steps.back().target.parent_path());
  ::unlink(journal.c_str());
  sync_folder(journal.parent_path());
  return 0;
}

}  // namespace

int restore_backup(const DeviceMap& devices, std::string_view prefix, std::string_view db_name,
                   const BackupInfo& backup, const BackupFaults& faults, const fs::path& before) {
  return restore_files(devices, prefix, db_name, backup, faults, before, false);
}

int finish_stopped_restore(const DeviceMap& devices, std::string_view prefix, std::string_view db_name,
                           std::string& done, const BackupFaults& faults) {
  done.clear();
  fs::path journal;
  try {
    journal = resolve_dos_name(devices, restore_journal_name(prefix, db_name));
  } catch (const BasicError& e) {
    return e.number;
  }
  if (!is_file(journal)) return 0;
  std::string bytes;
  try {
    bytes = read_host_file(journal);
  } catch (const BasicError& e) {
    return e.number;
  }
  const std::vector<std::string> lines = text_lines(bytes);
  fs::path from, before;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].rfind("from ", 0) == 0) from = lines[i].substr(5);
    if (lines[i].rfind("before ", 0) == 0) before = lines[i].substr(7);
  }
  const std::string database = upper(std::string(prefix) + std::string(db_name));
  auto whole = [&](const fs::path& folder, BackupInfo& b) {
    return !folder.empty() && read_backup_info(folder, b) && upper(b.database) == database && verify_backup(b).empty();
  };
  const std::string head = "Restore of " + upper(db_name) + " ";
  BackupInfo b;
  if (!lines.empty() && lines[0] == kJournalHead) {
    if (whole(from, b)) {
      if (const int e = restore_files(devices, prefix, db_name, b, faults, before, true)) return e;
      done = head + "finished (it had stopped part way)";
      return 0;
    }
    if (whole(before, b)) {
      if (const int e = restore_files(devices, prefix, db_name, b, faults, {}, true)) return e;
      done = head + "undone (it had stopped part way)";
      return 0;
    }
  }
  return kErrBadBackup;
}

}  // namespace gnx
