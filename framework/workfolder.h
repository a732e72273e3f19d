// The working folder ("program disk") the programs run in.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace gnx {

// The 120 lines of a fresh program information file; line 100 holds the stamp
// of `today` ("MM-DD-YYYY").
std::vector<std::string> default_program_lines(const std::string& today);
// The 60 lines of the info file of an empty database.
std::vector<std::string> empty_info_lines(const std::string& today, const std::string& now);
// The 11 lines of a printer code file for a common dot-matrix printer.
std::vector<std::string> default_printer_codes();
std::string default_devices_text();

// Makes a working folder: PROGINFO.GNX, DISK1.GNX, PTRCODE1.GNX, PTRCODE2.GNX,
// DEVICES.GNX, folders A and B, and FAMILY.DBI. Creates `dir` if needed and
// never overwrites a file that is there. Returns the names it wrote. Works on
// host paths (the folder has no DEVICES.GNX yet); failures raise the
// run-time's error numbers.
std::vector<std::string> make_working_folder(const std::filesystem::path& dir, const std::string& today,
                                             const std::string& now);

// Writes a text file with CR LF line ends unless it exists; true if written.
// A failed write leaves no file.
bool write_new_text_file(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace gnx
