/*
 * Lays out address labels and fills number lists that refuse entries beyond their room.
 */
#include "addrprint/labels.h"

#include <algorithm>

namespace gnx::addrprint {

std::vector<std::string> label_lines(const AddressRecord& address, int start_column) {
  // Column 1 gives no blanks and column 5 gives four; the max keeps a start column of 0 or less
  // from becoming a huge unsigned count.
  const std::string indent(static_cast<std::size_t>(std::max(start_column, 1) - 1), ' ');
  return {"",
          indent + address.address_line_1,
          indent + address.address_line_2,
          indent + address.address_line_3,
          indent + address.address_line_4,
          ""};
}

bool label_left_out(const AddressRecord& address, int choice) {
  return (choice == 3 || choice == 6) && address.excluded_from_runs();
}

AddressRecord test_label_address() {
  AddressRecord a;
  a.record_id = 'A';
  for (auto f : {&AddressRecord::address_line_1, &AddressRecord::address_line_2, &AddressRecord::address_line_3,
                 &AddressRecord::address_line_4})
    a.fill(f, '.');
  return a;
}

bool NumberList::add(int16_t n) {
  if (items_.size() >= room_) {
    overflowed_ = true;
    return false;
  }
  items_.push_back(n);
  return true;
}

void NumberList::assign(const std::vector<int16_t>& numbers) {
  clear();
  // With a room of 3 and five numbers, the first three are kept, the fourth add fails and sets
  // overflowed_, and the fifth is not tried.
  for (int16_t n : numbers)
    if (!add(n)) break;
}

}  // namespace gnx::addrprint
