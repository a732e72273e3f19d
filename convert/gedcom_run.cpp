#include "convert/gedcom_run.h"

#include "dbfiles/blank_records.h"
#include "dbfiles/database.h"
#include "dbfiles/fields.h"
#include "dbfiles/info_file.h"
#include "framework/backup.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace gnx::convert {

const char* const kSenderLabels[8] = {
    "Sender's Name....(40)", "Address Line 1...(40)", "Address Line 2...(40)", "Address Line 3...(40)",
    "Phone Number.....(40)", "Message Line 1...(40)", "Message Line 2...(40)", "Message Line 3...(40)",
};

namespace {

constexpr int kCtrlF10 = 103;

std::string info_text(const DatabaseModule& m, InfoLine line) { return m.il(line); }

}  // namespace

void close_gedcom_files(Runtime& rt) {
  for (int n : {kGedcomFileNo, kListingFileNo})
    if (rt.is_open(n)) rt.close_file(n);
}

// ---------------------------------------------------------------- listing
void list_gedcom_file(Module& m, const std::string& path) {
  Runtime& rt = m.rt;
  bool to_printer = true;
  for (;;) {
    to_printer = true;
    blank_row(rt, 25);
    rt.locate(25, 5);
    rt.print_text("Align and Turn on Printer, Press <Enter> ");
    const Key k = m.wait_any_key();
    if (k == "\x1b") {
      blank_row(rt, 25);
      return;
    }
    if (k == "S") {
      to_printer = false;
      break;
    }
    if (k == "\r") {
      blank_row(rt, 25);
      rt.locate(25, 5);
      rt.print_text("Printing in Progress, Press <Esc> to Abort . . . ");
      break;
    }
    rt.beep();
  }

  close_gedcom_files(rt);
  rt.open_text_input(path, kGedcomFileNo);
  int printed_lines_on_page = 0;
  if (to_printer) {
    rt.open_text_output("LPT1:", kListingFileNo);
    rt.write_line(kListingFileNo, "");
    rt.write_line(kListingFileNo, "");
    printed_lines_on_page = 2;
  } else {
    rt.clear_screen();
  }
  for (;;) {
    if (m.entry.esc_pressed()) break;
    if (rt.at_end(kGedcomFileNo)) break;
    const std::string line = fit(rt.read_line(kGedcomFileNo), 79);
    if (!to_printer) {
      rt.print_line(line);
      continue;
    }
    rt.write_line(kListingFileNo, line);
    if (++printed_lines_on_page > 60) {
      rt.write_text(kListingFileNo, "\f");
      rt.write_line(kListingFileNo, "");
      rt.write_line(kListingFileNo, "");
      printed_lines_on_page = 2;
    }
  }
  if (to_printer) {
    rt.write_text(kListingFileNo, "\f");
  } else {
    rt.locate(25, 1);
    rt.read_line_prompt("Press <Enter> ");
  }
  close_gedcom_files(rt);
  blank_row(rt, 25);
}

