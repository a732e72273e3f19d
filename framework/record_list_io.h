// The record list file on disk: the start-up offer to load it (Convert
// Database, Address Print), the load into the in-memory list, and Address
// Print's staged save. The byte layout is dbfiles/record_list.h.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "dbfiles/record_list.h"
#include "framework/module.h"

namespace gnx {

// The channel the record list file is opened on.
inline constexpr int kRecordListChannel = 1;

// The start-up offer for m.record_list_file (also put into file-table entry
// 8): nothing when the file does not exist; else "Press L to load ..." with
// the rest of the prompt from the program's texts (texts().record_list).
// L loads into `list`, D deletes the file, Esc leaves it.
// Any file failure on the way ends the offer silently with what was read.
void offer_record_list(Module& m, RecordList& list);

// Reads the file's entries into `list` (at most 2000, up to the first value
// below 1); the list is marked loaded only when at least one entry was read.
// A failing read ends the load with the entries read so far.
void load_record_list(Module& m, RecordList& list);

// Address Print's writer, called once per stage. The first stage (state
// records_written 0 and `first` set) removes any old file; every stage writes
// the numbers above 0 after the records written so far, showing the count and
// the number at row 25, column 70, and puts the cursor back. File errors go
// to the module's trap. `channel` is the file number the record list file
// is opened on; a caller that keeps its pedigree file open on channel 1
// passes a free one.
// The progress shown at row 25, column 70 while the file is written: the
// record count and the number written, as numbers are printed, held to the
// 11 columns left on that row. The field is blank-padded so that a shorter
// value wipes out the digits of a longer one before it, and it never runs
// past column 80 (which would scroll the screen); a pair too wide for the
// printed form drops the extra blanks.
std::string save_status(int count, int number);

struct RecordListSave {
  int records_written = 0;
};
void save_record_list(Module& m, std::span<const int16_t> numbers, RecordListSave& state, bool first,
                      int channel = kRecordListChannel);

}  // namespace gnx
