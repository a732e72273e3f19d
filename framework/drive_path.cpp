/*
 * Tests a typed drive and path from left to right and returns at the first fault, so each test can
 * index characters the earlier ones have shown to exist.
 */
#include "framework/drive_path.h"

#include "framework/runtime/dos_names.h"

namespace gnx {

DrivePathCheck check_drive_path(std::string_view typed, std::string_view folder_message) {
  DrivePathCheck c;
  if (typed.empty()) return c;
  const char first = typed[0];
  if (first == 'X') {
    c.verdict = DrivePathCheck::kAccepted;
    return c;
  }
  // Case matters here: "b:" is above 'G' and leaves with the default kBeep verdict.
  if (first < 'A' || first > 'G') return c;
  auto refuse = [&](std::string_view text) {
    c.verdict = DrivePathCheck::kMessage;
    c.message = std::string(text);
    return c;
  };
  if (typed.size() < 2) return refuse("Do not forget the `:' after the drive letter ");
  if (typed[1] != ':') return refuse("The second character must be a colon `:' ");
  if (typed.size() >= 3 && typed[2] != '\\') return refuse("The third character must be a backslash `\\' ");
  if (typed.size() >= 3 && typed.back() != '\\') return refuse("The last character must be a backslash `\\' ");
  if (typed.size() > 3) {
    // Drops the drive, colon and first backslash, and the closing one: "B:\FAMILY\" has 10
    // characters, so 6 are taken from index 3, giving "FAMILY". The size test above keeps the
    // subtraction from wrapping.
    const std::string_view inner = typed.substr(3, typed.size() - 4);
    std::size_t at = 0;
    for (;;) {
      const std::size_t end = inner.find('\\', at);
      const std::string_view part = inner.substr(at, end == std::string_view::npos ? inner.npos : end - at);
      if (!valid_dos_component(part)) return refuse(folder_message);
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
  }
  c.verdict = DrivePathCheck::kAccepted;
  c.drive = std::string(typed.substr(0, 2));
  c.path = std::string(typed.substr(2));
  return c;
}

}  // namespace gnx
