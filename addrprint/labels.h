// The address label and the bounded number lists of the Address Print
// program: pure functions over records, apart from the screen dialogue.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbfiles/records.h"

namespace gnx::addrprint {

// The widest start column of a label line.
inline constexpr int kMaxStartColumn = 45;

// The lines of one label, each to be written followed by a line end: an
// empty line, the four address lines moved to `start_column` (blanks in
// front, the line itself in full, trailing blanks kept), an empty line.
std::vector<std::string> label_lines(const AddressRecord& address, int start_column);

// Whether the label of `address` is left out of the run of main-menu choice
// `choice`: only choices 3 and 6 leave out addresses flagged "N" here (the
// array print loop leaves them out itself).
bool label_left_out(const AddressRecord& address, int choice);

// The test label: every address line 30 dots.
AddressRecord test_label_address();

// A list of pedigree record numbers with a fixed room; adding past the room
// is refused and remembered, so nothing is ever written outside it.
class NumberList {
 public:
  explicit NumberList(std::size_t room) : room_(room) { items_.reserve(room < 64 ? room : 64); }
  // Appends `n`; false (and `overflowed` set) when the list is full.
  bool add(int16_t n);
  void clear() {
    items_.clear();
    overflowed_ = false;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  std::size_t room() const { return room_; }
  bool full() const { return items_.size() >= room_; }
  bool overflowed() const { return overflowed_; }
  // Position k, 1-based (std::out_of_range outside 1..size()).
  int16_t at(std::size_t k) const { return items_.at(k - 1); }
  const std::vector<int16_t>& items() const { return items_; }
  // Replaces the contents by up to `room` numbers of `numbers`.
  void assign(const std::vector<int16_t>& numbers);

 private:
  std::size_t room_;
  std::vector<int16_t> items_;
  bool overflowed_ = false;
};

}  // namespace gnx::addrprint
