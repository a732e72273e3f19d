// The 501-byte record of a text file (".TXT"): eight 60-character lines, the
// paragraph number and the links that give the reading order.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/fields.h"

namespace gnx {

inline constexpr std::size_t kTextRecordLength = 501;
inline constexpr int kTextLineCount = 8;
inline constexpr std::size_t kTextLineWidth = 60;
inline constexpr std::string_view kTextFiller = "filler";
// A line that was never typed: dots with a blank after the 8th, 18th, 28th,
// 38th and 48th character.
inline constexpr std::string_view kRulerLine = "........ ......... ......... ......... ......... ...........";
// Edit flags of a record appended empty, and of a record whose contents were emptied.
inline constexpr std::string_view kAppendedFlags = "I...";
inline constexpr std::string_view kEmptiedFlags = "D...";

struct TextRecord {
  char record_id = '\0';                              //   0  "T"
  std::string edit_flags;                             //   1  4
  int16_t record_number = 0;                          //   5
  std::array<std::string, kTextLineCount> text_line;  //   7 + 60 * (k - 1), 60 each
  int16_t paragraph_number = 0;                       // 487
  int16_t previous_record = 0;                        // 489
  int16_t following_record = 0;                       // 491
  int16_t pedigree_ref = 0;                           // 493
  std::string filler;                                 // 495  6

  static constexpr std::size_t kLength = kTextRecordLength;
  static constexpr std::size_t kFirstLineOffset = 7;
  static constexpr std::size_t kParagraphOffset = 487;
  static constexpr std::size_t kPreviousOffset = 489;
  static constexpr std::size_t kFollowingOffset = 491;
  static constexpr std::size_t kPedigreeRefOffset = 493;
  static constexpr std::size_t kFillerOffset = 495;

  // All zero bytes: the record read past the end of a file.
  TextRecord();
  // The first 501 bytes; shorter input is filled up with zero bytes.
  static TextRecord from_bytes(std::string_view bytes);
  std::string to_bytes() const;  // exactly 501 bytes
  bool is_empty() const { return record_id == '\0'; }

  // The record as appended empty ("I...") or as emptied ("D..."): "T", the
  // flags, `number`, eight ruler lines, the four numbers 0, "filler".
  static TextRecord appended(int16_t number);
  static TextRecord emptied(int16_t number);

  // Text line k, 1 to 8 (std::out_of_range otherwise).
  const std::string& line(int k) const;
  // Stores `text` as line k, cut or blank-filled to 60 characters.
  void set_line(int k, std::string_view text);

  // The status letter: the first character of `edit_flags`.
  char status() const { return edit_flags.empty() ? '\0' : edit_flags[0]; }
  bool is_active() const { return status() == 'A'; }
  bool is_inactive() const { return status() == 'I' || status() == 'D'; }

  static std::vector<FieldInfo> layout();

  bool operator==(const TextRecord&) const = default;
};

// The month code of the edit flags: "1" to "9" for January to September, "O",
// "N", "D" for October to December.
char month_code(int month);
// The edit flags of a record saved on `today` ("MM-DD-YYYY"): "A", the month
// code and the last two digits of the year, for example "A788" on 07-23-1988.
std::string saved_edit_flags(std::string_view today);

// Lines of a record as the printing programs see them.
// Only blanks (also the empty text): an empty line, not printed.
bool is_blank_line(std::string_view line);
// "[eject]" at the start, or "e " : a new page before the record.
bool is_eject_line(std::string_view line);
// "[skip]" at the start, or "s ": printed as an empty line.
bool is_skip_line(std::string_view line);
bool is_ruler_line(std::string_view line);
// The long forms the editor writes: the directive followed by blanks to 60.
std::string eject_directive_line();
std::string skip_directive_line();

// The record read after record `current` in reading order: `following_record`
// when above 0, the next record when 0, the same record again when negative
// (the reader's read limit ends such a loop).
int next_text_record(int current, int16_t following_record);

}  // namespace gnx
