#include "framework/db_module.h"

#include "dbfiles/database.h"
#include "dbfiles/info_file.h"
#include "framework/numbers.h"
#include "framework/runtime/host_files.h"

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

RunningCounts::RunningCounts(Runtime& rt, std::string name, std::vector<std::string> lines)
    : rt_(rt), name_(std::move(name)), lines_(std::move(lines)) {}

void RunningCounts::save(int persons, int groups, int addresses) {
  const InfoLine which[] = {InfoLine::person_count, InfoLine::group_count, InfoLine::address_count};
  const int values[] = {persons, groups, addresses};
  if (lines_.size() < static_cast<std::size_t>(InfoLine::address_count)) return;
  bool same_lengths = written_, changed = !written_;
  std::vector<std::string> next = lines_;
  for (int i = 0; i < 3; ++i) {
    std::string& line = info_line(next, which[i]);
    const std::string text = count_text(values[i]);
    if (text.size() != line.size()) same_lengths = false;
    if (text != line) changed = true;
    line = text;
  }
  if (!changed) return;
  if (!same_lengths) {
    // Bookkeeping of the run, not counted by the fault injector.
    std::string bytes;
    for (const std::string& l : next) bytes += l + "\r\n";
    replace_host_file(rt_.host_path(name_), bytes);
  } else {
    // The count lines follow each other: one write covers the three.
    const auto first = static_cast<std::size_t>(InfoLine::person_count) - 1;
    const auto last = static_cast<std::size_t>(InfoLine::address_count) - 1;
    long offset = 0;
    for (std::size_t i = 0; i < first; ++i) offset += static_cast<long>(next[i].size() + 2);
    std::string bytes;
    for (std::size_t i = first; i <= last; ++i) bytes += next[i] + "\r\n";
    rt_.overwrite_text_bytes(name_, offset, bytes);
  }
  lines_ = std::move(next);
  written_ = true;
}

}  // namespace gnx
