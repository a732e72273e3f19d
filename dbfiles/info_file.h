// The database info file: 60 text lines of settings and record counts, held in
// memory as `info_lines` (a vector whose element 0 is line 1). Also the file
// option rules and the names of a database's files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gnx {

inline constexpr int kInfoLineCount = 60;
inline constexpr std::size_t kMaxDatabaseNameLength = 8;
// The largest record count (and record number) a 16-bit record number holds.
inline constexpr int kMaxRecordCount = 32767;

// The lines that the modules interpret; every other line is carried through.
enum class InfoLine : int {
  info_date_format = 1,
  info_date_format_set = 2,
  info_colour_fg = 3,
  info_colour_bg = 4,
  info_colour_border = 5,
  info_colours_set = 6,
  info_lds_option = 7,
  info_lds_option_set = 8,
  info_address_flag = 10,
  info_default_sex = 11,
  info_file_option = 12,
  info_file_option_set = 13,
  info_update_date = 16,
  info_update_time = 17,
  person_count = 18,
  group_count = 19,
  address_count = 20,
  info_extra_usage = 35,
  info_extra_usage2 = 36,
  info_fill_style = 41,
  info_date_fill_style = 42,
};

// Line n (1-based) of the lines; std::out_of_range when there is no such line.
const std::string& info_line(const std::vector<std::string>& lines, int n);
std::string& info_line(std::vector<std::string>& lines, int n);
const std::string& info_line(const std::vector<std::string>& lines, InfoLine line);
std::string& info_line(std::vector<std::string>& lines, InfoLine line);

// Whether a "Y" flag line is set: exactly "Y" ("y" is not).
bool info_flag(const std::vector<std::string>& lines, InfoLine flag_line);
// The value in force: `value_line` when `flag_line` is "Y", else `fallback`
// (the program information setting).
std::string info_or_default(const std::vector<std::string>& lines, InfoLine value_line, InfoLine flag_line,
                            std::string_view fallback);

// A record count read from a line as the run-time reads numbers (leading
// blanks skipped, text that is not a number reads as 0), taken to the nearest
// whole number, with whether it lies in 0..32767: a count beyond what a 16-bit
// record number holds cannot be used as one. `value` is held within +-1e18.
struct CountValue {
  long long value = 0;
  bool in_range = true;
};
CountValue parse_count(std::string_view text);

struct RecordCounts {
  int16_t person_count = 0;
  int16_t group_count = 0;
  int16_t address_count = 0;
  bool operator==(const RecordCounts&) const = default;
};

// Lines 18, 19 and 20. When one of them is out of range, `bad_line` names the
// first such line and its count reads as 0.
struct CountsRead {
  RecordCounts counts;
  std::optional<InfoLine> bad_line;
  bool ok() const { return !bad_line; }
};
CountsRead read_counts(const std::vector<std::string>& lines);

// A number as the run-time prints it into text: a leading blank for 0 and
// positive values (" 25"), a minus sign for negative ones ("-3").
std::string count_text(long long n);

// The line changes of an update of the counts: lines 18 to 20 the counts in
// the run-time's number form, line 16 `today`, line 17 `time_now`. Writing
// the 60 lines to the file is the caller's.
void set_info_counts(std::vector<std::string>& lines, const RecordCounts& counts, std::string_view today,
                     std::string_view time_now);

// File option rules. A value outside 1..4 (also text that is not a number) is
// taken as 4 (pedigree file only).
int normalize_file_option(long long option);
int parse_file_option(std::string_view text);
bool has_group_file(int file_option);    // options 1 and 2
bool has_address_file(int file_option);  // options 1 and 3

// Rules on the extra-usage and fill lines (pass the line's text).
// "LDS" enables the LDS fields (info line 7 or its program default).
bool lds_fields_enabled(std::string_view lds_option);
// "LDS" or "DAT": the optional group fields date_pd, date_ed, date_sd hold
// dates (line 35 for setup and copy, line 36 for the date conversion).
bool optional_group_dates(std::string_view extra_usage);
// Line 35 "LOGID": the pedigree log_id serves as the exported record identifier.
bool log_id_is_identifier(std::string_view extra_usage);
// Line 36 "OTH": the import fills the optional group dates with the fill character.
bool import_fills_optional_dates(std::string_view extra_usage2);
// Line 41: "B" fills empty text fields with blanks, anything else with dots.
char text_fill_char(std::string_view fill_style);
// Line 10: its first character, a blank when the line is empty.
char address_flag_char(std::string_view address_flag);

// The files of a database: prefix (drive + path) + name + extension; the
// GEDCOM file is the bare name + ".GDC".
struct DatabaseFileNames {
  std::string prefix;
  std::string info;         // .DBI
  std::string pedigree;     // .PED
  std::string group;        // .GRP
  std::string address;      // .ADR
  std::string record_list;  // .ARR
  std::string gedcom;       // .GDC, no drive or path
};
DatabaseFileNames database_file_names(std::string_view drive, std::string_view path, std::string_view name);

}  // namespace gnx
