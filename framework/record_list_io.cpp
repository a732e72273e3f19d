/*
 * Loads, offers and saves a list of record numbers kept as 16-bit integers, one per record of a
 * random-access file. The offer waits for a key and may hand over to the load, which gathers
 * entries in a local vector before giving them to the list. The save runs in stages that share a
 * running record count, so the same state object has to be passed to each stage. File errors are
 * swallowed when offering and loading, and passed on when saving.
 */
#include "framework/record_list_io.h"

#include <vector>

#include "dbfiles/fields.h"
#include "framework/numbers.h"

namespace gnx {

void load_record_list(Module& m, RecordList& list) {
  Runtime& rt = m.rt;
  std::vector<int16_t> read;
  try {
    rt.close_file(kRecordListChannel);
    rt.open_random(m.record_list_file, kRecordListChannel, static_cast<int>(kRecordListEntryLength));
    // A record past the end reads as 0, which ends the list.
    for (long k = 1;; ++k) {
      const int16_t value = get_int16(rt.get_record(kRecordListChannel, k), 0);
      if (!record_list_takes(value, read.size())) break;
      read.push_back(value);
    }
  } catch (const BasicError&) {
    // A failing read ends the list where it is.
  }
  // Guarded separately from the reads, so that a failing close does not lose the entries already
  // gathered.
  try {
    rt.close_file(kRecordListChannel);
  } catch (const BasicError&) {
  }
  list.take(std::move(read));
}

void offer_record_list(Module& m, RecordList& list) {
  Runtime& rt = m.rt;
  const RecordListTexts& t = m.texts().record_list;
  m.file_table[8] = m.record_list_file;
  if (t.clear_and_pause) rt.clear_screen();
  try {
    if (!rt.exists(m.record_list_file)) return;
  } catch (const BasicError&) {
    return;
  }
  const std::string rest = t.offer_rest;
  for (;;) {
    rt.print_line();
    rt.print_text("Press L to load " + m.db_name + rest);
    const std::string key = m.wait_any_key();
    rt.print_line();
    if (key == "\x1b") return;
    if (key == "D" || key == "d") {
      try {
        rt.delete_file(m.record_list_file);
      } catch (const BasicError&) {
        return;
      }
      rt.print_line();
      rt.print_line(m.record_list_file + " deleted...");
      if (t.clear_and_pause) m.timed_pause();
      return;
    }
    if (key == "L" || key == "l") {
      load_record_list(m, list);
      return;
    }
    rt.beep();
  }
}

std::string save_status(int count, int number) {
  constexpr std::size_t kWidth = 11;  // columns 70 to 80
  std::string s = num_print(count) + num_print(number);
  if (s.size() > kWidth) s = num_str(count) + num_str(number);
  if (s.size() > kWidth && s[0] == ' ') s.erase(0, 1);
  // Pads a short text and also cuts one that is still too long, so the width is 11 in either case.
  s.resize(kWidth, ' ');
  return s;
}

void save_record_list(Module& m, std::span<const int16_t> numbers, RecordListSave& state, bool first, int channel) {
  Runtime& rt = m.rt;
  const int row = rt.cursor_row(), col = rt.cursor_col();
  m.file_table[8] = m.record_list_file;
  m.current_file = 8;
  rt.close_file(channel);
  if (first) {
    rt.locate(25, 5);
    rt.print_text("Saving PED numbers in " + m.record_list_file + "...");
    // Open, close, delete: a missing old file is no error this way.
    rt.open_random(m.record_list_file, channel, static_cast<int>(kRecordListEntryLength));
    rt.close_file(channel);
    rt.delete_file(m.record_list_file);
    state.records_written = 0;
  } else {
    rt.locate(25, 5);
    rt.print_text("Saving PED numbers in " + m.record_list_file);
  }
  rt.open_random(m.record_list_file, channel, static_cast<int>(kRecordListEntryLength));
  // Records count from 1, hence the + 1: a first stage that wrote 300 entries leaves the next one
  // starting at record 301. The count goes up after the write, so a write that throws is not
  // counted; the cursor then stays unrestored.
  for (int16_t n : record_list_entries(numbers)) {
    rt.put_record(channel, state.records_written + 1, int16_bytes(n));
    ++state.records_written;
    rt.locate(25, 70);
    rt.print_text(save_status(state.records_written, n));
  }
  rt.close_file(channel);
  rt.locate(row, col);
}

}  // namespace gnx
