// The run-time's file layer at the level of host paths and file descriptors:
// every write and read of a whole buffer goes through write_all and read_all,
// and tools that work outside a working folder (gnxinit writes into a folder
// that has no DEVICES.GNX yet) use the host-path entry points. Failures raise
// the run-time's error numbers.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace gnx {

// What a write_all or read_all did: the bytes moved, and the errno of the call
// that failed (0: none failed).
struct IoResult {
  std::size_t bytes = 0;
  int err = 0;
  bool ok() const { return err == 0; }
};

// Writes all of `bytes` at offset `at` (pwrite), or at the file position when
// `at` is negative (write, for pipes). Goes on after short writes and
// interrupted calls; stops at the first failing call.
IoResult write_all(int fd, std::string_view bytes, off_t at = -1);

// Reads `len` bytes at offset `at` into `out`, fewer only when the file ends
// first. Goes on after short reads and interrupted calls.
IoResult read_all(int fd, char* out, std::size_t len, off_t at);

// ---- host paths
// Writes a new file with these bytes unless one is there already; false when
// it was there. A failed write removes the file again.
bool write_new_host_file(const std::filesystem::path& path, std::string_view bytes);
// Writes a file with these bytes, replacing what was there (a failure
// leaves what was written).
void write_host_file(const std::filesystem::path& path, std::string_view bytes);
// Replaces a file whole: a temporary file beside it, flushed, then renamed
// over it (the file is always old or new, never half written).
void replace_host_file(const std::filesystem::path& path, std::string_view bytes);
// A whole file's bytes; raises 53 when there is no such file.
std::string read_host_file(const std::filesystem::path& path);
// Makes a folder and the folders above it as needed.
void make_host_folder(const std::filesystem::path& path);
bool host_file_exists(const std::filesystem::path& path);

}  // namespace gnx
