#include "special/gedcom_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "dbfiles/info_file.h"
#include "dbfiles/record_list.h"
#include "framework/backup.h"
#include "framework/dates.h"
#include "framework/line_names.h"
#include "framework/runtime/host_files.h"

namespace gnx::special {

namespace {

std::string errno_text(int e) {
  if (e == ENOSPC || e == EDQUOT) return "disk full";
  if (e == ENOENT) return "not found";
  if (e == EACCES || e == EPERM || e == EROFS) return "access denied";
  return std::strerror(e);
}

// Raises the injected fault of this operation, if any, as the job's error.
void check_fault(const FaultCheck* faults, FaultKind kind, const fs::path& p) {
  if (!faults || !*faults) return;
  if (const int e = (*faults)(kind)) throw JobError(p.filename().string() + ": " + error_words(e));
}

// A thread started for a job; a thread that cannot be had fails the job.
template <typename F>
std::thread job_thread(F f) {
  try {
    return std::thread(std::move(f));
  } catch (const std::system_error& e) {
    throw JobError(std::string("no thread could be started (") + e.what() + ")");
  }
}

// Does `work` with each item put, in order, on a thread of its own, so that
// the next item is made while the last one is written. At most `slots` items
// wait; the first failure of the work is raised by the next put() or by
// finish(), and the items after it are left undone.
template <typename T>
class InOrder {
 public:
  InOrder(std::size_t slots, std::function<void(T&)> work)
      : slots_(slots), work_(std::move(work)), thread_(job_thread([this] { run(); })) {}
  InOrder(const InOrder&) = delete;
  InOrder& operator=(const InOrder&) = delete;
  ~InOrder() { stop(); }

  void put(T&& item) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return items_.size() < slots_ || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    items_.push_back(std::move(item));
    lock.unlock();
    ready_.notify_one();
  }

  // Waits until the items put are done; raises the first failure.
  void wait_done() {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return (items_.empty() && !busy_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
  }

  // Waits until every item is done and ends the thread; raises the first
  // failure.
  void finish() {
    stop();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ready_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return !items_.empty() || done_; });
      if (items_.empty()) return;
      T item = std::move(items_.front());
      items_.pop_front();
      busy_ = true;
      const bool failed = static_cast<bool>(failure_);
      lock.unlock();
      room_.notify_all();
      std::exception_ptr failure;
      if (!failed) {
        try {
          work_(item);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      lock.lock();
      busy_ = false;
      if (failure) failure_ = failure;
      room_.notify_all();
    }
  }

  const std::size_t slots_;
  std::function<void(T&)> work_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<T> items_;
  bool busy_ = false;  // an item being done
  bool done_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started when the rest is ready
};

// Starts the disk on the bytes written so far, on a thread of its own (the
// kernel's work of starting it is about as much as the writing's), so that
// the sync at the end waits for little more than the last blocks. A failure
// here is met again by that sync.
class DiskStarter {
 public:
  explicit DiskStarter(int fd) : fd_(fd), thread_(job_thread([this] { run(); })) {}
  DiskStarter(const DiskStarter&) = delete;
  DiskStarter& operator=(const DiskStarter&) = delete;
  ~DiskStarter() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // The file holds `end` bytes now.
  void written(off_t end) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      end_ = end;
    }
    wake_.notify_one();
  }

 private:
  static constexpr off_t kStep = 1 << 20;

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    off_t started = 0;
    for (;;) {
      wake_.wait(lock, [&] { return end_ - started >= kStep || done_; });
      if (done_) return;
      const off_t to = end_;
      lock.unlock();
      ::sync_file_range(fd_, started, to - started, SYNC_FILE_RANGE_WRITE);
      started = to;
      lock.lock();
    }
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  off_t end_ = 0;
  bool done_ = false;
  std::thread thread_;  // last: started when the rest is ready
};

