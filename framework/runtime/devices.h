// DEVICES.GNX: the drive letters and printers of a working folder.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gnx {

namespace fs = std::filesystem;

// DEVICES.GNX: drive letters to folders, printers to files or commands.
// A printer of the plain form gets the program's bytes as they are (code
// page 437 and the printer codes); one of the text form ("LPT1: text ...")
// is a printer of today that takes UTF-8 text: no printer codes, a page
// eject is a form feed, every character converted to UTF-8.
struct PrinterTarget {
  enum Kind { kFile, kCommand } kind = kFile;
  fs::path file;                  // kFile: appended to
  std::vector<std::string> argv;  // kCommand: started without a shell
  bool text = false;              // the text form
  std::string name;               // the file or command as written there
};

class DeviceMap {
 public:
  // Reads DEVICES.GNX from the working folder (absent: defaults only).
  static DeviceMap load(const fs::path& workdir);
  static DeviceMap parse(std::string_view text, const fs::path& workdir);

  // Folder of a drive letter ('A'..'Z'), or nothing when not mapped.
  std::optional<fs::path> drive(char letter) const;
  PrinterTarget printer(int n) const;  // 1 or 2
  const fs::path& workdir() const { return workdir_; }
  void set_drive(char letter, fs::path folder) { drives_[letter] = std::move(folder); }
  void set_printer(int n, PrinterTarget t) { printers_[n] = std::move(t); }

 private:
  fs::path workdir_;
  std::map<char, fs::path> drives_;
  std::map<int, PrinterTarget> printers_;
};

}  // namespace gnx
