// The record list file (".ARR"): a list of pedigree record numbers passed from
// one module to another, one 2-byte record per entry, with no header or count.
// The list ends at the first entry below 1 or at the end of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gnx {

inline constexpr std::size_t kRecordListEntryLength = 2;
// A loaded list holds at most this many entries.
inline constexpr std::size_t kRecordListMaxEntries = 2000;

// One step of a load: whether `value`, read as entry entries_so_far + 1, is
// taken into the list (false ends the load).
bool record_list_takes(int16_t value, std::size_t entries_so_far);

// The entries of a whole file's bytes, as the load takes them: up to the
// first value below 1, the end of the file, or 2000 entries. A last odd byte
// reads as a record whose second byte is 0.
std::vector<int16_t> decode_record_list(std::string_view file_bytes);

// The numbers a save writes, in order: those above 0.
std::vector<int16_t> record_list_entries(std::span<const int16_t> numbers);
// The bytes of the records a save writes for `numbers` (those above 0).
std::string encode_record_list(std::span<const int16_t> numbers);

// The loaded list: entry k (from 1) is entries[k - 1].
struct RecordList {
  std::vector<int16_t> entries;
  bool loaded = false;

  std::size_t length() const { return entries.size(); }
  // Entry k, 1..length() (std::out_of_range otherwise).
  int16_t entry(std::size_t k) const;
  // Takes the entries of a load: marked as loaded only when there is at least
  // one; with none the list stays as it was.
  void take(std::vector<int16_t> loaded_entries);
};

}  // namespace gnx
