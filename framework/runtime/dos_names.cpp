/*
 * Checks and upper-cases DOS names purely as text, byte by byte.
 */
#include "framework/runtime/dos_names.h"

#include <cctype>

namespace gnx {

bool valid_dos_component(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  static const std::string_view refused = "\"*+,/:;<=>?[\\]| ";
  size_t dot = part.find('.');
  std::string_view base = part.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // The split is at the first dot, so "A.B.C" has the extension "B.C", which passes the length
  // test and is refused here.
  if (ext.find('.') != std::string_view::npos) return false;
  // A name that ends in its dot, such as "NOTES.", is refused too.
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : part) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '.') continue;
    if (u < 32 || u == 127 || refused.find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string dos_upper(std::string_view name) {
  std::string r(name);
  // The cast matters: toupper is undefined for negative values, which bytes above 127 can be as
  // plain char.
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace gnx
