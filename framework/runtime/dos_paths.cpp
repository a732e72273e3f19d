#include "framework/runtime/dos_paths.h"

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
  for (size_t i = 0; i < d.parts.size(); ++i) {
    bool last = i + 1 == d.parts.size();
    auto m = match_entry(cur, d.parts[i]);
    if (!last || last_is_folder) {
      std::error_code ec;
      if (!m || !fs::is_directory(*m, ec)) raise_error(kErrPathNotFound);
      cur = *m;
    } else {
      cur = m ? *m : cur / dos_upper(d.parts[i]);
    }
  }
  return cur;
}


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


}  // namespace dos_path

fs::path resolve_dos_name(const DeviceMap& devices, std::string_view dos_name) {
  using namespace dos_path;
  DosName d = split_dos(dos_name);
  if (d.parts.empty() || d.trailing_separator) raise_error(kErrBadFileName);
  fs::path root = drive_root(devices, d.drive);
  return resolve_parts(root, d, false);
}

}  // namespace gnx
