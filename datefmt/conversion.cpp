/*
 * Converts the dates inside raw pedigree and group records from one format to another, and builds
 * the texts that report and resume such a run. Dates are found by zero-based offsets and replaced
 * in place at a fixed width, so a record keeps its length. The run's position is stored as seven
 * text lines by progress_lines and read back by parse_progress, so these two must change together.
 * The remaining functions pick out dates for display and lay out listing, progress and heading
 * lines.
 */
#include "datefmt/conversion.h"

#include "dbfiles/records.h"
#include "framework/dates.h"
#include "framework/numbers.h"

namespace gnx::datefmt {

namespace {

// Fields of a short record read as blanks (records are always whole, but a
// value passed in by a caller may not be).
std::string field(std::string_view record, std::size_t offset) {
  std::string out(kDateWidth, ' ');
  for (std::size_t i = 0; i < kDateWidth && offset + i < record.size(); ++i) out[i] = record[offset + i];
  return out;
}

// A date that does not lie wholly inside the record is left alone, whereas field() would fill it
// up with blanks. The converted text is brought to kDateWidth before the replacement, so the
// offsets after it stay valid.
void convert_at(std::string& record, std::size_t offset, const ConversionRule& rule) {
  if (offset + kDateWidth > record.size()) return;
  std::string converted = convert_date(field(record, offset), rule.source, rule.target, rule.fill_style);
  converted.resize(kDateWidth, ' ');
  record.replace(offset, kDateWidth, converted);
}

}  // namespace

// The record is written as two hex digits per byte, so line breaks or zero bytes in it cannot
// upset the text lines. The number gets leading zeros, 42 becoming "00042"; parse_progress takes
// at most five digits.
std::vector<std::string> progress_lines(const RunProgress& p) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string number = std::to_string(p.next);
  if (number.size() < 5) number.insert(0, 5 - number.size(), '0');
  std::string hex;
  // Unsigned, since a negative char would give a negative index into kHex.
  for (unsigned char c : p.record) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  return {std::string(kProgressTitle), p.source, p.target, p.extra_dates, p.stage, number, hex};
}

// Returns false on the first line that does not fit and leaves `out` untouched, as everything is
// gathered in `p` first. Lines after the seventh are ignored, and an empty record line is
// accepted.
bool parse_progress(const std::vector<std::string>& lines, RunProgress& out) {
  if (lines.size() < 7 || lines[0] != kProgressTitle || lines[4].empty()) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  RunProgress p;
  p.source = lines[1];
  p.target = lines[2];
  p.extra_dates = lines[3];
  p.stage = lines[4];
  if (lines[5].empty() || lines[5].size() > 5) return false;
  p.next = 0;
  for (char c : lines[5]) {
    if (c < '0' || c > '9') return false;
    p.next = p.next * 10 + (c - '0');
  }
  // The even length ensures that each high digit has a low digit at i + 1.
  if (p.next < 1 || lines[6].size() % 2 != 0) return false;
  for (std::size_t i = 0; i < lines[6].size(); i += 2) {
    const int hi = digit(lines[6][i]), lo = digit(lines[6][i + 1]);
    if (hi < 0 || lo < 0) return false;
    p.record += static_cast<char>(hi * 16 + lo);
  }
  out = std::move(p);
  return true;
}

bool is_text_group(std::string_view record) { return !record.empty() && (record[0] == 'P' || record[0] == 'C'); }

bool keeps_date_pd(std::string_view date_pd) { return date_pd_kept_as_text(date_pd); }

std::string date_at(std::string_view record, std::size_t offset) { return field(record, offset); }

std::vector<std::string> pedigree_dates(std::string_view record) {
  std::vector<std::string> out;
  for (std::size_t off : kPedigreeDateOffsets) out.push_back(field(record, off));
  return out;
}

std::vector<std::string> group_dates(std::string_view record, bool lds) {
  std::vector<std::string> out;
  for (std::size_t off : kGroupDateOffsets) out.push_back(field(record, off));
  if (lds)
    for (std::size_t off : kGroupLdsDateOffsets) out.push_back(field(record, off));
  return out;
}

// The order is that of the progress display, not of the record: offset 17 comes before 7.
std::vector<std::string> group_progress_dates(std::string_view record, bool lds) {
  std::vector<std::string> out = {field(record, 17), field(record, 7), field(record, 111)};
  if (lds)
    for (std::size_t off : kGroupLdsDateOffsets) out.push_back(field(record, off));
  return out;
}

std::string convert_pedigree(std::string record, const ConversionRule& rule) {
  for (std::size_t off : kPedigreeDateOffsets) convert_at(record, off, rule);
  return record;
}

// Takes the record by value, so the caller's copy stays unconverted. The LDS dates are touched
// only with `lds` set, and date_pd only when its present content is not to be kept as text.
std::string convert_group(std::string record, const ConversionRule& rule, bool lds) {
  for (std::size_t off : kGroupDateOffsets) convert_at(record, off, rule);
  if (lds) {
    convert_at(record, 183, rule);
    convert_at(record, 203, rule);
    if (!keeps_date_pd(field(record, kDatePdOffset))) convert_at(record, kDatePdOffset, rule);
  }
  return record;
}

// The number always takes five columns, so the dates line up: 42 gives two blanks, "42" and a
// blank, while 12345 fills all five and has no blank after it.
std::string listing_line(long record_number, const std::vector<std::string>& dates, std::string_view word,
                         bool pad_word) {
  std::string n = std::to_string(record_number);
  std::string out;
  if (record_number < 10000) {
    if (n.size() < 4) out.append(4 - n.size(), ' ');
    out += n + " ";
  } else {
    if (n.size() < 5) out.append(5 - n.size(), ' ');
    out += n;
  }
  for (const std::string& d : dates) {
    std::string f = d;
    f.resize(kDateWidth, ' ');
    out += f + " ";
  }
  std::string w(word);
  if (pad_word) {
    w.resize(10, ' ');
    w += " ";
  }
  out += w;
  return out;
}

// Unlike listing_line, the dates are not brought to a common width.
std::string progress_line(long record_number, const std::vector<std::string>& dates, std::string_view word) {
  std::string out = num_print(static_cast<double>(record_number));
  for (std::size_t i = 0; i < dates.size(); ++i) {
    if (i > 0) out += " ";
    out += dates[i];
  }
  out += " ";
  out += word;
  return out;
}

// A 12-character name and a 10-character date make 42 characters, so 12 blanks follow before
// "Page:".
std::string heading_line(std::string_view file_name, std::string_view today, int page_number) {
  std::string out = "Date Edit of " + std::string(file_name) + " as of " + std::string(today);
  // The page number stands from column 55 (at least one blank after a long
  // name).
  if (out.size() < 54)
    out.append(54 - out.size(), ' ');
  else
    out += " ";
  out += "Page:" + num_print(page_number);
  return out;
}

}  // namespace gnx::datefmt
