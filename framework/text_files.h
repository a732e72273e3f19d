// Text files (".TXT"): opening one as file 1 with 501-byte records, reading and
// writing records, the record count with its screen and Esc, the edit-date
// stamp, and the print directives as the printing programs apply them.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "dbfiles/text_record.h"
#include "framework/entry.h"
#include "framework/runtime/runtime.h"

namespace gnx::text {

// The channel a text file is open on.
inline constexpr int kTextFileNo = 1;

// The steps of opening a text file, told apart by the trap (text_select.h).
enum TextStep : int {
  kStepTextExists = 80,  // the existence test before opening
  kStepTextOpen = 81,    // the opening itself
  kStepTextCount = 82,   // the record count
};

// The existence test before opening: raises 53 when the file is missing, 71
// when its drive is not ready, 64 for a bad name. A path whose folder does not
// exist raises the path error 76 (the run-time's "path not found").
void test_text_file(Runtime& rt, std::string_view full_name);

// Opens the file for random access with record length 501 as file 1 (closing
// whatever was open on file 1 first). A missing file is created empty. Does not
// run the existence test: the selection does that first, with its trap cases.
void open_text_file(Runtime& rt, std::string_view full_name);
bool text_file_open(const Runtime& rt);
void close_text_file(Runtime& rt);

// Record n through file 1. Past the end of the file a record of zero bytes is
// read (record_id 0). n below 1 raises 63.
TextRecord read_text_record(Runtime& rt, int n);
void write_text_record(Runtime& rt, int n, const TextRecord& record);

// The result of a record count.
struct CountResult {
  int count = 0;           // the count in force afterwards
  bool completed = false;  // false when Esc stopped it (the old count is kept)
};

// The record count: clears the screen, prints "Verifying record count for "
// and the name, then reads records 1, 2, ... printing each number, until the
// first record whose record_id byte is 0 (count = n - 1). Esc (polled once per
// record with `entry.esc_pressed()`) stops at once and keeps `previous`.
CountResult count_text_records(Runtime& rt, EntryRoutine& entry, std::string_view full_name, int previous);

// The edit-date stamp: month code and two-digit year of `today` ("MM-DD-YYYY"),
// e.g. "788" on 07-23-1988, "O88" in October 1988. saved_edit_flags() in
// dbfiles/text_record.h gives the whole flags ("A" + stamp).
std::string edit_date_stamp(std::string_view today);

// A record's eight lines as the TXT report prints them: "[skip]"/"s " lines
// become 60 blanks; leading "[eject]" becomes 7 blanks and leading "e " 2
// blanks, each such replacement asking for a new page before the record. A line
// is present when the stored line is not all blanks (so a skip line is present
// and prints empty, a blank line is left out).
struct WorkingLines {
  std::array<std::string, kTextLineCount> line;
  std::array<bool, kTextLineCount> present{};
  bool eject = false;  // a new page before this record
  int present_count() const;
};
WorkingLines working_lines(const TextRecord& record);

}  // namespace gnx::text