// A data file opened for records, cut back to its old length when a job
// fails part way.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  void open(const fs::path& p, std::size_t record_length, bool write, bool create = false,
            const FaultCheck* faults = nullptr) {
    faults_ = faults;
    if (write) check_fault(faults_, FaultKind::kOpen, p);
    path_ = p;
    length_ = record_length;
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (create) flags |= O_CREAT;
    fd_ = ::open(p.c_str(), flags, 0644);
    if (fd_ < 0) throw JobError(p.filename().string() + ": " + errno_text(errno));
    struct stat st {};
    ::fstat(fd_, &st);
    original_size_ = st.st_size;
  }
  bool is_open() const { return fd_ >= 0; }

  // Reads ahead about `bytes` at a time (at least 128 records), for a job
  // that goes through the whole file in order: fewer and larger reads into
  // the one buffer, and the kernel told to read ahead far.
  void read_ahead(std::size_t bytes) {
    block_ = std::max<long>(block_, static_cast<long>(bytes / length_));
    if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }

  // Record n; records are read ahead in blocks (the jobs go through the
  // files mostly in order) and appended records are written in blocks.
  std::string read(long n) { return std::string(view(n)); }

  // The same as a view into the read-ahead block, valid until the next read.
  std::string_view view(long n) {
    if (n >= cache_first_ && n < cache_first_ + cache_count_)
      return std::string_view(cache_).substr(static_cast<std::size_t>(n - cache_first_) * length_, length_);
    flush();
    const long kBlock = block_;
    // The same buffer from block to block (sized, and so zeroed, once).
    if (cache_.size() != static_cast<std::size_t>(kBlock) * length_)
      cache_.resize(static_cast<std::size_t>(kBlock) * length_);
    const off_t at = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
    const IoResult r = read_all(fd_, cache_.data(), cache_.size(), at);
    if (!r.ok()) {
      cache_count_ = 0;
      throw JobError(path_.filename().string() + ": " + errno_text(r.err));
    }
    // Past the end the bytes are zero.
    if (r.bytes < cache_.size()) std::memset(cache_.data() + r.bytes, 0, cache_.size() - r.bytes);
    cache_first_ = n;
    cache_count_ = kBlock;
    return std::string_view(cache_).substr(0, length_);
  }

  void write(long n, std::string_view bytes) {
    cache_count_ = 0;
    if (!pending_.empty() && n != pending_first_ + static_cast<long>(pending_.size() / length_)) flush();
    if (pending_.empty()) pending_first_ = n;
    pending_ += bytes;
    written_ = true;
    if (pending_.size() >= (1u << 18)) flush();
  }

  void flush() {
    if (pending_.empty()) return;
    const off_t at = static_cast<off_t>(pending_first_ - 1) * static_cast<off_t>(length_);
    check_fault(faults_, FaultKind::kWrite, path_);
    const IoResult r = write_all(fd_, pending_, at);
    const std::size_t written = pending_.size();
    pending_.clear();
    if (!r.ok()) throw JobError(path_.filename().string() + ": " + errno_text(r.err));
    // The disk starts on these bytes now, so that the sync at the end
    // waits for little more than the last block.
    ::sync_file_range(fd_, at, static_cast<off_t>(written), SYNC_FILE_RANGE_WRITE);
  }

  void sync() {
    flush();
    if (fd_ >= 0 && written_ && ::fsync(fd_) != 0) throw JobError(path_.filename().string() + ": " + errno_text(errno));
  }

  // Back to the length it had when opened.
  void roll_back() {
    pending_.clear();
    if (fd_ >= 0 && written_) {
      if (::ftruncate(fd_, original_size_) != 0) {
        // Nothing more can be done; the counts in the info file still end
        // before the records written.
      }
    }
  }

  // Cut to `records` records (never below the length it had when opened).
  void cut_to(long records) {
    pending_.clear();
    const off_t len = std::max<off_t>(original_size_, static_cast<off_t>(records) * static_cast<off_t>(length_));
    if (fd_ >= 0 && written_ && ::ftruncate(fd_, len) != 0) {
      // As in roll_back.
    }
  }

  // Records before the first whose first byte is 0.
  int count() {
    flush();
    int n = 0;
    for (;;) {
      char c = 0;
      const off_t at = static_cast<off_t>(n) * static_cast<off_t>(length_);
      const ssize_t r = ::pread(fd_, &c, 1, at);
      if (r <= 0 || c == 0) return n;
      if (++n >= kMaxRecordCount) return n;
    }
  }

 private:
  fs::path path_;
  const FaultCheck* faults_ = nullptr;
  std::size_t length_ = 1;
  int fd_ = -1;
  off_t original_size_ = 0;
  bool written_ = false;
  std::string cache_;
  long cache_first_ = 0, cache_count_ = 0;
  long block_ = 128;  // records read ahead at a time
  std::string pending_;
  long pending_first_ = 0;
};

