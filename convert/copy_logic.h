// The value logic of the Convert Database copy: drive-path and name checks,
// the same-database test, range checks, the numbering and relinking of copied
// records, and the run log's labels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/records.h"

namespace gnx::convert {

// Record numbers end here: a file never holds more records than this.
inline constexpr int kMaxRecordNumber = 32767;

// ---------------------------------------------------------------- entries
// The verdict on a typed drive and path.
struct PathCheck {
  enum Verdict { kAccepted, kBeep, kMessage } verdict = kBeep;
  std::string drive_path;  // kAccepted: "" for the default drive
  std::string message;     // kMessage: shown at row 9, column 5
};
// The shared check (framework/drive_path.h) with this program's wording for
// a folder name that is not a DOS name.
PathCheck check_drive_path(std::string_view typed);

// A target database name as typed: 1 to 8 characters that make a DOS file
// name (no drive, folder or extension).
bool valid_target_name(std::string_view name);

// Whether two file names name the same database file: equal lengths and
// equal characters with a-z taken as A-Z.
bool same_database_file(std::string_view a, std::string_view b);

// Range entry messages ("" when the number is taken).
std::string range_low_error(int low, int count);
std::string range_high_error(int low, int high, int count);

// ---------------------------------------------------------------- copying
// Numbers given to the copies of one selected record.
struct CopyNumbers {
  int person = 0, group = 0, address = 0;
};

// The numbers of a linked copy of `source` (a pedigree record's bytes) into a
// target holding the given counts. A group or address link is carried over
// only when it names a record of the source file (1 to source_groups /
// source_addresses); any other link gives the copy a 0 link.
CopyNumbers number_linked_copy(std::string_view source, int target_persons, int target_groups, int target_addresses,
                               int source_groups, int source_addresses);
// Whether a linked copy with these numbers still fits in the target files.
bool copy_fits(const CopyNumbers& n);

// How the dates of a copy are written: a database holds its own date format
// only, so every date of the source is rewritten in the target's format and
// empty-date style (convert_date). With empty codes the dates stay as they are.
struct CopyDates {
  std::string source_format;    // source info line 1
  std::string target_format;    // target info line 1
  std::string fill_style;       // target info line 42
  bool optional_dates = false;  // source line 35 "LDS"/"DAT": date_pd, date_ed, date_sd hold dates
};
// The copy dates of a source and a target info file (1-based line vectors).
CopyDates copy_dates_of(const std::vector<std::string>& source_info, const std::vector<std::string>& target_info);

// The date fields (kPedigreeDateFields; kGroupDateFields and, when they hold
// dates, kGroupOptionalDateFields) converted. A text group ("P", "C") holds no
// dates and a date_pd kept as text stays.
void convert_copied_dates(PedigreeRecord& person, const CopyDates& dates);
void convert_copied_dates(GroupRecord& group, const CopyDates& dates);

// The records to write. Bytes that are not links or dates are copied
// unchanged.
std::string copied_person(std::string_view source, const CopyNumbers& n, const CopyDates& dates = {});
// copy_kind 1: all 29 links 0 but the owner (new person) and the address;
// copy_kind 2: links kept as they are.
std::string copied_group(std::string_view source, int copy_kind, const CopyNumbers& n, const CopyDates& dates = {});
std::string copied_address(std::string_view source, const CopyNumbers& n);

// The link values a person record carries to its group and address records.
int person_group_link(std::string_view person);
int person_address_link(std::string_view person);

// A file name as the run log shows it: the last three characters replaced by
// "PED/GRP/ADR" (names of three characters or less stay; so does a "GDC"
// ending when keep_gdc is set).
std::string log_file_label(std::string_view name, bool keep_gdc);

}  // namespace gnx::convert