// ---------------------------------------------------------------- sender form
bool sender_form(Module& m, SenderForm& form, bool display_only) {
  Runtime& rt = m.rt;
  auto show_line = [&](std::size_t k) {
    const int row = 11 + static_cast<int>(k);
    rt.locate(row, 5);
    rt.print_text(std::string(kSenderLabels[k]) + std::string(40, ' '));
    rt.locate(row, 27);
    rt.print_text(form[k]);
    rt.locate(row, 27);
  };
  if (display_only) {
    for (std::size_t k = 0; k < 8; ++k) show_line(k);
    return true;
  }
  auto title = [&] {
    rt.locate(9, 5);
    rt.print_text("CD Module, GEDCOM EXPORT Routine:");
  };
  auto entry_mode = [&](bool on) {
    m.entry.upper_case = !on;
    m.entry.show_position = on;
    m.entry.allow_redo_key = on;
  };
  rt.locate(20, 5);
  rt.print_text("       (<Ctrl-F10>=Redo, <Esc>=Exit to Main Menu)");
  title();
  for (;;) {
    std::size_t k = 0;
    while (k < 8) {
      show_line(k);
      entry_mode(true);
      m.enter_text(static_cast<int>(kSenderWidth));
      entry_mode(false);
      if (m.entry.last_key == "\x1b") return false;
      const bool typed = !m.entry.typed_text.empty();
      if (m.entry.redo_pressed == "1") {
        rt.beep();
        if (typed) continue;
        if (k > 0) {
          --k;
        } else {
          title();
        }
        continue;
      }
      if (typed) form[k] = clean_text(m.entry.typed_text);
      ++k;
    }
    for (;;) {
      rt.locate(20, 5);
      rt.print_text("  <-----<Ctrl-F10>=Redo, <Esc>=Exit to Main Menu, <Enter>=Continue ");
      m.entry.show_position = true;
      m.entry.allow_redo_key = true;
      const Key key = m.wait_any_key();
      entry_mode(false);
      if (key == "\x1b") return false;
      if (m.entry.redo_pressed == "1" || scan_code(key) == kCtrlF10) {
        title();
        break;
      }
      if (key == "\r") return true;
      rt.beep();
    }
  }
}

// ---------------------------------------------------------------- settings
ExportSettings export_settings_of(const DatabaseModule& m) {
  ExportSettings s;
  s.date_format = m.date_format;
  s.file_option = m.file_option;
  s.lds = lds_fields_enabled(m.lds_option);
  s.optional_dates = optional_group_dates(info_text(m, InfoLine::info_extra_usage));
  s.log_id_identifier = log_id_is_identifier(info_text(m, InfoLine::info_extra_usage));
  return s;
}

ImportSettings import_settings_of(const DatabaseModule& m) {
  ImportSettings s;
  s.date_format = m.date_format;
  s.file_option = m.file_option;
  s.lds = lds_fields_enabled(m.lds_option);
  s.default_sex = info_text(m, InfoLine::info_default_sex);
  s.optional_dates = optional_group_dates(info_text(m, InfoLine::info_extra_usage));
  s.optional_text = import_fills_optional_dates(info_text(m, InfoLine::info_extra_usage2));
  s.fill_char = text_fill_char(info_text(m, InfoLine::info_fill_style));
  s.date_fill_style = info_text(m, InfoLine::info_date_fill_style);
  return s;
}

// ---------------------------------------------------------------- export
std::string temporary_gedcom_name(const std::string& path) {
  const std::size_t folder_end = path.find_last_of("\\:");
  const std::size_t name_at = folder_end == std::string::npos ? 0 : folder_end + 1;
  const std::size_t dot = path.find('.', name_at);
  return path.substr(0, dot == std::string::npos ? path.size() : dot) + ".~NW";
}

long write_gedcom_file(DatabaseModule& m, const std::string& path, const SenderForm& form,
                       const ExportSelection& selection) {
  Runtime& rt = m.rt;
  rt.clear_screen();
  rt.print_line(m.record_texts.esc_abort);
  rt.print_line();

  close_gedcom_files(rt);
  // The file is written under a temporary name in the target folder and
  // takes the target's name only when it is complete: an export that fails
  // (a full disk) or is killed leaves the old file whole.
  const std::string temporary = temporary_gedcom_name(path);
  rt.open_text_output(temporary, kGedcomFileNo);
  auto drop_temporary = [&] {
    try {
      if (rt.is_open(kGedcomFileNo)) rt.close_file(kGedcomFileNo);
    } catch (const BasicError&) {
    }
    std::error_code ec;
    std::filesystem::remove(rt.host_path(temporary), ec);
  };
  try {
    const long lines = write_gedcom_lines(m, form, selection);
    if (std::rename(rt.host_path(temporary).c_str(), rt.host_path(path).c_str()) != 0)
      raise_error(error_from_errno(errno));
    return lines;
  } catch (...) {
    drop_temporary();
    throw;
  }
}