// Writes a whole file through a temporary file beside it, renamed over it.
void write_file_atomic(const fs::path& p, const std::string& bytes, const FaultCheck* faults = nullptr) {
  check_fault(faults, FaultKind::kOpen, p);
  check_fault(faults, FaultKind::kWrite, p);
  check_fault(faults, FaultKind::kRename, p);
  try {
    replace_host_file(p, bytes);
  } catch (const BasicError& e) {
    throw JobError(p.filename().string() + ": " + error_words(e.number));
  }
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::string line_of(const std::vector<std::string>& lines, int n) {
  return n >= 1 && static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n - 1)] : std::string();
}

std::vector<std::string> program_info(const fs::path& workdir) {
  auto lines = read_lines(workdir / "PROGINFO.GNX");
  if (!lines) throw JobError("PROGINFO.GNX not found in the working folder");
  if (lines->size() < 100) throw JobError("PROGINFO.GNX is not readable (too short)");
  return *lines;
}

std::vector<std::string> info_of(const DatabaseRef& db) {
  auto lines = read_lines(db.info);
  if (!lines) throw JobError(db.info_name + " not found");
  if (lines->size() < static_cast<std::size_t>(kInfoLineCount)) throw JobError(db.info_name + " is not readable");
  lines->resize(kInfoLineCount);
  return *lines;
}

struct DbSettings {
  std::string date_format, fill_style;
  char fill = '.';
  int file_option = 4;
  bool lds = false, optional_dates = false, optional_fill = false;
  std::string default_sex;
  RecordCounts counts;
};

DbSettings settings_of(const std::vector<std::string>& info, const std::vector<std::string>& prog,
                       const DatabaseRef& db) {
  DbSettings s;
  s.date_format = info_or_default(info, InfoLine::info_date_format, InfoLine::info_date_format_set,
                                  line_of(prog, proginfo::date_format));
  s.lds = lds_fields_enabled(info_or_default(info, InfoLine::info_lds_option, InfoLine::info_lds_option_set,
                                             line_of(prog, proginfo::lds_option)));
  s.file_option = parse_file_option(info_or_default(info, InfoLine::info_file_option, InfoLine::info_file_option_set,
                                                    line_of(prog, proginfo::file_option)));
  s.default_sex = info_line(info, InfoLine::info_default_sex).substr(0, 1);
  s.optional_dates = optional_group_dates(info_line(info, InfoLine::info_extra_usage));
  s.optional_fill = import_fills_optional_dates(info_line(info, InfoLine::info_extra_usage2));
  s.fill = text_fill_char(info_line(info, InfoLine::info_fill_style));
  s.fill_style = info_line(info, InfoLine::info_date_fill_style);
  const CountsRead c = read_counts(info);
  if (!c.ok()) throw JobError(db.info_name + ": a record count is out of range");
  s.counts = c.counts;
  if (!is_date_format(s.date_format)) throw JobError(db.info_name + ": no date format 1 to 4");
  return s;
}

// The whole file, read into one string of its size.
std::string read_whole(const fs::path& p) {
  try {
    return read_host_file(p);
  } catch (const BasicError& e) {
    throw JobError(p.string() + ": " + error_words(e.number));
  }
}

// The database's records for the export.
class FileSource : public gedcom::ExportSource {
 public:
  FileSource(const DatabaseRef& db, const DbSettings& s) : db_(db), s_(s) {
    open_files();
    if (!txt_.is_open()) return;
    // Which text records name which person, found on a thread of its own
    // while the export goes through the persons' links (the text file is
    // read only when the first person's texts are asked for).
    try {
      notes_ = std::async(std::launch::async, [this] { return index_texts(); }).share();
    } catch (const std::system_error&) {
      notes_ = std::async(std::launch::deferred, [this] { return index_texts(); }).share();  // (no thread to be had)
    }
  }
  // The same files opened again (a read buffer of their own), the index of
  // the text records shared.
  std::unique_ptr<gedcom::ExportSource> another() override {
    auto more = std::unique_ptr<FileSource>(new FileSource(db_, s_, notes_));
    return more;
  }
  int person_count() override { return ped_.is_open() ? s_.counts.person_count : 0; }
  int group_count() override { return grp_.is_open() ? s_.counts.group_count : 0; }
  int address_count() override { return adr_.is_open() ? s_.counts.address_count : 0; }
  PedigreeRecord person(int n) override { return PedigreeRecord::from_bytes(ped_.read(n)); }
  GroupRecord group(int n) override { return GroupRecord::from_bytes(grp_.read(n)); }
  AddressRecord address(int n) override { return AddressRecord::from_bytes(adr_.read(n)); }
  std::string person_bytes(int n) override { return ped_.read(n); }
  std::string_view person_view(int n) override { return ped_.view(n); }
  std::string_view group_view(int n) override { return grp_.view(n); }
  std::string_view address_view(int n) override { return adr_.view(n); }
  std::string group_bytes(int n) override { return grp_.read(n); }
  std::string address_bytes(int n) override { return adr_.read(n); }
  std::vector<TextRecord> texts_of(int p) override {
    std::vector<TextRecord> out;
    for (int16_t n : notes_of(p)) out.push_back(TextRecord::from_bytes(txt_.read(n)));
    return out;
  }
  std::vector<std::string> text_bytes_of(int p) override {
    std::vector<std::string> out;
    for (int16_t n : notes_of(p)) out.push_back(txt_.read(n));
    return out;
  }
  std::size_t text_count(int p) override { return notes_of(p).size(); }
  std::string_view text_view(int p, std::size_t k) override { return txt_.view(notes_of(p)[k]); }

