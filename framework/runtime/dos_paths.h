// DOS file names ("B:\FAMILY\NOTES.TXT") resolved to host paths inside the
// folders DEVICES.GNX maps the drive letters to.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/devices.h"
#include "framework/runtime/dos_names.h"

namespace gnx {

// Splits and resolves a DOS file name ("B:\FAMILY\NOTES.TXT", "B:NOTES.TXT",
// "NOTES.TXT") to a host path inside the drive's folder. Components match
// existing entries ignoring case; a missing last component gets the upper-case
// name. Raises 64 for a bad name, 71 for an unmapped drive or missing drive
// folder, 76 for a missing folder. Never leaves the drive's folder: a symlink
// that leads out of it is refused as ".." is, with 76 for a folder and 64
// for the file itself; one that stays inside is followed.
fs::path resolve_dos_name(const DeviceMap& devices, std::string_view dos_name);

// The pieces resolve_dos_name is built from, for the run-time's own use
// (folder tests, program search, the fast path of opening a data file).
namespace dos_path {

struct DosName {
  char drive = 0;  // 0: the current drive
  std::vector<std::string> parts;
  bool trailing_separator = false;
};

// Splits a name into drive and checked components; raises 64 for a bad one.
DosName split_dos(std::string_view name);
// The folder of a drive (0: the working folder); raises 71 when it is not
// mapped or not there.
fs::path drive_root(const DeviceMap& devices, char drive);
// Walks the components down from `root`, matching entries ignoring case.
// Every folder on the way must exist (76); with `last_is_folder` the last
// component too.
fs::path resolve_parts(const fs::path& root, const DosName& d, bool last_is_folder);
// The host path of a DOS name spelt exactly as typed, without touching the
// disk: what resolve_dos_name gives whenever every component exists under
// that very spelling (an exact entry always wins over a case-insensitive
// one). Raises as resolve_dos_name for a bad name or an unmapped drive.
fs::path exact_dos_path(const DeviceMap& devices, std::string_view dos_name);
// The same, giving the drive's folder too.
fs::path exact_dos_path(const DeviceMap& devices, std::string_view dos_name, fs::path& root);
// Opens the exactly spelt name (open(2) flags) without leaving the drive's
// folder on the way: a symlink or a ".." that would lead out, or any
// absolute symlink, makes it fail (-1), and the caller goes the long way
// through resolve_dos_name, which tells those apart. `host` gets the path.
int open_exact_beneath(const DeviceMap& devices, std::string_view dos_name, int flags, fs::path& host);

}  // namespace dos_path

}  // namespace gnx