long write_gedcom_lines(DatabaseModule& m, const SenderForm& form, const ExportSelection& selection) {
  Runtime& rt = m.rt;
  for (int n : {kPedigreeFileNo, kGroupFileNo, kAddressFileNo})
    if (rt.is_open(n)) rt.close_file(n);
  m.open_database_files();

  const ExportSettings settings = export_settings_of(m);
  long lines_written = 0;
  auto write = [&](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      rt.write_text(kGedcomFileNo, line + kGedcomLineEnd);
      ++lines_written;
    }
  };
  write(header_lines(form));
  std::string text;
  for (int i = selection.first; i <= selection.last; ++i) {
    const int number = selection.record_of(i);
    // A number outside the pedigree file (a stale record list) would export
    // an empty record as a person: the bad record number message instead.
    if (number < 1 || number > m.person_count) raise_error(kErrBadRecordNumber);
    const PedigreeRecord person = read_person(rt, number);
    // A person without a group or address record of its own gets the lines
    // of an empty record, never the values of the person before it.
    static const GroupRecord kBlankGroup = blank_group(' ');
    static const AddressRecord kBlankAddress = blank_address(' ');
    GroupRecord group = kBlankGroup;
    AddressRecord address = kBlankAddress;
    if (settings.has_group() && person.group_record >= 1 && person.group_record <= m.group_count)
      group = read_group(rt, person.group_record);
    if (settings.has_address() && person.address_record >= 1 && person.address_record <= m.address_count)
      address = read_address(rt, person.address_record);
    const bool stop = m.entry.esc_pressed();
    rt.print_text(num_print(number));
    // One write per person: the lines with their line ends.
    text.clear();
    lines_written += append_person_lines(text, person, group, address, settings);
    rt.write_text(kGedcomFileNo, text);
    if (stop) break;
  }
  rt.write_text(kGedcomFileNo, count_line(lines_written) + kGedcomLineEnd);
  ++lines_written;
  rt.close_file(kGedcomFileNo);
  return lines_written;
}

// ---------------------------------------------------------------- import
namespace {

// The lines of a file opened on the run-time.
class RuntimeLineSource : public LineSource {
 public:
  RuntimeLineSource(Runtime& rt, int fileno) : rt_(rt), fileno_(fileno) {}
  bool at_end() override { return rt_.at_end(fileno_); }
  std::string_view read_line() override {
    std::string_view line = rt_.read_line_view(fileno_);
    if (!first_read_) {
      // Kept for the standard-file test after the run (the view is gone by then).
      first_read_ = true;
      first_line = line;
    }
    return line;
  }
  std::string first_line;

 private:
  Runtime& rt_;
  int fileno_;
  bool first_read_ = false;
};

// Watches the lines the reader takes: whether the count line ("0ND") came,
// and whether each person's check line ("1CK") did.
class WatchedLineSource : public LineSource {
 public:
  explicit WatchedLineSource(LineSource& inner) : inner_(inner) {}
  bool at_end() override { return inner_.at_end(); }
  std::string_view read_line() override {
    const std::string_view line = inner_.read_line();
    if (line.size() >= 3 && line[0] == '0') {
      const std::string tag = line[1] == '@' ? parse_cross_reference(line).tag : std::string(line.substr(1, 2));
      if (tag == "II") {
        closed_person_checked = person_checked;
        person_checked = false;
      } else if (tag == "ND") {
        end_line_read = true;
      }
    } else if (line.compare(0, 3, "1CK") == 0) {
      person_checked = true;
    }
    return line;
  }
  bool end_line_read = false;
  bool person_checked = false;         // the person being read
  bool closed_person_checked = false;  // the one before it

 private:
  LineSource& inner_;
};

}  // namespace

bool is_standard_gedcom_head(std::string_view first_line) {
  std::string_view l = first_line;
  if (l.substr(0, 3) == "\xEF\xBB\xBF") l.remove_prefix(3);
  while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.remove_suffix(1);
  return l == "0 HEAD";
}