 private:
  // The text records of person p: records[start[p]] to records[start[p + 1] - 1].
  struct Notes {
    std::vector<int16_t> records;
    std::vector<int> start;
  };

  FileSource(const DatabaseRef& db, const DbSettings& s, std::shared_future<std::shared_ptr<const Notes>> notes)
      : db_(db), s_(s), notes_(std::move(notes)) {
    open_files();
  }

  // (person, record) pairs in file order, then grouped by person (counted
  // first, so that each person's records stay in file order) into one array.
  std::shared_ptr<const Notes> index_texts() {
    const std::size_t persons = static_cast<std::size_t>(s_.counts.person_count);
    std::vector<std::pair<int16_t, int16_t>> pairs;
    constexpr int kBatch = 64;
    for (int n = 1; n <= kMaxRecordCount; n += kBatch) {
      bool end = false;
      for (int k = 0; k < kBatch && !end; ++k) {
        const std::string_view b = txt_.view(n + k);
        if (b[0] == 0) {
          end = true;
          break;
        }
        const int16_t ref = get_int16(b, TextRecord::kPedigreeRefOffset);
        if (ref >= 1 && ref <= s_.counts.person_count) pairs.emplace_back(ref, static_cast<int16_t>(n + k));
      }
      if (end) break;
    }
    auto notes = std::make_shared<Notes>();
    notes->start.assign(persons + 2, 0);
    for (const auto& pr : pairs) ++notes->start[static_cast<std::size_t>(pr.first) + 1];
    for (std::size_t p = 1; p < notes->start.size(); ++p) notes->start[p] += notes->start[p - 1];
    notes->records.resize(pairs.size());
    std::vector<int> at(notes->start.begin(), notes->start.end() - 1);
    for (const auto& pr : pairs)
      notes->records[static_cast<std::size_t>(at[static_cast<std::size_t>(pr.first)]++)] = pr.second;
    return notes;
  }

  void open_files() {
    // The export reads each file through mostly in order: 256 KiB at a time.
    constexpr std::size_t kReadAhead = 256 * 1024;
    // A new database has no pedigree file until its first person.
    if (fs::exists(db_.pedigree)) {
      ped_.open(db_.pedigree, kPedigreeRecordLength, false);
      ped_.read_ahead(kReadAhead);
    }
    if (has_group_file(s_.file_option) && fs::exists(db_.group)) {
      grp_.open(db_.group, kGroupRecordLength, false);
      grp_.read_ahead(kReadAhead);
    }
    if (has_address_file(s_.file_option) && fs::exists(db_.address)) {
      adr_.open(db_.address, kAddressRecordLength, false);
      adr_.read_ahead(kReadAhead);
    }
    if (fs::exists(db_.text)) {
      txt_.open(db_.text, kTextRecordLength, false);
      txt_.read_ahead(kReadAhead);
    }
  }

  // (waits for the index, the first time)
  std::span<const int16_t> notes_of(int p) {
    if (!notes_ready_ && notes_.valid()) notes_ready_ = notes_.get();
    const Notes* notes = notes_ready_.get();
    if (!notes || p < 1 || static_cast<std::size_t>(p) + 1 >= notes->start.size()) return {};
    const auto b = static_cast<std::size_t>(notes->start[static_cast<std::size_t>(p)]);
    const auto e = static_cast<std::size_t>(notes->start[static_cast<std::size_t>(p) + 1]);
    return {notes->records.data() + b, e - b};
  }

