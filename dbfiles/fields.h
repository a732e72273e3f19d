// Field encoding shared by every fixed-length record of the database and text
// files: texts left-aligned and blank-padded to their width, record numbers as
// 16-bit little-endian two's-complement integers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gnx {

// The text as stored in a field of `width` bytes: left-aligned, filled with
// blanks, a longer text cut at the width.
std::string fit(std::string_view text, std::size_t width);

// The 16-bit number at `offset`; bytes beyond the end of `bytes` read as 0.
int16_t get_int16(std::string_view bytes, std::size_t offset);
// Stores `value` at `offset` (the buffer must be long enough).
void put_int16(std::string& bytes, std::size_t offset, int16_t value);
// The two bytes of `value`, low byte first.
std::string int16_bytes(int16_t value);

// How a field is held: one raw byte (`record_id`), a text, a 16-bit number, or
// a run of 16-bit numbers (`group_links`).
enum class FieldKind { byte, text, number, numbers };

// One field of a record layout, for tools that show records field by field.
struct FieldInfo {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
};

// Byte offset of record n (from 1) in a file of `record_length`-byte records.
constexpr uint64_t record_offset(int n, std::size_t record_length) {
  return static_cast<uint64_t>(n - 1) * record_length;
}

// Number of records before the first one whose first byte is 0, in the bytes
// of a whole file; a record past the end reads as zeros, so the count also
// stops at the end of the file. A last, partial record counts when its first
// byte is not 0.
int count_leading_records(std::string_view file_bytes, std::size_t record_length);

}  // namespace gnx
