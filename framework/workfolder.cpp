#include "framework/workfolder.h"

#include "framework/runtime/host_files.h"
#include "framework/stamp.h"

namespace gnx {

namespace fs = std::filesystem;

std::vector<std::string> default_program_lines(const std::string& today) {
  std::vector<std::string> l(121);  // 1-based
  l[1] = "FAMILY";
  l[3] = "7";
  l[4] = "1";
  l[5] = "1";
  l[6] = "B:";
  l[9] = "1";
  l[10] = l[11] = "NOR";
  l[13] = "1";
  l[14] = "NO";
  l[18] = l[19] = "Y";
  l[20] = "4";
  l[34] = "2";
  l[35] = "73";
  l[36] = "25";
  l[37] = "11";
  l[40] = " 1";
  for (int i = 41; i <= 53; ++i) l[i] = "1";
  l[55] = "N";
  l[60] = "1";
  const char* texts[] = {"Born ", "Died ", "Married ", "Buried ", "Baptized ", "Census ", "Residence ",
                         "Occupation ", "Source: "};
  for (int i = 0; i < 9; ++i) l[61 + i] = texts[i];
  l[71] = "95";
  l[72] = "5000";
  l[73] = l[75] = "Emphasized";
  l[74] = l[76] = "Double Strike";
  l[78] = "FAMILY";
  l[80] = "Y";
  l[85] = l[86] = "N";
  l[99] = "?";
  l[100] = menu_stamp_text(today);
  return {l.begin() + 1, l.end()};
}

std::vector<std::string> empty_info_lines(const std::string& today, const std::string& now) {
  std::vector<std::string> l(61);
  l[1] = "1";
  l[2] = "N";
  l[3] = "7";
  l[4] = "1";
  l[5] = "1";
  l[6] = "N";
  l[7] = "NO";
  l[8] = "N";
  l[10] = "Y";
  l[11] = "U";
  l[12] = "1";
  l[13] = "N";
  l[16] = today;
  l[17] = now;
  l[18] = l[19] = l[20] = " 0";
  l[41] = "B";
  l[42] = "B";
  return {l.begin() + 1, l.end()};
}

std::vector<std::string> default_printer_codes() {
  return {
      "\x0c",      // page eject: form feed
      "\x0f",      // compressed on
      "\x12",      // compressed off
      "\x1b" "CX", // 88 lines per page
      "\x1b" "CB", // 66 lines per page
      "\x1bG",     // double strike on
      "\x1bH",     // double strike off
      "\x1b" "E",  // emphasized on
      "\x1b" "F",  // emphasized off
      "\x1b@",     // reset
      "",
  };
}

std::string default_devices_text() {
  return "# Drives and printers of this working folder.\r\n"
         "# A drive letter names a folder, relative to this folder or absolute.\r\n"
         "A: A\r\n"
         "B: B\r\n"
         "# A printer appends to a file, or hands its output to a command:\r\n"
         "#   LPT2: command lp -d laser\r\n"
         "LPT1: file LPT1.PRN\r\n"
         "LPT2: file LPT2.PRN\r\n";
}

bool write_new_text_file(const fs::path& path, const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\r\n";
  return write_new_host_file(path, out);
}

std::vector<std::string> make_working_folder(const fs::path& dir, const std::string& today, const std::string& now) {
  make_host_folder(dir);
  std::vector<std::string> written;
  auto put = [&](const char* name, const std::vector<std::string>& lines) {
    if (write_new_text_file(dir / name, lines)) written.push_back(name);
  };
  put("PROGINFO.GNX", default_program_lines(today));
  put("DISK1.GNX", {"GNX program disk #1"});
  put("PTRCODE1.GNX", default_printer_codes());
  put("PTRCODE2.GNX", default_printer_codes());
  {
    // DEVICES.GNX holds its own line ends.
    std::string text = default_devices_text();
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t e = text.find("\r\n", pos);
      lines.push_back(text.substr(pos, e - pos));
      pos = e + 2;
    }
    put("DEVICES.GNX", lines);
  }
  make_host_folder(dir / "A");
  make_host_folder(dir / "B");
  put("FAMILY.DBI", empty_info_lines(today, now));
  return written;
}

}  // namespace gnx
