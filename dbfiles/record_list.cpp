/*
 * Converts record lists between file bytes and numbers, and keeps the loaded result: loading stops
 * at the first rejected value, whereas saving skips such values and carries on, so the numbers 5,
 * 0, 7 are saved as 5, 7.
 */
#include "dbfiles/record_list.h"

#include <stdexcept>
#include <utility>

#include "dbfiles/fields.h"

namespace gnx {

bool record_list_takes(int16_t value, std::size_t entries_so_far) {
  // The count excludes this value: at 1999 the 2000th entry is still taken, at 2000 the load ends.
  return value >= 1 && entries_so_far < kRecordListMaxEntries;
}

std::vector<int16_t> decode_record_list(std::string_view file_bytes) {
  std::vector<int16_t> out;
  for (std::size_t at = 0; at < file_bytes.size(); at += kRecordListEntryLength) {
    const int16_t value = get_int16(file_bytes, at);
    if (!record_list_takes(value, out.size())) break;
    out.push_back(value);
  }
  return out;
}

std::vector<int16_t> record_list_entries(std::span<const int16_t> numbers) {
  std::vector<int16_t> out;
  for (int16_t n : numbers)
    if (n > 0) out.push_back(n);
  return out;
}

std::string encode_record_list(std::span<const int16_t> numbers) {
  std::string out;
  for (int16_t n : record_list_entries(numbers)) out += int16_bytes(n);
  return out;
}

int16_t RecordList::entry(std::size_t k) const {
  if (k < 1 || k > entries.size()) throw std::out_of_range("no record list entry " + std::to_string(k));
  return entries[k - 1];
}

void RecordList::take(std::vector<int16_t> loaded_entries) {
  if (loaded_entries.empty()) return;
  entries = std::move(loaded_entries);
  loaded = true;
}

}  // namespace gnx
