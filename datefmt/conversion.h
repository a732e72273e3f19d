// The record-level work of a date conversion: which fields of a pedigree or
// group record hold dates, converting them in the raw record bytes (every
// other byte stays as it was), and the listing and progress lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gnx::datefmt {

// Record offsets of the date fields, in listing order.
// Pedigree: birth_date, death_date, date_md, extra_date_1, extra_date_2.
inline constexpr std::size_t kPedigreeDateOffsets[] = {44, 64, 54, 180, 190};
// Group, always converted: date_ld, date_cd, date_ud.
inline constexpr std::size_t kGroupDateOffsets[] = {7, 17, 111};
// Group, converted with the LDS option: date_ed, date_sd, date_pd.
inline constexpr std::size_t kGroupLdsDateOffsets[] = {183, 203, 163};
inline constexpr std::size_t kDatePdOffset = 163;

// What one conversion applies to every date.
struct ConversionRule {
  std::string source;      // the database's current format code
  std::string target;      // the chosen format code
  std::string fill_style;  // database info line 42
};

// Where a conversion run stands, as its progress file holds it: written when
// the run starts and advanced after every record written back, so that a run
// killed at any moment can be finished without converting a record twice.
// The file's lines: kProgressTitle, the source and the target format, "YES"
// or "NOT" (the optional group dates), the file being converted (or
// kProgressInfoStage once every record is converted), the next record's
// number in five digits and that record's bytes before its conversion, in
// hexadecimal. Within one file the last two lines keep their lengths. The
// next record is converted from those bytes when the run is finished, so it
// comes out the same whether its write back had happened, had not, or was
// cut short.
struct RunProgress {
  std::string source, target, extra_dates = "NOT";
  std::string stage;
  long next = 1;
  std::string record;  // the next record's bytes before conversion
};
inline constexpr std::string_view kProgressTitle = "GNX DATE CONVERSION IN PROGRESS";
inline constexpr std::string_view kProgressInfoStage = "INFO";
std::vector<std::string> progress_lines(const RunProgress& p);
// The progress read back; false when the lines are not a progress file.
bool parse_progress(const std::vector<std::string>& lines, RunProgress& out);

// Group records of type "P" or "C" hold text, not a family group: they are
// reported and left alone.
bool is_text_group(std::string_view record);

// A date_pd that begins with "BIC", "bic" or "Bic" is kept as it is.
bool keeps_date_pd(std::string_view date_pd);

// The 10-character field at `offset`.
std::string date_at(std::string_view record, std::size_t offset);

// The dates to list of a record, in listing order (group: with the LDS dates
// when `lds`).
std::vector<std::string> pedigree_dates(std::string_view record);
std::vector<std::string> group_dates(std::string_view record, bool lds);

// The record with its dates converted; all other bytes unchanged.
std::string convert_pedigree(std::string record, const ConversionRule& rule);
std::string convert_group(std::string record, const ConversionRule& rule, bool lds);

// A listing line without its line end: the record number (4 positions and a
// blank below 10000, else 5 positions), each date as 10 characters and a
// blank, then the word as a 10-character field and a blank (`pad_word`) or
// alone.
std::string listing_line(long record_number, const std::vector<std::string>& dates, std::string_view word,
                         bool pad_word);

// The screen progress line: the record number as numbers are printed, the
// dates separated by one blank, then " " and the word.
std::string progress_line(long record_number, const std::vector<std::string>& dates, std::string_view word);

// The progress order of the group dates: date_cd, date_ld, date_ud, then the
// LDS dates when `lds`.
std::vector<std::string> group_progress_dates(std::string_view record, bool lds);

// The third line of a page heading (without its line end): "Date Edit of "
// name " as of " today, then to column 55, "Page:" and the number.
std::string heading_line(std::string_view file_name, std::string_view today, int page_number);

}  // namespace gnx::datefmt
