/*
 * Packs the digits of a date into one number that sorts in date order, so stamps compare as plain
 * integers.
 */
#include "framework/stamp.h"

#include <cstdlib>

namespace gnx {

long menu_stamp(std::string_view today) {
  if (today.size() < 10) return 0;
  auto num = [&](size_t pos, size_t len) {
    return std::strtol(std::string(today.substr(pos, len)).c_str(), nullptr, 10);
  };
  // "07-23-1988" gives 1988 * 10000 + 7 * 100 + 23 = 19880723.
  return num(6, 4) * 10000 + num(0, 2) * 100 + num(3, 2);
}

std::string menu_stamp_text(std::string_view today) { return std::to_string(menu_stamp(today)); }

}  // namespace gnx