bool read_gedcom_persons(Runtime& rt, const std::string& path, const ImportSettings& settings,
                         const std::function<bool(GedcomReader&)>& store, GedcomEnd* end) {
  close_gedcom_files(rt);
  rt.open_text_input(path, kGedcomFileNo);
  RuntimeLineSource file(rt, kGedcomFileNo);
  WatchedLineSource source(file);
  GedcomReader reader(source, settings);
  GedcomEnd seen;
  for (;;) {
    reader.read_person();
    if (!(reader.end_of_input && !reader.individual_seen)) {
      // A file cut off before its count line: its last person is whole only
      // when its check line came.
      const bool cut = reader.end_of_input && !source.end_line_read && !source.person_checked;
      if (cut) {
        seen.last_person_cut = true;
        break;
      }
      if (!store(reader)) {
        seen.stopped = true;
        break;
      }
    }
    if (reader.end_of_input) break;
  }
  seen.end_line_read = source.end_line_read;
  rt.close_file(kGedcomFileNo);
  seen.first_line = file.first_line;
  if (end != nullptr) *end = seen;
  return reader.individual_seen;
}

bool import_fits(int person_count, int group_count, int address_count, int file_option) {
  if (person_count >= kMaxRecordCount) return false;
  if (has_group_file(file_option) && group_count >= kMaxRecordCount) return false;
  if (has_address_file(file_option) && address_count >= kMaxRecordCount) return false;
  return true;
}

namespace {

// Numbers the records of one imported person after the counts and links
// them only to each other.
ImportedNumbers number_imported_records(PedigreeRecord& person, GroupRecord& group, AddressRecord& address,
                                        const ImportCounts& counts, int file_option) {
  ImportedNumbers out;
  out.person_number = counts.persons + 1;
  out.group_number = has_group_file(file_option) && person.group_record > 0 ? counts.groups + 1 : 0;
  out.address_number = has_address_file(file_option) && person.address_record > 0 ? counts.addresses + 1 : 0;

  person.record_number = static_cast<int16_t>(out.person_number);
  person.father = person.mother = 0;
  person.group_record = static_cast<int16_t>(out.group_number);
  person.address_record = static_cast<int16_t>(out.address_number);
  person.spouse_1 = person.spouse_2 = person.spouse_3 = 0;
  person.extra_link_1 = person.extra_link_2 = person.extra_link_3 = 0;

  group.record_number = static_cast<int16_t>(out.group_number);
  group.group_links.fill(0);
  group.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(out.person_number));
  group.set_group_link(GroupRecord::kAddressLink, static_cast<int16_t>(out.address_number));

  address.record_number = static_cast<int16_t>(out.address_number);
  address.person_record = static_cast<int16_t>(out.person_number);
  address.group_record = static_cast<int16_t>(out.group_number);
  return out;
}

}  // namespace

ImportedRecords build_imported_records(const GedcomReader& reader, const ImportCounts& counts, int file_option) {
  ImportedRecords out;
  out.person = reader.person;
  out.group = reader.group;
  out.address = reader.address;
  static_cast<ImportedNumbers&>(out) = number_imported_records(out.person, out.group, out.address, counts, file_option);
  return out;
}

std::string log_label(const std::string& name) {
  if (name.size() <= 3) return name;
  const std::string tail = name.substr(name.size() - 3);
  if (tail == "GDC") return name;
  return name.substr(0, name.size() - 3) + "PED/GRP/ADR";
}

ImportLog::ImportLog(Runtime& rt, bool to_printer, std::string source_label, std::string target_label)
    : rt_(rt),
      to_printer_(to_printer),
      source_label_(std::move(source_label)),
      target_label_(std::move(target_label)) {}

