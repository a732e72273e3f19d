/*
 * Converts texts and 16-bit numbers to and from the bytes of fixed-length records.
 */
#include "dbfiles/fields.h"

namespace gnx {

std::string fit(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Bytes 39 30 (hex) give 12345 and FF FF gives -1; the unsigned steps keep a byte above 7F from
// spreading its sign.
int16_t get_int16(std::string_view bytes, std::size_t offset) {
  auto byte_at = [&](std::size_t i) -> uint16_t { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
  return static_cast<int16_t>(static_cast<uint16_t>(byte_at(offset) | (byte_at(offset + 1) << 8)));
}

void put_int16(std::string& bytes, std::size_t offset, int16_t value) {
  const auto u = static_cast<uint16_t>(value);
  // at() throws std::out_of_range when the buffer is too short.
  bytes.at(offset) = static_cast<char>(u & 0xFF);
  bytes.at(offset + 1) = static_cast<char>(u >> 8);
}

std::string int16_bytes(int16_t value) {
  std::string out(2, '\0');
  put_int16(out, 0, value);
  return out;
}

int count_leading_records(std::string_view file_bytes, std::size_t record_length) {
  int n = 0;
  // The step, record_length, must be above 0.
  for (std::size_t at = 0; at < file_bytes.size() && file_bytes[at] != '\0'; at += record_length) ++n;
  return n;
}

}  // namespace gnx
