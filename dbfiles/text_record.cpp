/*
 * Converts text-file records between their 501-byte disk form and TextRecord, and interprets their
 * line texts, edit flags and links. from_bytes and to_bytes work through the same fixed offsets,
 * and layout describes them again as a table, so a change to a field has to be made in all three.
 * Lines are numbered from 1 for callers but stored from 0; line and set_line check the number,
 * while the internal loops index directly.
 */
#include "dbfiles/text_record.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gnx {

namespace {

std::size_t line_offset(int k) {
  return TextRecord::kFirstLineOffset + kTextLineWidth * static_cast<std::size_t>(k - 1);
}

std::size_t line_index(int k) {
  if (k < 1 || k > kTextLineCount) throw std::out_of_range("no text line " + std::to_string(k));
  return static_cast<std::size_t>(k - 1);
}

TextRecord fresh(int16_t number, std::string_view flags) {
  // The four numbers keep the 0 of their member initializers; the constructor's zero-byte texts
  // are all replaced below.
  TextRecord r;
  r.record_id = 'T';
  r.edit_flags = std::string(flags);
  r.record_number = number;
  for (std::string& l : r.text_line) l = std::string(kRulerLine);
  r.filler = std::string(kTextFiller);
  return r;
}

}  // namespace

TextRecord::TextRecord() : edit_flags(4, '\0'), filler(6, '\0') {
  for (std::string& l : text_line) l = std::string(kTextLineWidth, '\0');
}

TextRecord TextRecord::from_bytes(std::string_view bytes) {
  std::string full(bytes.substr(0, kLength));
  // Filling up first keeps every fixed offset below in range, so short or empty input cannot make
  // substr throw.
  full.resize(kLength, '\0');
  TextRecord r;
  r.record_id = full[0];
  r.edit_flags = full.substr(1, 4);
  r.record_number = get_int16(full, 5);
  for (int k = 1; k <= kTextLineCount; ++k) r.text_line[k - 1] = full.substr(line_offset(k), kTextLineWidth);
  r.paragraph_number = get_int16(full, kParagraphOffset);
  r.previous_record = get_int16(full, kPreviousOffset);
  r.following_record = get_int16(full, kFollowingOffset);
  r.pedigree_ref = get_int16(full, kPedigreeRefOffset);
  r.filler = full.substr(kFillerOffset, 6);
  return r;
}

std::string TextRecord::to_bytes() const {
  std::string out(kLength, '\0');
  // fit() in place: each text cut or padded with blanks to its width.
  auto put = [&](std::size_t at, const std::string& t, std::size_t width) {
    // Zero bytes inside a text are copied as they are and only the missing width becomes blanks,
    // so a default-constructed record is written as 501 zero bytes.
    const std::size_t n = std::min(t.size(), width);
    std::memcpy(out.data() + at, t.data(), n);
    std::memset(out.data() + at + n, ' ', width - n);
  };
  out[0] = record_id;
  put(1, edit_flags, 4);
  put_int16(out, 5, record_number);
  for (int k = 1; k <= kTextLineCount; ++k) put(line_offset(k), text_line[k - 1], kTextLineWidth);
  put_int16(out, kParagraphOffset, paragraph_number);
  put_int16(out, kPreviousOffset, previous_record);
  put_int16(out, kFollowingOffset, following_record);
  put_int16(out, kPedigreeRefOffset, pedigree_ref);
  put(kFillerOffset, filler, 6);
  return out;
}

TextRecord TextRecord::appended(int16_t number) { return fresh(number, kAppendedFlags); }
TextRecord TextRecord::emptied(int16_t number) { return fresh(number, kEmptiedFlags); }

const std::string& TextRecord::line(int k) const { return text_line[line_index(k)]; }
void TextRecord::set_line(int k, std::string_view text) {
  // fit() into the line's own room.
  std::string& l = text_line[line_index(k)];
  l.assign(text.substr(0, kTextLineWidth));
  // At most 60 characters are left by now, so this only ever adds blanks.
  l.resize(kTextLineWidth, ' ');
}

std::vector<FieldInfo> TextRecord::layout() {
  static constexpr std::string_view kLineNames[kTextLineCount] = {"text_line 1", "text_line 2", "text_line 3",
                                                                  "text_line 4", "text_line 5", "text_line 6",
                                                                  "text_line 7", "text_line 8"};
  std::vector<FieldInfo> out = {
      {"record_id", 0, 1, FieldKind::byte},
      {"edit_flags", 1, 4, FieldKind::text},
      {"record_number", 5, 2, FieldKind::number},
  };
  for (int k = 1; k <= kTextLineCount; ++k)
    out.push_back({kLineNames[k - 1], line_offset(k), kTextLineWidth, FieldKind::text});
  out.push_back({"paragraph_number", kParagraphOffset, 2, FieldKind::number});
  out.push_back({"previous_record", kPreviousOffset, 2, FieldKind::number});
  out.push_back({"following_record", kFollowingOffset, 2, FieldKind::number});
  out.push_back({"pedigree_ref", kPedigreeRefOffset, 2, FieldKind::number});
  out.push_back({"filler", kFillerOffset, 6, FieldKind::text});
  return out;
}

char month_code(int month) {
  if (month < 1 || month > 12) throw std::out_of_range("no month " + std::to_string(month));
  static constexpr char kCodes[] = "123456789OND";
  return kCodes[month - 1];
}

std::string saved_edit_flags(std::string_view today) {
  // Ten characters guarantee that d[1] and substr(8, 2) exist even for a short date.
  const std::string d = fit(today, 10);
  char code = d[1];
  // Below October the second digit is already the code. For 10-05-1988, d[1] is '0', so
  // month_code(10) gives 'O' and the flags become "AO88".
  if (d[0] == '1' && d[1] >= '0' && d[1] <= '2') code = month_code(10 + (d[1] - '0'));
  return std::string("A") + code + d.substr(8, 2);
}

bool is_blank_line(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }
// Both forms are case-sensitive prefixes, so a line of text that merely begins with "e " counts
// too.
bool is_eject_line(std::string_view line) { return line.starts_with("[eject]") || line.starts_with("e "); }
bool is_skip_line(std::string_view line) { return line.starts_with("[skip]") || line.starts_with("s "); }
bool is_ruler_line(std::string_view line) { return line == kRulerLine; }
std::string eject_directive_line() { return fit("[eject]", kTextLineWidth); }
std::string skip_directive_line() { return fit("[skip]", kTextLineWidth); }

int next_text_record(int current, int16_t following_record) {
  // From record 5, a link of 9 leads to 9 and a link of 0 to 6. The result is not checked against
  // the size of the file.
  if (following_record > 0) return following_record;
  if (following_record == 0) return current + 1;
  return current;
}

}  // namespace gnx
