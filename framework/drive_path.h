// The check of a typed drive and path ("B:\FAMILY\", "X" for the default
// drive), shared by the programs that ask where a database lies.
#pragma once
#include <string>
#include <string_view>

namespace gnx {

struct DrivePathCheck {
  // kBeep: refused with a beep alone; kMessage: refused with `message`.
  enum Verdict { kAccepted, kBeep, kMessage } verdict = kBeep;
  std::string message;
  std::string drive;  // kAccepted: "B:", or "" for the default drive
  std::string path;   // kAccepted: "\FAMILY\", "\" or ""
  bool accepted() const { return verdict == kAccepted; }
};

// "X..." (anything after the X ignored) is the default drive. Otherwise a
// drive letter "A" to "G", a colon, and optionally a path that starts and
// ends with a backslash. Every folder name between the backslashes must be a
// DOS name ("." and ".." are not), so a typed path never leads out of the
// drive's folder; a folder name that is not is refused with
// `folder_message`, which each program words in its own way. Empty input and
// a first character other than "X" or "A" to "G" are refused with a beep.
DrivePathCheck check_drive_path(std::string_view typed, std::string_view folder_message);

}  // namespace gnx
