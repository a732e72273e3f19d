#include "dbfiles/info_file.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gnx {

namespace {

std::size_t line_index(std::size_t size, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > size) throw std::out_of_range("no info line " + std::to_string(n));
  return static_cast<std::size_t>(n - 1);
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The numeric prefix of `text` after leading blanks, as a double; 0 when none.
double leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  std::string number(text.substr(start, i - start));
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j])) ++j;
      std::string exponent(text.substr(i + 1, j - i - 1));
      number += 'E' + exponent;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

const std::string& info_line(const std::vector<std::string>& lines, int n) { return lines[line_index(lines.size(), n)]; }
std::string& info_line(std::vector<std::string>& lines, int n) { return lines[line_index(lines.size(), n)]; }
const std::string& info_line(const std::vector<std::string>& lines, InfoLine line) {
  return info_line(lines, static_cast<int>(line));
}
std::string& info_line(std::vector<std::string>& lines, InfoLine line) { return info_line(lines, static_cast<int>(line)); }

bool info_flag(const std::vector<std::string>& lines, InfoLine flag_line) { return info_line(lines, flag_line) == "Y"; }

std::string info_or_default(const std::vector<std::string>& lines, InfoLine value_line, InfoLine flag_line,
                            std::string_view fallback) {
  return info_flag(lines, flag_line) ? info_line(lines, value_line) : std::string(fallback);
}

long long line_number(std::string_view text) {
  constexpr double kLimit = 1e18;
  const double v = leading_number(text);
  if (!(v < kLimit)) return static_cast<long long>(kLimit);
  if (!(v > -kLimit)) return -static_cast<long long>(kLimit);
  return std::llround(v);
}

CountValue parse_count(std::string_view text) {
  const long long v = line_number(text);
  return {v, v >= 0 && v <= kMaxRecordCount};
}

CountsRead read_counts(const std::vector<std::string>& lines) {
  CountsRead out;
  auto take = [&](InfoLine line, int16_t& count) {
    const CountValue v = parse_count(info_line(lines, line));
    if (v.in_range) {
      count = static_cast<int16_t>(v.value);
    } else if (!out.bad_line) {
      out.bad_line = line;
    }
  };
  take(InfoLine::person_count, out.counts.person_count);
  take(InfoLine::group_count, out.counts.group_count);
  take(InfoLine::address_count, out.counts.address_count);
  return out;
}

std::string count_text(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

void set_info_counts(std::vector<std::string>& lines, const RecordCounts& counts, std::string_view today,
                     std::string_view time_now) {
  info_line(lines, InfoLine::person_count) = count_text(counts.person_count);
  info_line(lines, InfoLine::group_count) = count_text(counts.group_count);
  info_line(lines, InfoLine::address_count) = count_text(counts.address_count);
  info_line(lines, InfoLine::info_update_date) = std::string(today);
  info_line(lines, InfoLine::info_update_time) = std::string(time_now);
}

int normalize_file_option(long long option) { return option >= 1 && option <= 4 ? static_cast<int>(option) : 4; }
int parse_file_option(std::string_view text) { return normalize_file_option(line_number(text)); }
bool has_group_file(int file_option) { return file_option == 1 || file_option == 2; }
bool has_address_file(int file_option) { return file_option == 1 || file_option == 3; }

bool lds_fields_enabled(std::string_view lds_option) { return lds_option == "LDS"; }
bool optional_group_dates(std::string_view extra_usage) { return extra_usage == "LDS" || extra_usage == "DAT"; }
bool log_id_is_identifier(std::string_view extra_usage) { return extra_usage == "LOGID"; }
bool import_fills_optional_dates(std::string_view extra_usage2) { return extra_usage2 == "OTH"; }
char text_fill_char(std::string_view fill_style) { return fill_style == "B" ? ' ' : '.'; }
char address_flag_char(std::string_view address_flag) { return address_flag.empty() ? ' ' : address_flag[0]; }

DatabaseFileNames database_file_names(std::string_view drive, std::string_view path, std::string_view name) {
  DatabaseFileNames f;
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