  const DatabaseRef& db_;
  const DbSettings& s_;
  RecordFile ped_, grp_, adr_, txt_;
  // The index of the text records; the first source's thread reads its txt_
  // until the index is made, and no one else does before.
  std::shared_future<std::shared_ptr<const Notes>> notes_;
  std::shared_ptr<const Notes> notes_ready_;
};

}  // namespace

std::optional<std::vector<std::string>> read_lines(const fs::path& p) {
  std::string s;
  try {
    if (!host_file_exists(p)) return std::nullopt;
    s = read_host_file(p);
  } catch (const BasicError&) {
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string current_database_info(const fs::path& workdir) {
  const auto prog = program_info(workdir);
  const std::string name = line_of(prog, proginfo::db_name);
  if (name.empty()) throw JobError("PROGINFO.GNX names no current database");
  return line_of(prog, proginfo::db_drive) + line_of(prog, proginfo::db_path) + name + ".DBI";
}

DatabaseRef locate_database(const DeviceMap& devices, std::string_view info_name) {
  DatabaseRef db;
  db.info_name = std::string(info_name);
  for (char c : info_name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) throw JobError("the database name holds a control character");
  std::string upper;
  for (char c : info_name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto cut = upper.find_last_of("\\:");
  const std::string file = cut == std::string::npos ? upper : upper.substr(cut + 1);
  db.prefix = cut == std::string::npos ? std::string() : std::string(info_name.substr(0, cut + 1));
  const auto dot = file.find('.');
  db.name = file.substr(0, dot);
  if (dot == std::string::npos || file.substr(dot) != ".DBI" || db.name.empty() ||
      db.name.size() > kMaxDatabaseNameLength)
    throw JobError(db.info_name + ": not a database info file name (NAME.DBI)");
  const DatabaseFileNames names = database_file_names("", db.prefix, db.name);
  try {
    db.info = resolve_dos_name(devices, names.info);
    db.pedigree = resolve_dos_name(devices, names.pedigree);
    db.group = resolve_dos_name(devices, names.group);
    db.address = resolve_dos_name(devices, names.address);
    db.record_list = resolve_dos_name(devices, names.record_list);
    db.text = resolve_dos_name(devices, db.prefix + db.name + ".TXT");
  } catch (const BasicError& e) {
    if (e.number == kErrBadFileName) throw JobError(db.info_name + ": bad file name");
    if (e.number == kErrPathNotFound) throw JobError(db.info_name + ": path not found");
    throw JobError(db.info_name + ": drive not ready");
  }
  if (!fs::exists(db.info)) throw JobError(db.info_name + " not found");
  return db;
}

fs::path user_file_path(const DeviceMap& devices, std::string_view typed) {
  for (char c : typed)
    if (static_cast<unsigned char>(c) < 32 || c == 127) throw JobError("the file name holds a control character");
  if (typed.empty()) throw JobError("no file name");
  if (typed.front() == '/') return fs::path(std::string(typed));
  if (typed.substr(0, 2) == "~/") {
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw JobError("no home folder for ~/");
    return fs::path(home) / std::string(typed.substr(2));
  }
  try {
    return resolve_dos_name(devices, typed);
  } catch (const BasicError& e) {
    if (e.number == kErrBadFileName) throw JobError(std::string(typed) + ": bad file name");
    if (e.number == kErrPathNotFound) throw JobError(std::string(typed) + ": path not found");
    throw JobError(std::string(typed) + ": drive not ready");
  }
}

WritingJob::WritingJob(const fs::path& workdir, const DatabaseRef& db, const std::string& today,
                       const std::string& time_now, const FaultCheck& faults)
    : db_(db) {
  std::optional<FileLock> lock;
  const DeviceMap devices = DeviceMap::load(workdir);
  try {
    lock = FileLock::try_take(devices, database_lock_name(db.prefix, db.name));
  } catch (const BasicError& e) {
    throw JobError(db.prefix + db.name + ".LCK: " + error_words(e.number));
  }
  if (!lock) throw JobError("database " + db.name + " is in use by another program");
  lock_ = std::move(*lock);
  BackupRequest request{db.prefix, db.name, kReasonImport.text, kReasonImport.word, true, today, time_now};
  const BackupResult r =
      make_backup(devices, request, [&](FaultKind) { return faults ? faults(FaultKind::kBackup) : 0; });
  if (!r.ok())
    throw BackupJobError("no backup of " + db.name + " could be made (" + error_words(r.error) + ")", r.error);
  backup = r.folder;
  mended = r.mended;
}
WritingJob::~WritingJob() = default;

ImportJobResult import_job(const fs::path& workdir, const DatabaseRef& db, const fs::path& file,
                           const std::string& today, const std::string& time_now,
                           const std::function<bool(int)>& progress, const FaultCheck& faults) {
  ImportJobResult out;
  out.log = workdir / "GEDIMPRT.LOG";
  if (!fs::exists(file)) throw JobError(file.string() + ": not found");
  if (fs::is_directory(file)) throw JobError(file.string() + ": is a folder");
  gedcom::Document doc(gedcom::prepare_source(read_whole(file)));
  if (const std::string why = gedcom::refusal(doc); !why.empty()) throw JobError(file.string() + ": " + why);
  out.charset = std::string(gedcom::charset_name(doc.charset()));
  const auto prog = program_info(workdir);
  // The lock and the backup first: the info file and the counts are read
  // under the lock, as no other writer can change them any more.
  WritingJob job(workdir, db, today, time_now, faults);
  out.backup = job.backup;
  out.mended = job.mended;
  auto info = info_of(db);
  const DbSettings s = settings_of(info, prog, db);

  gedcom::ImportSettings is;
  is.date_format = s.date_format;
  is.date_fill_style = s.fill_style;
  is.fill = s.fill;
  is.default_sex = s.default_sex;
  is.file_option = s.file_option;
  is.lds = s.lds;
  is.optional_dates = s.optional_dates;
  is.optional_fill = s.optional_fill;
  is.person_count = s.counts.person_count;
  is.group_count = s.counts.group_count;
  is.address_count = s.counts.address_count;
  is.today = today;

  RecordFile ped, grp, adr, txt;
  // A data file may be missing only while its count is 0 (a database just
  // named): it is made then.
  std::vector<fs::path> made;
  auto open_data = [&](RecordFile& f, const fs::path& p, std::size_t length, int count) {
    const bool missing = !fs::exists(p);
    if (missing && count > 0) throw JobError(p.filename().string() + ": not found");
    f.open(p, length, true, missing, &faults);
    if (missing) made.push_back(p);
  };
  open_data(ped, db.pedigree, kPedigreeRecordLength, s.counts.person_count);
  if (has_group_file(s.file_option)) open_data(grp, db.group, kGroupRecordLength, s.counts.group_count);
  if (has_address_file(s.file_option)) open_data(adr, db.address, kAddressRecordLength, s.counts.address_count);
  const bool text_existed = fs::exists(db.text);
  txt.open(db.text, kTextRecordLength, true, true, &faults);
  is.text_count = txt.count();

  auto roll_back = [&] {
    ped.roll_back();
    grp.roll_back();
    adr.roll_back();
    txt.roll_back();
    std::error_code ec;
    if (!text_existed) made.push_back(db.text);
    for (const auto& p : made)
      if (fs::file_size(p, ec) == 0) fs::remove(p, ec);
  };
  int done = 0;
  // The counts are saved as the run goes, at least every second (silent
  // atomic rewrites of the info file after the records they count are in the
  // files), so that a run killed part way leaves counts that differ from the
  // records on disk by at most the person being written.
  const std::vector<std::string> old_info = info;
  RecordCounts so_far = s.counts;
  bool counts_saved = false;
  RecordCounts saved = s.counts;
  long txt_saved = 0, txt_last = 0;
  auto last_save = std::chrono::steady_clock::now();
  auto save_counts = [&](const RecordCounts& c) {
    ped.flush();
    grp.flush();
    adr.flush();
    txt.flush();
    std::vector<std::string> lines = info;
    set_info_counts(lines, c, today, time_now);
    write_file_atomic(db.info, join_lines(lines), &faults);
    counts_saved = true;
    saved = c;
    txt_saved = txt_last;
  };
  try {
    // The records go to the files on a thread of their own, in batches of
    // their bytes made here, in buffers that come back to be filled again
    // (memory made here and freed there would wait for this thread's
    // heap); the counts are saved there, after the records they count.
    struct Placed {
      RecordFile* file;
      long n;
      std::size_t at, size;
    };
    struct Batch {
      std::string bytes;
      std::vector<Placed> records;
      RecordCounts so_far;
      long txt_last = 0;
      bool save = false;  // the counts saved after these records
    };
    std::mutex spare_mutex;
    std::vector<Batch> spare;
    InOrder<Batch> records(2, [&](Batch& b) {
      const std::string_view bytes = b.bytes;
      for (const Placed& r : b.records) r.file->write(r.n, bytes.substr(r.at, r.size));
      so_far = b.so_far;
      txt_last = b.txt_last;
      if (b.save) save_counts(so_far);
      std::lock_guard<std::mutex> lock(spare_mutex);
      spare.push_back(std::move(b));
    });
    constexpr int kBatch = 128;
    Batch batch;
    RecordCounts handed = s.counts;
    long txt_made = 0;
    auto place = [&](RecordFile& f, long n, const std::string& bytes) {
      batch.records.push_back({&f, n, batch.bytes.size(), bytes.size()});
      batch.bytes += bytes;
    };
    auto hand_on = [&](bool save) {
      batch.so_far = handed;
      batch.txt_last = txt_made;
      batch.save = save;
      records.put(std::move(batch));
      batch = Batch();
      std::lock_guard<std::mutex> lock(spare_mutex);
      if (!spare.empty()) {
        batch = std::move(spare.back());
        spare.pop_back();
        batch.bytes.clear();
        batch.records.clear();
      }
    };
    int in_batch = 0;
    out.result = gedcom::import_gedcom(doc, is, [&](const gedcom::ImportedPerson& p) {
      place(ped, p.person.record_number, p.person.to_bytes());
      if (p.group) place(grp, p.group->record_number, p.group->to_bytes());
      if (p.address) place(adr, p.address->record_number, p.address->to_bytes());
      for (const auto& t : p.texts) {
        place(txt, t.record_number, t.to_bytes());
        txt_made = std::max<long>(txt_made, t.record_number);
      }
      handed.person_count = std::max<int16_t>(handed.person_count, p.person.record_number);
      if (p.group) handed.group_count = std::max<int16_t>(handed.group_count, p.group->record_number);
      if (p.address) handed.address_count = std::max<int16_t>(handed.address_count, p.address->record_number);
      // At least every second the counts are saved, this thread waiting
      // until they are (as the records, at the pace of the files).
      const auto now = std::chrono::steady_clock::now();
      const bool save = now - last_save >= std::chrono::seconds(1);
      if (++in_batch == kBatch || save) {
        hand_on(save);
        in_batch = 0;
        if (save) {
          last_save = now;
          records.wait_done();
        }
      }
      ++done;
      return progress ? progress(done) : true;
    });
    if (in_batch > 0) hand_on(false);
    records.finish();
    ped.sync();
    grp.sync();
    adr.sync();
    txt.sync();
    RecordCounts c = s.counts;
    c.person_count = static_cast<int16_t>(c.person_count + out.result.counts.persons);
    c.group_count = static_cast<int16_t>(c.group_count + out.result.counts.groups);
    c.address_count = static_cast<int16_t>(c.address_count + out.result.counts.addresses);
    set_info_counts(info, c, today, time_now);
    write_file_atomic(db.info, join_lines(info), &faults);
  } catch (const JobError&) {
    // The records are cut back: so are the counts saved on the way. When
    // the old counts cannot be written back either (a disk that stays
    // full), the records stay up to the counts last saved, so that the
    // counts still name whole records only.
    bool restored = !counts_saved;
    if (counts_saved) {
      try {
        write_file_atomic(db.info, join_lines(old_info));
        restored = true;
      } catch (const JobError&) {
        // The first failure is the one reported.
      }
    }
    if (restored) {
      roll_back();
    } else {
      ped.cut_to(saved.person_count);
      grp.cut_to(saved.group_count);
      adr.cut_to(saved.address_count);
      txt.cut_to(txt_saved);
    }
    throw;
  }
  if (!text_existed && out.result.counts.texts == 0) {
    std::error_code ec;
    fs::remove(db.text, ec);
  }

  // The log.
  std::vector<std::string> log;
  const auto& r = out.result;
  log.push_back("GEDCOM import of " + file.string() + " into " + db.info_name + ", " + today + " " + time_now);
  log.push_back("GEDCOM version " + (doc.version().empty() ? std::string("not given") : doc.version()) +
                ", character set " + out.charset);
  log.push_back("Individuals in the file:   " + std::to_string(r.individuals));
  log.push_back("Persons written:           " + std::to_string(r.counts.persons));
  log.push_back("Group records written:     " + std::to_string(r.counts.groups));
  log.push_back("Address records written:   " + std::to_string(r.counts.addresses));
  log.push_back("Text records written:      " + std::to_string(r.counts.texts));
  log.push_back("Persons left out:          " + std::to_string(r.left_out));
  log.push_back("Changes made to values:    " + std::to_string(r.changes.size()));
  log.push_back("");
  for (const auto& l : r.changes) log.push_back(l);
  try {
    write_file_atomic(out.log, join_lines(log), &faults);
  } catch (const JobError&) {
    // The records are written; only the log is missing. Say so by name.
    out.log.clear();
  }
  return out;
}

ExportJobResult export_job(const fs::path& workdir, const DatabaseRef& db, const fs::path& file, const ExportOptions& o,
                           const std::string& today, const std::function<bool(int)>& progress,
                           const FaultCheck& faults) {
  ExportJobResult out;
  const auto prog = program_info(workdir);
  const auto info = info_of(db);
  const DbSettings s = settings_of(info, prog, db);
  if (!fs::exists(db.pedigree) && s.counts.person_count > 0)
    throw JobError(db.pedigree.filename().string() + ": not found");
  if (fs::is_directory(file)) throw JobError(file.string() + ": is a folder");
  if (!file.parent_path().empty() && !fs::is_directory(file.parent_path()))
    throw JobError(file.parent_path().string() + ": folder not found");

  std::vector<int> selected;
  const int N = s.counts.person_count;
  if (o.selection == ExportOptions::kAll) {
    for (int n = 1; n <= N; ++n) selected.push_back(n);
  } else if (o.selection == ExportOptions::kRange) {
    if (o.first < 1 || o.last > N || o.first > o.last)
      throw JobError("the range lies outside 1 to " + std::to_string(N));
    for (int n = o.first; n <= o.last; ++n) selected.push_back(n);
  } else {
    if (!fs::exists(db.record_list)) throw JobError(db.prefix + db.name + ".ARR not found");
    const auto list = decode_record_list(read_whole(db.record_list));
    for (int16_t n : list)
      if (n >= 1 && n <= N) selected.push_back(n);
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  }

  gedcom::ExportSettings es;
  es.version = o.version;
  es.date_format = s.date_format;
  es.date_fill_style = s.fill_style;
  es.fill = s.fill;
  es.file_option = s.file_option;
  es.lds = s.lds;
  es.optional_dates = s.optional_dates;
  es.leave_out_living = o.leave_out_living;
  es.today = today;
  es.database_name = db.name;

  FileSource src(db, s);
  fs::path tmp = file;
  tmp += ".~NEW";
  check_fault(&faults, FaultKind::kOpen, file);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw JobError(file.string() + ": " + errno_text(errno));
  auto fail = [&](const std::string& why) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw JobError(file.string() + ": " + why);
  };
  gedcom::ExportResult r;
  try {
    off_t at = 0;
    DiskStarter disk(fd);
    InOrder<std::string> out_file(4, [&](std::string& bytes) {
      if (faults)
        if (const int e = faults(FaultKind::kWrite)) throw JobError(error_words(e));
      const IoResult w = write_all(fd, bytes);
      if (!w.ok()) throw JobError(errno_text(w.err));
      at += static_cast<off_t>(bytes.size());
      disk.written(at);
    });
    r = gedcom::export_gedcom(
        src, selected, es, [&](std::string_view bytes) { out_file.put(std::string(bytes)); }, progress);
    out_file.finish();
  } catch (const JobError& e) {
    fail(e.what());
  }
  if (r.stopped) {
    ::close(fd);
    ::unlink(tmp.c_str());
    out.stopped = true;
    return out;
  }
  if (::fsync(fd) != 0) fail(errno_text(errno));
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    throw JobError(file.string() + ": " + errno_text(errno));
  }
  if (faults)
    if (const int e = faults(FaultKind::kRename)) {
      ::unlink(tmp.c_str());
      throw JobError(file.string() + ": " + error_words(e));
    }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    throw JobError(file.string() + ": " + errno_text(e));
  }
  out.counts = r.counts;
  return out;
}

}  // namespace gnx::special