void ImportLog::heading() {
  if (lines_on_page > 0) return;
  if (new_page) rt_.write_text(kImportLogFileNo, "\f");
  ++page_number;
  rt_.write_line(kImportLogFileNo, "");
  rt_.write_line(kImportLogFileNo, "KINSTEMWEAVERS, CD MODULE, DATE:" + rt_.today() + ", TIME:" + rt_.time_now() +
                                       ", PAGE:" + num_print(page_number));
  rt_.write_line(kImportLogFileNo, "");
  rt_.write_line(kImportLogFileNo, "Copying From: " + source_label_ + ", to Target: " + target_label_);
  rt_.write_line(kImportLogFileNo, "");
  lines_on_page = 5;
}

void ImportLog::person(const std::string& identifier, int person_number, int group_number, int address_number) {
  constexpr std::string_view kPicture =
      "From_: (GEDCOM II REC_:\\            \\   To_: (PED #####  GRP #####  ADR #####)";
  // The picture's line put together directly, as it is written for every
  // person: the identifier in its 14 places, each number right-aligned in 5.
  std::string& line = line_;
  const bool fits = person_number >= 0 && person_number <= 99999 && group_number >= 0 && group_number <= 99999 &&
                    address_number >= 0 && address_number <= 99999;
  if (fits) {
    auto number = [&](int n) {
      char digits[5] = {' ', ' ', ' ', ' ', ' '};
      int i = 5;
      do {
        digits[--i] = static_cast<char>('0' + n % 10);
        n /= 10;
      } while (n > 0);
      line.append(digits, 5);
    };
    const std::string_view id = std::string_view(identifier).substr(0, 14);
    line.assign("From: (GEDCOM II REC:");
    line.append(id);
    line.append(14 - id.size(), ' ');
    line.append("   To: (PED ");
    number(person_number);
    line.append("  GRP ");
    number(group_number);
    line.append("  ADR ");
    number(address_number);
    line.append(")");
  } else {
    line = print_using(kPicture, {identifier, person_number, group_number, address_number});
  }
  rt_.write_line(kImportLogFileNo, line);
  if (++lines_on_page >= 64) {
    lines_on_page = 0;
    new_page = true;
    heading();
    new_page = false;
  }
  if (to_printer_) rt_.print_line(line);
}

void ImportLog::end() {
  if (to_printer_) rt_.write_text(kImportLogFileNo, "\f");
}

bool ask_log_device(Module& m, bool& to_printer) {
  Runtime& rt = m.rt;
  for (;;) {
    rt.clear_screen();
    rt.print_text("    Align and turn on printer, press <Enter> to begin or <Esc> to Exit ");
    const Key k = m.wait_any_key();
    rt.print_line();
    if (k == "\x1b") return false;
    if (k == "\r" || k == "S") {
      to_printer = k == "\r";
      return true;
    }
    rt.beep();
  }
}

