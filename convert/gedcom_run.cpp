#include "convert/gedcom_run.h"

#include "dbfiles/blank_records.h"
#include "dbfiles/database.h"
#include "dbfiles/fields.h"
#include "dbfiles/info_file.h"
#include "framework/backup.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"
#include "framework/runtime/host_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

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
FileLineSource::FileLineSource(int fd, std::size_t block) : fd_(fd), block_(block > 0 ? block : 1) {}

bool FileLineSource::at_end() {
  if (ended_) return true;
  if (pos_ >= len_ && !read_more()) return true;
  return buf_[pos_] == '\x1a';  // a Ctrl-Z ends the file
}

std::string_view FileLineSource::read_line() {
  for (;;) {
    const char* const begin = buf_.data() + pos_;
    const char* const end = buf_.data() + len_;
    const char* const p = text_line_end(begin, end);
    // A CR that ends the bytes read may have its LF in the next block.
    if (p < end && (*p != '\r' || p + 1 < end || eof_)) {
      const std::string_view line(begin, static_cast<std::size_t>(p - begin));
      pos_ = static_cast<std::size_t>(p - buf_.data());
      if (*p == '\x1a') {
        ended_ = true;
      } else {
        ++pos_;
        if (*p == '\r' && pos_ < len_ && buf_[pos_] == '\n') ++pos_;
      }
      return line;
    }
    if (eof_) {  // the last line, without a line end
      pos_ = len_;
      return std::string_view(begin, static_cast<std::size_t>(end - begin));
    }
    read_more();
  }
}

// Keeps the bytes not taken yet at the front and reads a block after them;
// false when the file had nothing more.
bool FileLineSource::read_more() {
  if (eof_) return false;
  std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
  len_ -= pos_;
  pos_ = 0;
  if (buf_.size() < len_ + block_) buf_.resize(len_ + block_);
  const IoResult r = read_all(fd_, buf_.data() + len_, block_, offset_);
  if (!r.ok()) raise_error(error_from_errno(r.err));
  offset_ += static_cast<off_t>(r.bytes);
  len_ += r.bytes;
  if (r.bytes < block_) eof_ = true;
  return r.bytes > 0;
}

