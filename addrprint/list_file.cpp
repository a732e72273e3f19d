/*
 * Saves a number list to a random-access file in stages, each later stage continuing from the
 * record count the one before returned.
 */
#include "addrprint/list_file.h"

#include "dbfiles/fields.h"
#include "dbfiles/record_list.h"
#include "framework/numbers.h"

namespace gnx::addrprint {

std::string save_status(int count, int number) {
  constexpr std::size_t kWidth = 11;  // columns 70 to 80
  std::string s = num_print(count) + num_print(number);
  if (s.size() > kWidth) s = num_str(count) + num_str(number);
  // A pair such as " 12345 12345" is 12 characters long; without its leading blank it fills the 11
  // columns exactly.
  if (s.size() > kWidth && s[0] == ' ') s.erase(0, 1);
  s.resize(kWidth, ' ');
  return s;
}

int save_list_stage(Module& m, const std::string& name, const std::vector<int16_t>& numbers, bool first,
                    int written) {
  Runtime& rt = m.rt;
  const int row = rt.cursor_row(), col = rt.cursor_col();
  m.file_table[8] = name;
  m.current_file = 8;
  rt.locate(25, 5);
  rt.print_text("Saving PED numbers in " + name + (first ? "..." : ""));
  rt.close_file(kListFileNo);
  // A first stage ignores the count passed in; deleting the old file keeps the tail of a longer
  // earlier list from staying behind the new records.
  if (first) {
    if (rt.exists(name)) rt.delete_file(name);
    written = 0;
  }
  rt.open_random(name, kListFileNo, static_cast<int>(kRecordListEntryLength));
  for (int16_t n : record_list_entries(numbers)) {
    ++written;
    rt.put_record(kListFileNo, written, int16_bytes(n));
    rt.locate(25, 70);
    rt.print_text(save_status(written, n));
  }
  rt.close_file(kListFileNo);
  rt.locate(row, col);
  return written;
}

}  // namespace gnx::addrprint
