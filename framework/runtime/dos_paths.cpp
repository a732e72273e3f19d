#include "framework/runtime/dos_paths.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>

#include "framework/runtime/error.h"

namespace gnx {

namespace dos_path {

namespace {

// The entry of `dir` whose name equals `part` ignoring case, if any.
std::optional<fs::path> match_entry(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  fs::path exact = dir / part;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  std::string want = dos_upper(part);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (dos_upper(it->path().filename().string()) == want) return it->path();
  }
  return std::nullopt;
}

// Whether `p` is `root` or lies below it (both without "." or ".." parts).
bool within(const fs::path& root, const fs::path& p) {
  auto r = root.begin(), re = root.end();
  auto q = p.begin(), qe = p.end();
  for (; r != re; ++r, ++q) {
    if (r->empty()) continue;  // the empty last part of "folder/"
    if (q == qe || *q != *r) return false;
  }
  return true;
}

// Where `p` ends up once every symlink on the way is followed, a dangling
// last link too (writing through it would create its target). Empty when
// the links go round in circles.
fs::path followed(fs::path p) {
  std::error_code ec;
  for (int hops = 0;; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    if (hops == 40) return {};
    fs::path target = fs::read_symlink(p, ec);
    if (ec) return {};
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? fs::path() : c;
}

// The drive's folder as the host sees it, with the symlinks to it followed.
fs::path real_root(const fs::path& root) {
  std::error_code ec;
  fs::path c = fs::canonical(root, ec);
  return ec ? root : c;
}

}  // namespace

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

fs::path resolve_parts(const fs::path& root, const DosName& d, bool last_is_folder) {
  fs::path cur = root;
  fs::path inside;  // the drive's real folder, once a symlink is met
  // A symlink that leads out of the drive's folder is refused as ".." is:
  // a folder as not found (76), a file as a bad name (64).
  auto stays_inside = [&](const fs::path& entry) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(entry, ec))) return true;
    if (inside.empty()) inside = real_root(root);
    fs::path to = followed(entry);
    return !to.empty() && within(inside, to);
  };
  for (size_t i = 0; i < d.parts.size(); ++i) {
    bool last = i + 1 == d.parts.size();
    auto m = match_entry(cur, d.parts[i]);
    if (!last || last_is_folder) {
      std::error_code ec;
      if (!m || !fs::is_directory(*m, ec) || !stays_inside(*m)) raise_error(kErrPathNotFound);
      cur = *m;
    } else {
      if (m && !stays_inside(*m)) raise_error(kErrBadFileName);
      cur = m ? *m : cur / dos_upper(d.parts[i]);
    }
  }
  return cur;
}

fs::path exact_dos_path(const DeviceMap& devices, std::string_view dos_name) {
  fs::path root;
  return exact_dos_path(devices, dos_name, root);
}

fs::path exact_dos_path(const DeviceMap& devices, std::string_view dos_name, fs::path& root) {
  DosName d = split_dos(dos_name);
  if (d.parts.empty() || d.trailing_separator) raise_error(kErrBadFileName);
  if (d.drive == 0) {
    root = devices.workdir();
  } else {
    auto r = devices.drive(d.drive);
    if (!r) raise_error(kErrDiskNotReady);
    root = *r;
  }
  fs::path p = root;
  for (auto& part : d.parts) p /= part;
  return p;
}

int open_exact_beneath(const DeviceMap& devices, std::string_view dos_name, int flags, fs::path& host) {
  fs::path root;
  host = exact_dos_path(devices, dos_name, root);
  int dirfd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) return -1;
  struct open_how how {};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const fs::path rel = host.lexically_relative(root);
  int fd = static_cast<int>(::syscall(SYS_openat2, dirfd, rel.c_str(), &how, sizeof how));
  ::close(dirfd);
  return fd;
}

}  // namespace dos_path

fs::path resolve_dos_name(const DeviceMap& devices, std::string_view dos_name) {
  using namespace dos_path;
  DosName d = split_dos(dos_name);
  if (d.parts.empty() || d.trailing_separator) raise_error(kErrBadFileName);
  fs::path root = drive_root(devices, d.drive);
  return resolve_parts(root, d, false);
}

}  // namespace gnx
