// The run-time's open files (its channels), for the files of the run-time
// itself only: random files, text files, printers and the screen device.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/runtime.h"

namespace gnx {

struct Runtime::OpenFile {
  enum Kind { kRandom, kTextIn, kTextOut, kDevice, kScreen } kind = kRandom;
  int fd = -1;
  FILE* fp = nullptr;
  int record_length = 0;
  fs::path path;
  // Printer piped to a command: the command, and while a print job runs,
  // its process (the pipe is fd).
  std::vector<std::string> command;
  pid_t child = -1;
  // A printer whose writes may wait (a command's pipe, a device or FIFO
  // rather than a plain file): the screen is shown before them.
  bool may_block = false;
  int device_col = 0;
  // A printer of the text form, or a print file standing for one: written as
  // UTF-8 (see printer_text_utf8).
  bool text_form = false;
  // A printer or a numbered print file: its print jobs are told on row 25
  // (see take_print_destinations), under this name.
  bool print_target = false;
  bool job_output = false;  // written to since the job began
  std::string shown_name;
  bool at_eof = false;
  // Text input is read a block at a time into a buffer of its own.
  std::string inbuf;
  std::size_t inpos = 0;
  std::string line_buf;  // a line read across two blocks
  // Where the next CR, LF and Ctrl-Z lie in inbuf (inbuf.size(): none), as
  // far as searched.
  static constexpr std::size_t kNotSearched = static_cast<std::size_t>(-1);
  std::array<std::size_t, 3> next_end{kNotSearched, kNotSearched, kNotSearched};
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

  // Identity of an open random file, fetched once per opening.
  bool identify() {
    if (!have_id) {
      struct stat st {};
      if (fstat(fd, &st) != 0) return false;
      dev = st.st_dev;
      ino = st.st_ino;
      have_id = true;
    }
    return true;
  }

  // Copies bytes written at `off` into the read-ahead block where it covers
  // them.
  void patch_ahead(off_t off, std::string_view bytes) {
    if (ahead.empty()) return;
    const off_t a0 = ahead_off, a1 = ahead_off + static_cast<off_t>(ahead.size());
    const off_t w0 = off, w1 = off + static_cast<off_t>(bytes.size());
    if (w1 <= a0 || w0 >= a1) {
      // A write just past the block's end (an append after reading the last
      // records) leaves the block as it is; anything else beyond it too.
      return;
    }
    const off_t lo = std::max(a0, w0), hi = std::min(a1, w1);
    std::memcpy(ahead.data() + (lo - a0), bytes.data() + (lo - w0), static_cast<size_t>(hi - lo));
  }
};

}  // namespace gnx