bool import_gedcom_file(DatabaseModule& m, const std::string& path,
                        const std::function<void(const ImportCounts&)>& after_person) {
  Runtime& rt = m.rt;
  // The target is the current database: its info file read afresh.
  m.file_table[6] = m.info_file;
  m.read_lines_file(6, kInfoLineCount);
  std::vector<std::string> target(m.work_lines.begin() + 1, m.work_lines.begin() + 1 + kInfoLineCount);
  // Counts the files do not bear out are those of the records there are: the
  // import goes on after the last one.
  const auto checked = m.checked_counts(target);
  ImportCounts counts{checked[0].count, checked[1].count, checked[2].count};

  bool to_printer = true;
  if (!ask_log_device(m, to_printer)) return false;
  // The current database as it was, before the import appends to it (its
  // write lock is held by the caller).
  backup_before_run(m, m.db_prefix, m.db_name, kReasonCompactImport);
  m.normal_colours();
  rt.clear_screen();
  rt.print_line(m.record_texts.esc_abort);
  rt.print_line();
  if (rt.is_open(kImportLogFileNo)) rt.close_file(kImportLogFileNo);
  rt.open_text_output(to_printer ? "LPT1:" : "SCRN:", kImportLogFileNo);
  rt.print_line();
  ImportLog log(rt, to_printer, log_label(path), log_label(m.info_file));
  log.heading();

  for (int n : {kPedigreeFileNo, kGroupFileNo, kAddressFileNo})
    if (rt.is_open(n)) rt.close_file(n);
  m.open_database_files();
  const int option = m.file_option;
  after_person(counts);
  // The counts go to the info file after every person, silently, so an
  // import killed at any moment leaves no records past them but the one
  // being written.
  RunningCounts saved_counts(rt, m.info_file, target);
  GedcomEnd end;
  const bool individuals = read_gedcom_persons(
      rt, path, import_settings_of(m),
      [&](GedcomReader& reader) {
        // Record numbers end at 32767: stop before a person that would pass it,
        // keeping what was written and its counts.
        if (!import_fits(counts.persons, counts.groups, counts.addresses, option)) {
          rt.beep();
          rt.print_line();
          rt.print_text(kImportFullMessage);
          m.wait_any_key();
          rt.print_line();
          return false;
        }
        // The counts are handed on after every record written, so an error in
        // the middle of a person still leaves counts that match the files.
        // Numbered and written as the reader made them: the next person starts
        // from its defaults again (init_person_buffers), copied into the room of
        // these records' strings, before any line is read into them.
        const ImportedNumbers rec =
            number_imported_records(reader.person, reader.group, reader.address, counts, option);
        write_person(rt, rec.person_number, reader.person);
        ++counts.persons;
        after_person(counts);
        if (rec.group_number > 0) {
          write_group(rt, rec.group_number, reader.group);
          ++counts.groups;
          after_person(counts);
        }
        if (rec.address_number > 0) {
          write_address(rt, rec.address_number, reader.address);
          ++counts.addresses;
          after_person(counts);
        }
        saved_counts.save(counts.persons, counts.groups, counts.addresses);
        log.person(reader.person_identifier, rec.person_number, rec.group_number, rec.address_number);
        return !m.entry.esc_pressed();
      },
      &end);
  const bool standard_file = !individuals && is_standard_gedcom_head(end.first_line);
  if (!end.stopped && !end.end_line_read && !standard_file) {
    // The file was cut (an export that failed, a copy broken off): said
    // plainly, and a person cut off with it is not imported.
    rt.beep();
    rt.print_line();
    rt.print_line("***** " + path + " ends without its 0ND line: the file is not complete.");
    if (end.last_person_cut) rt.print_line("***** Its last person was cut off and is not imported.");
    rt.print_text("Press <Enter> ");
    m.wait_any_key();
    rt.print_line();
  }
  log.end();
  rt.close_file(kImportLogFileNo);
  if (standard_file) {
    // Nothing was read: said so, and the info file stays as it is.
    rt.beep();
    rt.print_line();
    rt.print_text(std::string(kStandardGedcomMessage) + "  Press <Enter> ");
    m.wait_any_key();
    rt.print_line();
    return true;
  }

  // The new counts, today's date and the time into the info file. The
  // module's own counts follow, so later jobs of this run see the persons.
  set_info_counts(target,
                  RecordCounts{static_cast<int16_t>(counts.persons), static_cast<int16_t>(counts.groups),
                               static_cast<int16_t>(counts.addresses)},
                  rt.today(), rt.time_now());
  for (int i = 1; i <= kInfoLineCount; ++i)
    m.work_lines[static_cast<std::size_t>(i)] = target[static_cast<std::size_t>(i - 1)];
  m.rewrite_lines_file(6, kInfoLineCount);
  for (int i : {16, 17, 18, 19, 20})
    m.info_lines[static_cast<std::size_t>(i)] = target[static_cast<std::size_t>(i - 1)];
  m.person_count = counts.persons;
  m.group_count = counts.groups;
  m.address_count = counts.addresses;
  return true;
}

}  // namespace gnx::convert
