/*
 * Reads and changes the info lines in memory and works out settings and file names. Access to a
 * line goes through line_index, which turns the 1-based number into an index or throws. Counts
 * pass through parse_count on the way in and count_text on the way out. The rule functions near
 * the end do not look up lines themselves: they take a text or option the caller has already
 * fetched.
 */
#include "dbfiles/info_file.h"

#include <stdexcept>

#include "framework/runtime/number_text.h"

namespace gnx {

namespace {

std::size_t line_index(std::size_t size, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > size) throw std::out_of_range("no info line " + std::to_string(n));
  return static_cast<std::size_t>(n - 1);
}

// The nearest whole number of the line's number, halves to the even one,
// held within +-1e18 (a text too large to be a number reads as 1e18).
long long whole_number(std::string_view text) {
  constexpr long long kLimit = 1000000000000000000LL;
  return whole_or(text, {.lo = -kLimit, .hi = kLimit, .fallback = kLimit, .clamp = true});
}

}  // namespace

// The reference points into the vector, so it must not be kept across a change of the vector's
// size.
const std::string& info_line(const std::vector<std::string>& lines, int n) {
  return lines[line_index(lines.size(), n)];
}
std::string& info_line(std::vector<std::string>& lines, int n) { return lines[line_index(lines.size(), n)]; }
const std::string& info_line(const std::vector<std::string>& lines, InfoLine line) {
  return info_line(lines, static_cast<int>(line));
}
std::string& info_line(std::vector<std::string>& lines, InfoLine line) {
  return info_line(lines, static_cast<int>(line));
}

bool info_flag(const std::vector<std::string>& lines, InfoLine flag_line) { return info_line(lines, flag_line) == "Y"; }

std::string info_or_default(const std::vector<std::string>& lines, InfoLine value_line, InfoLine flag_line,
                            std::string_view fallback) {
  // The value line is looked up only when the flag is set, and then it counts even if it is empty.
  return info_flag(lines, flag_line) ? info_line(lines, value_line) : std::string(fallback);
}

CountValue parse_count(std::string_view text) {
  const long long v = whole_number(text);
  return {v, v >= 0 && v <= kMaxRecordCount};
}

CountsRead read_counts(const std::vector<std::string>& lines) {
  CountsRead out;
  auto take = [&](InfoLine line, int16_t& count) {
    const CountValue v = parse_count(info_line(lines, line));
    // The range test must pass before the narrowing: 32767 fits an int16_t, 32768 does not.
    if (v.in_range) {
      count = static_cast<int16_t>(v.value);
    } else if (!out.bad_line) {
      // Kept from the first failure on; the later lines are still read, so their counts are filled
      // when in range.
      out.bad_line = line;
    }
  };
  take(InfoLine::person_count, out.counts.person_count);
  take(InfoLine::group_count, out.counts.group_count);
  take(InfoLine::address_count, out.counts.address_count);
  return out;
}

std::string count_text(long long n) {
  std::string text = std::to_string(n);
  if (n >= 0) text.insert(text.begin(), ' ');
  return text;
}

void set_info_counts(std::vector<std::string>& lines, const RecordCounts& counts, std::string_view today,
                     std::string_view time_now) {
  info_line(lines, InfoLine::person_count) = count_text(counts.person_count);
  info_line(lines, InfoLine::group_count) = count_text(counts.group_count);
  info_line(lines, InfoLine::address_count) = count_text(counts.address_count);
  info_line(lines, InfoLine::info_update_date) = std::string(today);
  info_line(lines, InfoLine::info_update_time) = std::string(time_now);
}

// Compared before narrowing to int, so a huge value cannot wrap into 1..4. 3 stays 3, while 0 and
// 7 become 4.
int normalize_file_option(long long option) { return option >= 1 && option <= 4 ? static_cast<int>(option) : 4; }
int parse_file_option(std::string_view text) {
  return static_cast<int>(whole_or(text, {.lo = 1, .hi = 4, .fallback = 4}));
}
// Option 1 has both files, 2 only the group file, 3 only the address file and 4 neither.
bool has_group_file(int file_option) { return file_option == 1 || file_option == 2; }
bool has_address_file(int file_option) { return file_option == 1 || file_option == 3; }

// The comparison is exact, as in the rules below: "lds" does not count.
bool lds_fields_enabled(std::string_view lds_option) { return lds_option == "LDS"; }
bool optional_group_dates(std::string_view extra_usage) { return extra_usage == "LDS" || extra_usage == "DAT"; }
bool log_id_is_identifier(std::string_view extra_usage) { return extra_usage == "LOGID"; }
bool import_fills_optional_dates(std::string_view extra_usage2) { return extra_usage2 == "OTH"; }
char text_fill_char(std::string_view fill_style) { return fill_style == "B" ? ' ' : '.'; }
char address_flag_char(std::string_view address_flag) { return address_flag.empty() ? ' ' : address_flag[0]; }

DatabaseFileNames database_file_names(std::string_view drive, std::string_view path, std::string_view name) {
  DatabaseFileNames f;
  // The parts are joined with nothing between them, so the path must bring its own closing
  // separator: "C:", "\DATA\" and "FAM" give "C:\DATA\FAM.PED", but "FAM.GDC" for the GEDCOM file.
  f.prefix = std::string(drive) + std::string(path);
  const std::string base = f.prefix + std::string(name);
  f.info = base + ".DBI";
  f.pedigree = base + ".PED";
  f.group = base + ".GRP";
  f.address = base + ".ADR";
  f.record_list = base + ".ARR";
  f.gedcom = std::string(name) + ".GDC";
  return f;
}

}  // namespace gnx
