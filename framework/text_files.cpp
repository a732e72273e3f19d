/*
 * Reads and writes the fixed-length records of a text file through one channel of the run-time,
 * and prepares a record's lines for printing. The existence test and the opening are separate
 * steps: a caller that must not create a missing file runs the test first. Everything that touches
 * records, the count included, relies on the file being open on that channel.
 */
#include "framework/text_files.h"

#include "framework/numbers.h"

namespace gnx::text {

void test_text_file(Runtime& rt, std::string_view full_name) {
  // A folder that is gone is the path error, not a missing file: the callers
  // drop the path then instead of asking for another disk.
  const std::size_t sep = full_name.rfind('\\');
  if (sep != std::string_view::npos) {
    const std::string_view folder = full_name.substr(0, sep + 1);
    const std::size_t colon = folder.find(':');
    const std::string_view after_drive = colon == std::string_view::npos ? folder : folder.substr(colon + 1);
    // The root itself is not looked up: "C:\X.TXT" leaves "\" after the drive, one character,
    // while "C:\DOCS\X.TXT" leaves "\DOCS\" and is checked.
    if (after_drive.size() > 1 && !rt.folder_exists(folder)) raise_error(kErrPathNotFound);
  }
  rt.file_exists(full_name);
}

void open_text_file(Runtime& rt, std::string_view full_name) {
  rt.close_file(kTextFileNo);
  rt.open_random(full_name, kTextFileNo, static_cast<int>(kTextRecordLength));
}

bool text_file_open(const Runtime& rt) { return rt.is_open(kTextFileNo); }

void close_text_file(Runtime& rt) { rt.close_file(kTextFileNo); }

TextRecord read_text_record(Runtime& rt, int n) { return TextRecord::from_bytes(rt.get_record(kTextFileNo, n)); }

void write_text_record(Runtime& rt, int n, const TextRecord& record) {
  rt.put_record(kTextFileNo, n, record.to_bytes());
}

CountResult count_text_records(Runtime& rt, EntryRoutine& entry, std::string_view full_name, int previous) {
  rt.clear_screen();
  rt.print_line("Verifying record count for " + std::string(full_name));
  rt.print_line();
  for (int n = 1;; ++n) {
    // Reading past the end gives zero bytes, so the loop ends there too. An empty record in the
    // middle also ends the count: with 1 to 4 filled and 5 empty the result is 4.
    if (rt.get_record(kTextFileNo, n)[0] == '\0') {  // the first byte tells an empty record
      rt.print_line();
      return {n - 1, true};
    }
    if (entry.esc_pressed()) return {previous, false};
    rt.print_text(num_print(n));
  }
}

// Drops the leading "A" of the whole flags: "A788" becomes "788".
std::string edit_date_stamp(std::string_view today) { return saved_edit_flags(today).substr(1); }

int WorkingLines::present_count() const {
  int n = 0;
  for (bool p : present) n += p ? 1 : 0;
  return n;
}

WorkingLines working_lines(const TextRecord& record) {
  WorkingLines w;
  for (int k = 0; k < kTextLineCount; ++k) {
    const std::string& stored = record.text_line[static_cast<std::size_t>(k)];
    std::string line = stored;
    if (is_skip_line(line)) line = std::string(kTextLineWidth, ' ');
    // A directive is overwritten with as many blanks as it had characters, so the rest of the line
    // keeps its columns.
    if (line.starts_with("[eject]")) {
      line.replace(0, 7, 7, ' ');
      w.eject = true;
    } else if (line.starts_with("e ")) {
      line.replace(0, 2, 2, ' ');
      w.eject = true;
    }
    w.line[static_cast<std::size_t>(k)] = line;
    // Tested on the stored line, not the working copy: a line holding only "[eject]" is blank by
    // now but still counts as present.
    w.present[static_cast<std::size_t>(k)] = !is_blank_line(stored);
  }
  return w;
}

}  // namespace gnx::text
