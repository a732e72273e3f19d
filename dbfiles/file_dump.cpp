/*
 * Turns the bytes of a file into readable text, with one output line for a field, a list entry or
 * a text line. dump_bytes writes a heading and passes the bytes on by kind: fixed-length records
 * go to dump_records with the layout of their type, record lists to dump_record_list and the rest
 * to dump_lines. The caller supplies the kind, which dump_kind_for or dump_kind_named can provide.
 * `only` limits the items shown, while the totals still cover the whole file.
 */
#include "dbfiles/file_dump.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "dbfiles/fields.h"
#include "dbfiles/record_list.h"
#include "dbfiles/records.h"
#include "dbfiles/text_record.h"

namespace gnx {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Never cuts: a text longer than the width pushes the columns after it to the right.
std::string pad(std::string s, std::size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

std::string field_value(const FieldInfo& f, std::string_view rec) {
  switch (f.kind) {
    case FieldKind::byte:
    case FieldKind::text:
      return quoted(rec.substr(f.offset, f.width));
    case FieldKind::number:
      return std::to_string(get_int16(rec, f.offset));
    case FieldKind::numbers: {
      std::string out;
      // Entries are numbered from 1, so a field of width 4 holding 5 and 0 shows as "1:5 2:0".
      for (std::size_t k = 0; k < f.width / 2; ++k) {
        if (k) out += ' ';
        out += std::to_string(k + 1) + ":" + std::to_string(get_int16(rec, f.offset + 2 * k));
      }
      return out;
    }
  }
  return {};
}

std::string dump_records(std::string_view bytes, std::size_t length, const std::vector<FieldInfo>& layout,
                         std::optional<long> only) {
  std::string out;
  const long whole = static_cast<long>(bytes.size() / length);
  const std::size_t rest = bytes.size() % length;
  out += std::to_string(whole) + " records of " + std::to_string(length) + " bytes";
  if (rest) out += " and a partial record of " + std::to_string(rest) + " bytes";
  out += "\n";
  // A partial tail is shown as one more record: 250 bytes at length 100 give whole 2, rest 50 and
  // last 3.
  const long last = whole + (rest ? 1 : 0);
  for (long n = 1; n <= last; ++n) {
    if (only && n != *only) continue;
    std::string_view rec = bytes.substr(static_cast<std::size_t>(n - 1) * length);
    std::string full(rec.substr(0, length));
    const bool partial = full.size() < length;
    // Zeros fill up a partial record so that every field of the layout can be cut from it; substr
    // throws for an offset beyond the end.
    full.resize(length, '\0');
    out += "record " + std::to_string(n);
    if (partial) out += " (partial: " + std::to_string(rec.size()) + " bytes, the rest shown as 0)";
    if (full[0] == '\0') out += " (empty: first byte 0)";
    out += "\n";
    for (const FieldInfo& f : layout) {
      out += "  " + pad(std::string(f.name), 17) + " " + pad(std::to_string(f.offset), 4) + " " +
             pad(std::to_string(f.width), 3) + " " + field_value(f, full) + "\n";
    }
  }
  if (only && (*only < 1 || *only > last)) out += "no record " + std::to_string(*only) + "\n";
  return out;
}

std::string dump_record_list(std::string_view bytes, std::optional<long> only) {
  const std::vector<int16_t> taken = decode_record_list(bytes);
  // An odd last byte counts as an entry: 5 bytes make 3 entries, the last one read with a high
  // byte of 0.
  std::string out = std::to_string((bytes.size() + 1) / 2) + " entries in the file; a load takes " +
                    std::to_string(taken.size()) + "\n";
  for (std::size_t i = 0; i * 2 < bytes.size(); ++i) {
    if (only && static_cast<long>(i + 1) != *only) continue;
    out += "entry " + std::to_string(i + 1) + ": " + std::to_string(get_int16(bytes, 2 * i));
    // Marks the first entry that decode_record_list left out; the entries after it are still
    // listed. A list taken up to kRecordListMaxEntries gets no mark.
    if (i == taken.size() && i < kRecordListMaxEntries) out += "  (a load ends here)";
    out += "\n";
  }
  return out;
}

// CR, LF and the pair CR LF each end one line. A last line without an end counts only when it
// holds a byte, so "A" with or without a final LF is one line.
std::string dump_lines(std::string_view bytes, std::optional<long> only) {
  std::vector<std::string> lines;
  std::string cur;
  bool any = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    any = true;
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      any = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (any) lines.push_back(cur);
  std::string out = std::to_string(lines.size()) + " lines\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (only && static_cast<long>(i + 1) != *only) continue;
    std::string num = std::to_string(i + 1);
    if (num.size() < 4) num.insert(0, 4 - num.size(), ' ');
    out += "line " + num + ": " + quoted(lines[i]) + "\n";
  }
  return out;
}

}  // namespace

DumpKind dump_kind_for(std::string_view file_name) {
  const std::string n = upper(file_name);
  // The size test comes first because a name under four characters would make the start position
  // wrap around; such a name ends up as lines.
  auto ends = [&](const char* ext) { return n.size() >= 4 && n.compare(n.size() - 4, 4, ext) == 0; };
  if (ends(".PED")) return DumpKind::pedigree;
  if (ends(".GRP")) return DumpKind::group;
  if (ends(".ADR")) return DumpKind::address;
  if (ends(".TXT")) return DumpKind::text;
  if (ends(".ARR")) return DumpKind::record_list;
  return DumpKind::lines;
}

std::optional<DumpKind> dump_kind_named(std::string_view name) {
  if (name == "ped") return DumpKind::pedigree;
  if (name == "grp") return DumpKind::group;
  if (name == "adr") return DumpKind::address;
  if (name == "txt") return DumpKind::text;
  if (name == "arr") return DumpKind::record_list;
  if (name == "lines") return DumpKind::lines;
  return std::nullopt;
}

std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    // Where char is signed, a byte above 127 would be negative and print as more than two hex
    // digits without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c > 126 || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string dump_bytes(std::string_view name, std::string_view bytes, DumpKind kind, std::optional<long> only) {
  // Indexed by the enum value, so the order must follow that of DumpKind.
  static const char* const kinds[] = {"pedigree file", "group file",       "address file",
                                      "text file",     "record list file", "line file"};
  std::string out =
      std::string(name) + ": " + kinds[static_cast<int>(kind)] + ", " + std::to_string(bytes.size()) + " bytes\n";
  switch (kind) {
    case DumpKind::pedigree:
      return out + dump_records(bytes, PedigreeRecord::kLength, PedigreeRecord::layout(), only);
    case DumpKind::group:
      return out + dump_records(bytes, GroupRecord::kLength, GroupRecord::layout(), only);
    case DumpKind::address:
      return out + dump_records(bytes, AddressRecord::kLength, AddressRecord::layout(), only);
    case DumpKind::text:
      return out + dump_records(bytes, TextRecord::kLength, TextRecord::layout(), only);
    case DumpKind::record_list:
      return out + dump_record_list(bytes, only);
    case DumpKind::lines:
      return out + dump_lines(bytes, only);
  }
  return out;
}

}  // namespace gnx