namespace {

// Watches the lines the reader takes: whether the count line ("0ND") came,
// and whether each person's check line ("1CK") did.
class WatchedLineSource : public LineSource {
 public:
  explicit WatchedLineSource(LineSource& inner) : inner_(inner) {}
  bool at_end() override { return inner_.at_end(); }
  std::string_view read_line() override {
    const std::string_view line = inner_.read_line();
    if (!first_read_) {
      // Kept for the standard-file test after the run.
      first_read_ = true;
      first_line = line;
    }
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
  std::string first_line;              // the file's first line ("" for an empty file)

 private:
  LineSource& inner_;
  bool first_read_ = false;
};

}  // namespace

bool is_standard_gedcom_head(std::string_view first_line) {
  std::string_view l = first_line;
  if (l.substr(0, 3) == "\xEF\xBB\xBF") l.remove_prefix(3);
  while (!l.empty() && (l.back() == ' ' || l.back() == '\r')) l.remove_suffix(1);
  return l == "0 HEAD";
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

namespace {

// Persons read ahead, handed from the reading thread to the import: their
// records' bytes one after another, and where each person's lie.
struct ReadBatch {
  struct Entry {
    ImportedNumbers numbers;
    std::size_t at = 0, identifier_length = 0;
  };
  std::string bytes;
  std::vector<Entry> entries;

  void add(const GedcomReader& reader, const ImportedNumbers& numbers) {
    // The entry last: a failure half-way leaves no entry for the bytes.
    const std::size_t at = bytes.size();
    bytes += reader.person.to_bytes();
    if (numbers.group_number > 0) bytes += reader.group.to_bytes();
    if (numbers.address_number > 0) bytes += reader.address.to_bytes();
    bytes += reader.person_identifier;
    entries.push_back({numbers, at, reader.person_identifier.size()});
  }
  ReadPerson person(std::size_t i) const {
    const Entry& e = entries[i];
    const std::string_view all(bytes);
    ReadPerson p;
    p.numbers = e.numbers;
    std::size_t at = e.at;
    auto take = [&](std::size_t length) {
      const std::string_view part = all.substr(at, length);
      at += length;
      return part;
    };
    p.person = take(PedigreeRecord::kLength);
    if (e.numbers.group_number > 0) p.group = take(GroupRecord::kLength);
    if (e.numbers.address_number > 0) p.address = take(AddressRecord::kLength);
    p.identifier = take(e.identifier_length);
    return p;
  }
  void clear() {
    bytes.clear();
    entries.clear();
  }
};

// Reads the persons of a GEDCOM file a batch at a time, numbering them as
// the import will store them.
class PersonReader {
 public:
  static constexpr std::size_t kBatchPersons = 256;

  PersonReader(LineSource& lines, const ImportSettings& settings, const ImportCounts& counts)
      : watched_(lines), reader_(watched_, settings), next_(counts), option_(settings.file_option) {}

  // Fills `batch` with the next persons; false once the text has ended, or
  // the reading failed (failure()): the persons read before stay in `batch`.
  bool fill(ReadBatch& batch) {
    try {
      fill_on(batch);
    } catch (...) {
      failure_ = std::current_exception();
      ended_ = true;
    }
    return !ended_;
  }
  std::exception_ptr failure() const { return failure_; }
  bool end_line_read() const { return watched_.end_line_read; }
  bool individual_seen() const { return reader_.individual_seen; }
  const std::string& first_line() const { return watched_.first_line; }
  bool last_person_cut = false;

 private:
  void fill_on(ReadBatch& batch) {
    while (!ended_ && batch.entries.size() < kBatchPersons) {
      reader_.read_person();
      if (!(reader_.end_of_input && !reader_.individual_seen)) {
        // A file cut off before its count line: its last person is whole only
        // when its check line came.
        if (reader_.end_of_input && !watched_.end_line_read && !watched_.person_checked) {
          last_person_cut = true;
          ended_ = true;
          break;
        }
        const ImportedNumbers numbers =
            number_imported_records(reader_.person, reader_.group, reader_.address, next_, option_);
        batch.add(reader_, numbers);
        ++next_.persons;
        if (numbers.group_number > 0) ++next_.groups;
        if (numbers.address_number > 0) ++next_.addresses;
      }
      if (reader_.end_of_input) ended_ = true;
    }
  }
  WatchedLineSource watched_;
  GedcomReader reader_;
  ImportCounts next_;
  int option_;
  bool ended_ = false;
  std::exception_ptr failure_;
};

// The hand-over between the reading thread and the import: at most
// kWaiting batches wait, and their buffers come back to be filled again.
class BatchQueue {
 public:
  static constexpr std::size_t kWaiting = 4;

  // The reading side. False: the import wants no more.
  bool hand_on(ReadBatch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return stopped_ || ready_.size() < kWaiting; });
    if (stopped_) return false;
    ready_.push_back(std::move(batch));
    batch = take_spare();
    filled_.notify_one();
    return true;
  }
  void finish(std::exception_ptr failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    failure_ = failure;
    filled_.notify_one();
  }
  // The import's side: the next batch (the last one's buffers given back);
  // false at the end. A failure of the reading comes out here, after the
  // persons read before it.
  bool next(ReadBatch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    batch.clear();
    spare_.push_back(std::move(batch));
    filled_.wait(lock, [&] { return !ready_.empty() || finished_; });
    if (ready_.empty()) {
      if (failure_) std::rethrow_exception(failure_);
      return false;
    }
    batch = std::move(ready_.front());
    ready_.pop_front();
    room_.notify_one();
    return true;
  }
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    room_.notify_one();
  }

 private:
  ReadBatch take_spare() {
    if (spare_.empty()) return ReadBatch();
    ReadBatch b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }
  std::mutex mutex_;
  std::condition_variable filled_, room_;
  std::deque<ReadBatch> ready_;
  std::vector<ReadBatch> spare_;
  bool stopped_ = false, finished_ = false;
  std::exception_ptr failure_;
};

