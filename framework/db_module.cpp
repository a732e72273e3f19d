#include "framework/db_module.h"

#include "dbfiles/database.h"
#include "dbfiles/info_file.h"
#include "dbfiles/records.h"
#include "framework/numbers.h"
#include "framework/runtime/host_files.h"

#include <algorithm>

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
  if (address_file_in_use()) open(13, address_file, [](Runtime& r, const std::string& n) { open_address_file(r, n); });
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

long DatabaseModule::records_held(const std::string& name, int record_length) {
  constexpr int kHeldFile = 13;
  try {
    if (!rt.exists(name)) return -1;
  } catch (const BasicError&) {
    return -1;  // a drive that is not there: opening the files reports it
  }
  rt.close_file(kHeldFile);
  rt.open_random(name, kHeldFile, record_length);
  const long held = rt.file_length(kHeldFile) / record_length;
  rt.close_file(kHeldFile);
  return std::min<long>(held, kMaxRecordCount);
}

std::vector<DatabaseModule::CheckedCount> DatabaseModule::checked_counts(const std::vector<std::string>& lines) {
  struct Data {
    InfoLine line;
    const std::string& file;
    std::size_t length;
    bool in_use;
  };
  // A module that does not read the file option looks at every file there is.
  const bool by_option = uses_file_option();
  const Data data[] = {
      {InfoLine::person_count, pedigree_file, PedigreeRecord::kLength, true},
      {InfoLine::group_count, group_file, GroupRecord::kLength, !by_option || group_file_in_use()},
      {InfoLine::address_count, address_file, AddressRecord::kLength, !by_option || address_file_in_use()},
  };
  std::vector<CheckedCount> out;
  for (const Data& d : data) {
    CheckedCount c;
    c.line = d.line;
    c.file = d.file;
    const CountValue v = parse_count(info_line(lines, d.line));
    c.said = v.value;
    long long count = v.in_range ? v.value : 0;
    if (d.in_use) {
      const long held = records_held(d.file, static_cast<int>(d.length));
      if (!v.in_range)
        count = std::max(held, 0L);
      else if (held >= 0 && count > held)
        count = held;
    }
    c.count = static_cast<int>(count);
    c.corrected = !v.in_range || count != v.value;
    out.push_back(c);
  }
  return out;
}

std::vector<DatabaseModule::CheckedCount> DatabaseModule::correct_counts() {
  const std::vector<std::string> lines(info_lines.begin() + 1, info_lines.begin() + 1 + kInfoLineCount);
  std::vector<CheckedCount> out;
  for (const CheckedCount& c : checked_counts(lines)) {
    if (!c.corrected) continue;
    if (c.line == InfoLine::person_count) person_count = c.count;
    if (c.line == InfoLine::group_count) group_count = c.count;
    if (c.line == InfoLine::address_count) address_count = c.count;
    info_line_at(c.line) = count_text(c.count);
    out.push_back(c);
  }
  return out;
}

void DatabaseModule::check_info_counts() {
  const std::vector<CheckedCount> corrected = correct_counts();
  if (corrected.empty()) return;
  rt.clear_screen();
  rt.beep();
  rt.print_line();
  for (const CheckedCount& c : corrected) {
    const std::size_t sep = c.file.find_last_of("\\:");
    const std::string file = sep == std::string::npos ? c.file : c.file.substr(sep + 1);
    // What the line says, in at most 11 characters.
    std::string said = std::to_string(c.said);
    if (said.size() > 11) said = c.said > 0 ? "over 32767" : "below 0";
    rt.print_line("***** " + db_name + ".DBI line " + std::to_string(static_cast<int>(c.line)) + ": " + said +
                  " records, " + file + " holds " + std::to_string(c.count) + ".");
  }
  message_wait("Working with the records there are. Press <Enter> ");
  rt.clear_screen();
}

RunningCounts::RunningCounts(Runtime& rt, std::string name, std::vector<std::string> lines)
    : rt_(rt), name_(std::move(name)), lines_(std::move(lines)) {}

void RunningCounts::save(int persons, int groups, int addresses) {
  const InfoLine which[] = {InfoLine::person_count, InfoLine::group_count, InfoLine::address_count};
  const int values[] = {persons, groups, addresses};
  if (lines_.size() < static_cast<std::size_t>(InfoLine::address_count)) return;
  // Called after every record: the lines are changed only once the write
  // went through, and copied only when the file is written whole.
  std::string texts[3];
  bool same_lengths = written_, changed = !written_;
  for (int i = 0; i < 3; ++i) {
    const std::string& line = info_line(lines_, which[i]);
    texts[i] = count_text(values[i]);
    if (texts[i].size() != line.size()) same_lengths = false;
    if (texts[i] != line) changed = true;
  }
  if (!changed) return;
  if (!same_lengths) {
    std::vector<std::string> next = lines_;
    for (int i = 0; i < 3; ++i) info_line(next, which[i]) = texts[i];
    // Bookkeeping of the run, not counted by the fault injector.
    std::string bytes;
    for (const std::string& l : next) bytes += l + "\r\n";
    replace_host_file(rt_.host_path(name_), bytes);
    rt_.release_held(held_);  // it names the file that was replaced
    held_ = -1;
    lines_ = std::move(next);
  } else {
    // The count lines follow each other. Where every count grew by one at
    // most (as after each record), only the changed digits are stored, count
    // by count in the order the records were written: each count alone
    // trails its file by at most the record being written, and its changed
    // digits are one run, stored at once. Any other change goes in one write
    // (a count that grew by more could show a mix of old and new digits).
    const auto first = static_cast<std::size_t>(InfoLine::person_count) - 1;
    long offset = 0;
    for (std::size_t i = 0; i < first; ++i) offset += static_cast<long>(lines_[i].size() + 2);
    std::string bytes;
    for (const std::string& t : texts) bytes += t + "\r\n";
    bool by_one = true;
    for (int i = 0; i < 3; ++i) by_one = by_one && (values[i] == saved_[i] || values[i] == saved_[i] + 1);
    if (held_ < 0) held_ = rt_.hold_for_overwrite(name_);
    if (by_one)
      rt_.overwrite_held_by_runs(held_, offset, bytes);
    else
      rt_.overwrite_held(held_, offset, bytes);
    for (int i = 0; i < 3; ++i) info_line(lines_, which[i]) = std::move(texts[i]);
  }
  for (int i = 0; i < 3; ++i) saved_[i] = values[i];
  written_ = true;
}

}  // namespace gnx
