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

#include "dbfiles/info_file.h"
#include "dbfiles/text_record.h"
#include "framework/runtime/dos_paths.h"
#include "framework/runtime/error.h"
#include "framework/runtime/host_files.h"

namespace gnx {

namespace {

constexpr const char* kManifestName = "BACKUP.GNX";
constexpr const char* kManifestHead = "GNX BACKUP 1";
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

// Writes a small text file through a temporary name; the error, or 0.
int write_text_file(const fs::path& p, const std::string& bytes, const BackupFaults& faults) {
  fs::path tmp = p;
  tmp += ".~NEW";
  if (const int e = fault(faults, FaultKind::kOpen)) return e;
  Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (out.fd < 0) return error_from_errno(errno);
  int e = fault(faults, FaultKind::kWrite);
  if (e == 0) {
    const IoResult w = write_all(out.fd, bytes, 0);
    if (!w.ok()) e = error_from_errno(w.err);
  }
  if (e == 0 && ::fsync(out.fd) != 0) e = error_from_errno(errno);
  if (out.close_now() != 0 && e == 0) e = error_from_errno(errno);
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

// The number the next backup in `root` gets: one past the highest there.
long next_number(const fs::path& root) {
  long n = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    BackupInfo b;
    if (read_backup_info(it->path(), b)) n = std::max(n, b.number);
  }
  return n + 1;
}

}  // namespace

uint32_t crc32(std::string_view bytes, uint32_t crc) {
  const CrcTables& t = crc_tables();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  crc = ~crc;
  // Eight bytes a step (the backups read tens of megabytes), then the rest.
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

BackupResult make_backup(const DeviceMap& devices, const BackupRequest& request, const BackupFaults& faults) {
  BackupResult result;
  DatabasePaths db;
  if ((result.error = database_paths(devices, request.prefix, request.db_name, db)) != 0) return result;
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
  std::string manifest = std::string(kManifestHead) + "\r\n";
  manifest += "database " + request.prefix + upper(request.db_name) + "\r\n";
  manifest += "reason " + request.reason + "\r\n";
  manifest += std::string("kind ") + (request.automatic ? "automatic" : "user") + "\r\n";
  manifest += "made " + request.today + " " + request.time_now + "\r\n";
  manifest += "number " + std::to_string(number) + "\r\n";
  std::string files;
  long counts[4] = {0, 0, 0, 0};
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
  sync_folder(folder);
  sync_folder(root);
  result.folder = folder;
  if (request.automatic && request.prune) prune_backups(devices, request.prefix, request.db_name);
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
      out.number = std::strtol(value.c_str(), nullptr, 10);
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
  std::sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) {
    if (a.number != b.number) return a.number < b.number;
    return a.folder.filename() < b.folder.filename();
  });
  return out;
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

void prune_backups(const DeviceMap& devices, std::string_view prefix, std::string_view db_name, int keep) {
  // What a backup stopped part way (the program killed, the power gone)
  // left: a folder by a backup's name without its manifest, untouched for an
  // hour (no backup takes that long; one being written now is younger).
  const fs::path root = backup_root(devices, db_name);
  std::error_code ec;
  std::vector<fs::path> stopped;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string n = it->path().filename().string();
    const bool named = n.size() > 16 && n[8] == '-' && n[15] == '-' &&
                       std::all_of(n.begin(), n.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
    std::error_code e2;
    if (!named || !it->is_directory(e2) || fs::exists(it->path() / kManifestName, e2)) continue;
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(it->path(), e2);
    if (!e2 && age > std::chrono::hours(1)) stopped.push_back(it->path());
  }
  for (const fs::path& p : stopped) fs::remove_all(p, ec);
  std::vector<BackupInfo> automatic;
  for (BackupInfo& b : list_backups(devices, prefix, db_name))
    if (b.automatic) automatic.push_back(std::move(b));
  const int extra = static_cast<int>(automatic.size()) - keep;
  for (int i = 0; i < extra; ++i) fs::remove_all(automatic[static_cast<std::size_t>(i)].folder, ec);
}

int restore_backup(const DeviceMap& devices, std::string_view prefix, std::string_view db_name,
                   const BackupInfo& backup, const BackupFaults& faults) {
  if (!verify_backup(backup).empty()) return kErrBadBackup;
  struct Step {
    const BackupFile* file = nullptr;  // as the manifest has it
    fs::path target, fresh, old;
    bool had_old = false;  // the database has the file now
    bool moved_old = false, placed = false;
  };
  std::vector<Step> steps;
  // Every file of the database, in the order of the backup (the info file
  // last); the manifest accounts for each.
  try {
    for (const std::string& n : backup_file_names(db_name)) {
      Step s;
      for (const BackupFile& f : backup.files)
        if (upper(f.name) == n) s.file = &f;
      if (s.file == nullptr) return kErrBadBackup;
      s.target = resolve_dos_name(devices, std::string(prefix) + n);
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
      if (s.file->present) ::unlink(s.fresh.c_str());
  };
  // 1. Every copy beside its file, checked against the manifest.
  for (const Step& s : steps) {
    if (!s.file->present) continue;
    Summed sum;
    int e = copy_checked(backup.folder / s.file->name, s.fresh, sum, faults);
    if (e == 0 && (sum.size != s.file->size || sum.crc != s.file->crc)) e = kErrBadBackup;
    if (e != 0) {
      drop_fresh();
      return e;
    }
  }
  // 2. Into place: the present file moved aside, the copy renamed in. A
  // failure undoes what was done, in reverse.
  auto undo = [&] {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->placed) ::unlink(it->target.c_str());
      if (it->moved_old) ::rename(it->old.c_str(), it->target.c_str());
    }
    drop_fresh();
  };
  for (Step& s : steps) {
    if (s.had_old) {
      if (const int e = rename_file(s.target, s.old, faults)) {
        undo();
        return e;
      }
      s.moved_old = true;
    }
    if (s.file->present) {
      if (const int e = rename_file(s.fresh, s.target, faults)) {
        undo();
        return e;
      }
      s.placed = true;
    }
  }
  for (const Step& s : steps)
    if (s.moved_old) ::unlink(s.old.c_str());
  sync_folder(steps.back().target.parent_path());
  // 3. The database is whole as it was then: a run it was in the middle of
  // is no longer to be finished.
  for (const std::string& mark : unfinished_run_marks(prefix, db_name)) {
    try {
      const fs::path p = resolve_dos_name(devices, mark);
      ::unlink(p.c_str());
    } catch (const BasicError&) {
    }
  }
  return 0;
}

}  // namespace gnx