// Hands every person of `reader` to `store` in order; false when `store`
// stopped. The reading runs on a thread of its own unless `on_thread` is
// false or no thread can be started: then batch by batch on this one.
bool store_persons(PersonReader& reader, const std::function<bool(const ReadPerson&)>& store, bool on_thread) {
  auto store_batch = [&](const ReadBatch& batch) {
    for (std::size_t i = 0; i < batch.entries.size(); ++i)
      if (!store(batch.person(i))) return false;
    return true;
  };
  auto by_turns = [&] {
    ReadBatch batch;
    for (bool more = true; more;) {
      batch.clear();
      more = reader.fill(batch);
      if (!store_batch(batch)) return false;
    }
    if (reader.failure()) std::rethrow_exception(reader.failure());
    return true;
  };
  if (!on_thread) return by_turns();
  BatchQueue queue;
  std::thread reading;
  // The reading thread takes no signals: a stop, a resize or a continue is
  // handled on this thread, as when there was one.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  struct Unblock {
    const sigset_t& before;
    ~Unblock() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  };
  try {
    const Unblock unblock{before};
    reading = std::thread([&] {
      std::exception_ptr failure;
      try {
        ReadBatch batch;
        bool more = true;
        while (more) {
          more = reader.fill(batch);
          if (!batch.entries.empty() && !queue.hand_on(batch)) break;
        }
      } catch (...) {
        failure = std::current_exception();
      }
      queue.finish(failure ? failure : reader.failure());
    });
  } catch (const std::system_error&) {
    return by_turns();
  }
  // The reading thread is stopped and waited for however the import ends.
  struct Join {
    BatchQueue& queue;
    std::thread& reading;
    ~Join() {
      queue.stop();
      reading.join();
    }
  } join{queue, reading};
  ReadBatch batch;
  while (queue.next(batch))
    if (!store_batch(batch)) return false;
  return true;
}

}  // namespace

bool read_gedcom_persons(Runtime& rt, const std::string& path, const ImportSettings& settings,
                         const ImportCounts& counts, const std::function<bool(const ReadPerson&)>& store,
                         GedcomEnd* end, bool reading_thread) {
  close_gedcom_files(rt);
  // Opened on the run-time first, for its checks and errors; then read on
  // the reading thread through a descriptor of its own.
  rt.open_text_input(path, kGedcomFileNo);
  rt.close_file(kGedcomFileNo);
  struct Fd {
    int fd;
    ~Fd() {
      if (fd >= 0) ::close(fd);
    }
  } file{::open(rt.host_path(path).c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) raise_error(error_from_errno(errno));
  FileLineSource lines(file.fd);
  return read_gedcom_lines(lines, settings, counts, store, end, reading_thread);
}

bool read_gedcom_lines(LineSource& lines, const ImportSettings& settings, const ImportCounts& counts,
                       const std::function<bool(const ReadPerson&)>& store, GedcomEnd* end, bool reading_thread) {
  GedcomEnd seen;
  PersonReader reader(lines, settings, counts);
  seen.stopped = !store_persons(reader, store, reading_thread);
  // (What the reading found after a stop is of no account.)
  seen.last_person_cut = !seen.stopped && reader.last_person_cut;
  seen.end_line_read = reader.end_line_read();
  seen.first_line = reader.first_line();
  if (end != nullptr) *end = seen;
  return reader.individual_seen();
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

void ImportLog::person(std::string_view identifier, int person_number, int group_number, int address_number) {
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
    const std::string_view id = identifier.substr(0, 14);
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
    line = print_using(kPicture, {std::string(identifier), person_number, group_number, address_number});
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
      rt, path, import_settings_of(m), counts,
      [&](const ReadPerson& p) {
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
        // the middle of a person still leaves counts that match the files. The
        // persons come numbered after these very counts.
        rt.put_record(kPedigreeFileNo, p.numbers.person_number, p.person);
        ++counts.persons;
        after_person(counts);
        if (p.numbers.group_number > 0) {
          rt.put_record(kGroupFileNo, p.numbers.group_number, p.group);
          ++counts.groups;
          after_person(counts);
        }
        if (p.numbers.address_number > 0) {
          rt.put_record(kAddressFileNo, p.numbers.address_number, p.address);
          ++counts.addresses;
          after_person(counts);
        }
        saved_counts.save(counts.persons, counts.groups, counts.addresses);
        log.person(p.identifier, p.numbers.person_number, p.numbers.group_number, p.numbers.address_number);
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
