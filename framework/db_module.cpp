#include "framework/db_module.h"

#include "dbfiles/database.h"
#include "dbfiles/info_file.h"
#include "framework/numbers.h"

namespace gnx {

void DatabaseModule::open_database_files() {
  auto open = [&](int table_entry, const std::string& name, auto opener) {
    file_table[static_cast<size_t>(table_entry)] = name;
    current_file = table_entry;
    int saved = step;
    step = kStepDatabaseOpen;
    opener(rt, name);
    step = saved;
  };
  // File-table entries 11 to 13 name the data files for the messages.
  open(11, pedigree_file, [](Runtime& r, const std::string& n) { open_pedigree_file(r, n); });
  if (group_file_in_use()) open(12, group_file, [](Runtime& r, const std::string& n) { open_group_file(r, n); });
  if (address_file_in_use())
    open(13, address_file, [](Runtime& r, const std::string& n) { open_address_file(r, n); });
  current_file = 2;
}

void DatabaseModule::update_counts(int persons, int groups, int addresses, int file_index) {
  info_line_at(InfoLine::person_count) = count_text(persons);
  info_line_at(InfoLine::group_count) = count_text(groups);
  info_line_at(InfoLine::address_count) = count_text(addresses);
  info_line_at(InfoLine::info_update_date) = rt.today();
  info_line_at(InfoLine::info_update_time) = rt.time_now();
  for (int i = 1; i <= info_line_count; ++i) work_lines[static_cast<size_t>(i)] = info_lines[static_cast<size_t>(i)];
  current_file = file_index;
  rewrite_lines_file(file_index, info_line_count);
}

int DatabaseModule::count_records(const std::string& name, int record_length) {
  constexpr int kCountFile = 13;
  rt.clear_screen();
  rt.print_line("Verifying record count for " + name);
  rt.print_line();
  rt.close_file(kCountFile);
  rt.open_random(name, kCountFile, record_length);
  int n = 1;
  for (;; ++n) {
    std::string rec = rt.get_record(kCountFile, n);
    if (rec[0] == '\0') break;
    if (entry.esc_pressed()) {
      rt.close_file(kCountFile);
      return -1;
    }
    rt.print_text(num_print(n));  // the screen form: a blank before and after
    if (n >= 32767) {
      ++n;
      break;  // record numbers end here
    }
  }
  rt.close_file(kCountFile);
  rt.print_line();
  return n - 1;
}

}  // namespace gnx
