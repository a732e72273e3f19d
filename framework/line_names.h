// The names of the program information lines (PROGINFO.GNX) that the
// programs interpret, for program_lines[...] and pl(...), and the place of a
// database info line (dbfiles' InfoLine) in a 1-based line vector.
#pragma once
#include <cstddef>

#include "dbfiles/info_file.h"

namespace gnx {

// The numbers of the program information lines the modules interpret, for
// program_lines[...] and pl(...).
namespace proginfo {
inline constexpr int db_name = 1;
inline constexpr int db_drive = 2;
inline constexpr int colour_fg = 3;
inline constexpr int colour_bg = 4;
inline constexpr int colour_border = 5;
inline constexpr int disk2_prefix = 6;
inline constexpr int printer_number = 9;
inline constexpr int printer1_compressed = 10;
inline constexpr int printer2_compressed = 11;
inline constexpr int date_format = 13;  // the default when the info file sets none
inline constexpr int lds_option = 14;   // the default when the info file sets none
inline constexpr int printer1_no_compressed_mode3 = 18;
inline constexpr int printer2_no_compressed_mode3 = 19;
inline constexpr int txt_inactive_option = 20;
inline constexpr int pause_seconds = 34;
inline constexpr int ds_person_records = 35;
inline constexpr int ds_address_records = 36;
inline constexpr int ds_child_records = 37;
inline constexpr int add_at_a_time = 40;
inline constexpr int module_disk = 41;  // 41 to 53, one per module code
inline constexpr int module_disk_last = 53;
inline constexpr int prompt_disk2 = 55;
inline constexpr int file_option = 60;  // the default when the info file sets none
inline constexpr int key_texts = 61;    // 61 to 69: F1 to F9
inline constexpr int cursor_char = 71;
inline constexpr int blink_delay = 72;
inline constexpr int printer1_mode_names = 73;  // 73 and 74
inline constexpr int printer2_mode_names = 75;  // 75 and 76
inline constexpr int text_name = 78;
inline constexpr int text_drive = 79;
inline constexpr int ask_text_name = 80;
inline constexpr int db_path = 82;
inline constexpr int text_path = 83;
inline constexpr int ask_text_path = 85;
inline constexpr int blank_lines_option = 86;
inline constexpr int ap_save_record_list = 99;
inline constexpr int menu_stamp = 100;
}  // namespace proginfo

// An info line's place in a 1-based line vector (info_lines[info_index(...)]).
constexpr size_t info_index(InfoLine n) { return static_cast<size_t>(n); }

}  // namespace gnx
