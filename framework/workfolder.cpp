/*
 * Builds the starting contents of a working folder and writes them to disk. The functions for the
 * default texts only return lines; make_working_folder creates the folder and hands each list to
 * write_new_text_file, which adds the line ends. A second run over a partly filled folder
 * therefore supplies just the files that are absent. Names have to agree across the texts: the
 * database name FAMILY in the program lines is the FAMILY.DBI written here, and folders A and B
 * are the ones the devices text gives to the drives.
 */
#include "framework/workfolder.h"

#include "framework/line_names.h"
#include "framework/runtime/host_files.h"
#include "framework/stamp.h"

namespace gnx {

namespace fs = std::filesystem;

// The vector gets one extra element so that the proginfo constants can serve as line numbers;
// index 0 is cut off on return, leaving 120 lines. Lines not set here stay empty but must still be
// returned, since a line is known by its position alone.
std::vector<std::string> default_program_lines(const std::string& today) {
  std::vector<std::string> l(121);  // 1-based
  l[proginfo::db_name] = "FAMILY";
  l[proginfo::colour_fg] = "7";
  l[proginfo::colour_bg] = "1";
  l[proginfo::colour_border] = "1";
  l[proginfo::disk2_prefix] = "B:";
  l[proginfo::printer_number] = "1";
  l[proginfo::printer1_compressed] = l[proginfo::printer2_compressed] = "NOR";
  l[proginfo::date_format] = "1";
  l[proginfo::lds_option] = "NO";
  l[proginfo::printer1_no_compressed_mode3] = l[proginfo::printer2_no_compressed_mode3] = "Y";
  l[proginfo::txt_inactive_option] = "4";
  l[proginfo::pause_seconds] = "2";
  l[proginfo::ds_person_records] = "73";
  l[proginfo::ds_address_records] = "25";
  l[proginfo::ds_child_records] = "11";
  l[proginfo::add_at_a_time] = " 1";
  for (int i = proginfo::module_disk; i <= proginfo::module_disk_last; ++i) l[i] = "1";
  l[proginfo::prompt_disk2] = "N";
  l[proginfo::file_option] = "1";
  const char* texts[] = {"Born ",   "Died ",      "Married ",    "Buried ", "Baptized ",
                         "Census ", "Residence ", "Occupation ", "Source: "};
  // Nine lines in a row from key_texts on; each text carries its own trailing blank.
  for (int i = 0; i < 9; ++i) l[proginfo::key_texts + i] = texts[i];
  l[proginfo::cursor_char] = "95";
  l[proginfo::blink_delay] = "5000";
  l[proginfo::printer1_mode_names] = l[proginfo::printer2_mode_names] = "Emphasized";
  l[proginfo::printer1_mode_names + 1] = l[proginfo::printer2_mode_names + 1] = "Double Strike";
  l[proginfo::text_name] = "FAMILY";
  l[proginfo::ask_text_name] = "Y";
  l[proginfo::ask_text_path] = l[proginfo::blank_lines_option] = "N";
  l[proginfo::ap_save_record_list] = "?";
  l[proginfo::menu_stamp] = menu_stamp_text(today);
  return {l.begin() + 1, l.end()};
}

std::vector<std::string> empty_info_lines(const std::string& today, const std::string& now) {
  // Index 0 is padding here too: 61 elements give 60 lines.
  std::vector<std::string> l(61);
  l[info_index(InfoLine::info_date_format)] = "1";
  l[info_index(InfoLine::info_date_format_set)] = "N";
  l[info_index(InfoLine::info_colour_fg)] = "7";
  l[info_index(InfoLine::info_colour_bg)] = "1";
  l[info_index(InfoLine::info_colour_border)] = "1";
  l[info_index(InfoLine::info_colours_set)] = "N";
  l[info_index(InfoLine::info_lds_option)] = "NO";
  l[info_index(InfoLine::info_lds_option_set)] = "N";
  l[info_index(InfoLine::info_address_flag)] = "Y";
  l[info_index(InfoLine::info_default_sex)] = "U";
  l[info_index(InfoLine::info_file_option)] = "1";
  l[info_index(InfoLine::info_file_option_set)] = "N";
  l[info_index(InfoLine::info_update_date)] = today;
  l[info_index(InfoLine::info_update_time)] = now;
  l[info_index(InfoLine::person_count)] = l[info_index(InfoLine::group_count)] =
      l[info_index(InfoLine::address_count)] = " 0";
  l[info_index(InfoLine::info_fill_style)] = "B";
  l[info_index(InfoLine::info_date_fill_style)] = "B";
  return {l.begin() + 1, l.end()};
}

std::vector<std::string> default_printer_codes() {
  // The escape byte stands in a literal of its own wherever the next letter is a hex digit,
  // because \x1bC would be read as one long escape. After ESC C the line count is sent as a
  // character, X being 88 and B 66. The empty last string keeps the list at 11 lines.
  return {
      "\x0c",  // page eject: form feed
      "\x0f",  // compressed on
      "\x12",  // compressed off
      "\x1b"
      "CX",  // 88 lines per page
      "\x1b"
      "CB",     // 66 lines per page
      "\x1bG",  // double strike on
      "\x1bH",  // double strike off
      "\x1b"
      "E",  // emphasized on
      "\x1b"
      "F",      // emphasized off
      "\x1b@",  // reset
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
         "# \"text\" before file or command: UTF-8 text, no printer codes (a\r\n"
         "# printer of today); without it the bytes go as they are (code page\r\n"
         "# 437 and the codes of PTRCODE1.GNX and PTRCODE2.GNX).\r\n"
         "LPT1: text file LPT1.PRN\r\n"
         "LPT2: text file LPT2.PRN\r\n";
}

bool write_new_text_file(const fs::path& path, const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\r\n";
  return write_new_host_file(path, out);
}

std::vector<std::string> make_working_folder(const fs::path& dir, const std::string& today, const std::string& now) {
  make_host_folder(dir);
  std::vector<std::string> written;
  // Only files that were really created get into the result.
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
      // The text has to end in CR LF: with no match, e + 2 would wrap round to 1 and the loop
      // would start over.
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
