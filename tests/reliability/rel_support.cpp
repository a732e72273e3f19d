#include "tests/reliability/rel_support.h"

#include "tests/harness/harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>

#include "dbfiles/info_file.h"
#include "dbfiles/records.h"
#include "dbfiles/sample_family.h"
#include "dbfiles/text_record.h"
#include "framework/runtime/runtime.h"
#include "framework/workfolder.h"

namespace gnx::rel {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void nap_ms(int ms) {
  struct timespec ts {
    0, ms * 1000000L
  };
  nanosleep(&ts, nullptr);
}

}  // namespace

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<fs::path> built_programs() {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(GNX_BIN_DIR, ec)) {
    std::string n = e.path().filename().string();
    if (n.size() < 4 || n.rfind("GNX", 0) != 0 || n == "GNXTESTM") continue;
    if (!std::all_of(n.begin(), n.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) continue;
    if (access(e.path().c_str(), X_OK) != 0) continue;
    out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

ChildResult run_child(const fs::path& exe, const std::vector<std::string>& args, const fs::path& dir, int timeout_ms) {
  ChildResult r;
  fs::path out_file = dir.parent_path() / (".child-out-" + std::to_string(getpid()));
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDWR);
    if (fd >= 0) dup2(fd, 1);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 2);
    }
#ifdef GNX_NOSLEEP_LIB
    setenv("LD_PRELOAD", GNX_NOSLEEP_LIB, 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
#endif
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  int waited = 0;
  for (;;) {
    pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (waited >= timeout_ms) {
      r.timed_out = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    nap_ms(waited < 200 ? 2 : 20);
    waited += waited < 200 ? 2 : 20;
  }
  if (WIFEXITED(status)) {
    r.exited = !r.timed_out;
    r.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
  }
  r.out = read_file(out_file);
  std::error_code ec;
  fs::remove(out_file, ec);
  return r;
}

Sandbox::Sandbox() {
  std::string tmpl = (fs::temp_directory_path() / "gnxrel.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("no sandbox");
  root_ = tmpl;
  work_ = root_ / "work";
  SystemClock clock;
  make_working_folder(work_, clock.today(), clock.time_now());
  test::map_printers_plainly(work_);
  write_sample_family(work_, clock.today(), clock.time_now());
  std::ofstream(root_ / "SENTINEL") << "untouched";
}

Sandbox::~Sandbox() {
  std::error_code ec;
  if (!getenv("GNX_KEEP_TEST_DIRS")) fs::remove_all(root_, ec);
}

std::vector<std::string> Sandbox::outside_changes() const {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(root_)) {
    std::string n = e.path().filename().string();
    if (n == "work" || n.rfind(".child-", 0) == 0) continue;
    if (n == "SENTINEL" && read_file(e.path()) == "untouched") continue;
    out.push_back(n);
  }
  return out;
}

std::string key_storm(uint32_t seed, int count) {
  std::string s;
  for (auto& part : key_storm_scripts(seed, count, count)) s += part;
  return s;
}

std::vector<std::string> key_storm_scripts(uint32_t seed, int count, int per_script) {
  static const char* named[] = {"{ENTER}",  "{ESC}",  "{BKSP}",   "{TAB}",     "{S-TAB}",  "{SPACE}", "{UP}",
                                "{DOWN}",   "{LEFT}", "{RIGHT}",  "{HOME}",    "{END}",    "{PGUP}",  "{PGDN}",
                                "{INS}",    "{DEL}",  "{C-LEFT}", "{C-RIGHT}", "{C-HOME}", "{C-END}", "{C-PGUP}",
                                "{C-PGDN}", "{S-F1}", "{C-F10}",  "{A-F5}",    "{LBRACE}", "{RBRACE}"};
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return static_cast<int>(rng() % n); };
  std::vector<std::string> scripts(1);
  int in_script = 0;
  auto add = [&](const std::string& key, int keys) {
    scripts.back() += key;
    in_script += keys;
  };
  int made = 0;
  while (made < count) {
    int keys = 1;
    const int kind = pick(100);
    if (kind < 35) {  // printable text (braces only by name)
      char c = static_cast<char>(32 + pick(95));
      if (c == '{')
        add("{LBRACE}", 1);
      else if (c == '}')
        add("{RBRACE}", 1);
      else
        add(std::string(1, c), 1);
    } else if (kind < 50) {  // any character code
      add("{#" + std::to_string(pick(256)) + "}", 1);
    } else if (kind < 65) {
      add(named[pick(sizeof named / sizeof *named)], 1);
    } else if (kind < 75) {  // F keys: soft texts where defined
      add("{F" + std::to_string(1 + pick(10)) + "}", 1);
    } else if (kind < 85) {
      add("{ENTER}", 1);
    } else if (kind < 93) {  // a long digit run
      keys = 5 + pick(40);
      std::string d;
      for (int i = 0; i < keys; ++i) d += static_cast<char>('0' + pick(10));
      add(d, keys);
    } else {  // an Esc flood
      keys = 5 + pick(30);
      add("{ESC*" + std::to_string(keys) + "}", keys);
    }
    made += keys;
    if (in_script >= per_script && made < count) {
      scripts.emplace_back();
      in_script = 0;
    }
  }
  return scripts;
}

std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = read_file(e.path());
  return out;
}

namespace {

// The lines of a text file as the run-time reads them, or nothing when it
// cannot be read.
std::optional<std::vector<std::string>> text_lines(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string all = read_file(p), cur;
  std::vector<std::string> lines;
  for (size_t i = 0; i < all.size(); ++i) {
    char c = all[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::optional<size_t> record_length_of(const std::string& ext) {
  if (ext == ".PED") return PedigreeRecord::kLength;
  if (ext == ".GRP") return GroupRecord::kLength;
  if (ext == ".ADR") return AddressRecord::kLength;
  if (ext == ".TXT") return kTextRecordLength;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> folder_problems(const fs::path& dir, bool counts_must_match) {
  std::vector<std::string> problems;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = fs::relative(e.path(), dir).string();
    const std::string ext = upper(e.path().extension().string());
    const auto size = static_cast<size_t>(e.file_size());
    if (name.find(".~NEW") != std::string::npos || ext == ".~NW")
      problems.push_back(name + ": temporary file left behind");
    if (auto len = record_length_of(ext); len && size % *len != 0)
      problems.push_back(name + ": " + std::to_string(size) + " bytes is no whole number of records");
    if (ext == ".DBI" || ext == ".GNX") {
      auto lines = text_lines(e.path());
      if (!lines) {
        problems.push_back(name + ": cannot be read");
        continue;
      }
      const std::string base = upper(e.path().filename().string());
      if (ext == ".DBI" && lines->size() != kInfoLineCount)
        problems.push_back(name + ": " + std::to_string(lines->size()) + " lines, not 60");
      if (base == "PROGINFO.GNX" && lines->size() != 120)
        problems.push_back(name + ": " + std::to_string(lines->size()) + " lines, not 120");
      if (ext == ".DBI" && counts_must_match && lines->size() == kInfoLineCount) {
        CountsRead c = read_counts(*lines);
        const int option = parse_file_option(info_line(*lines, InfoLine::info_file_option));
        auto records = [&](const char* x, size_t len) -> long {
          fs::path f = e.path();
          f.replace_extension(x);
          std::error_code ec;
          if (!fs::exists(f, ec)) return 0;
          return static_cast<long>(fs::file_size(f) / len);
        };
        struct {
          const char* what;
          long count, records;
          bool kept;
        } checks[] = {
            {"persons", c.counts.person_count, records(".PED", PedigreeRecord::kLength), true},
            {"groups", c.counts.group_count, records(".GRP", GroupRecord::kLength), has_group_file(option)},
            {"addresses", c.counts.address_count, records(".ADR", AddressRecord::kLength), has_address_file(option)},
        };
        for (auto& k : checks)
          if (k.kept && k.count != k.records)
            problems.push_back(name + ": " + k.what + " count " + std::to_string(k.count) + " but " +
                               std::to_string(k.records) + " records");
      }
    }
  }
  return problems;
}

namespace {

long records_in(const fs::path& info, const char* ext, size_t len) {
  fs::path f = info;
  f.replace_extension(ext);
  std::error_code ec;
  if (!fs::exists(f, ec)) return 0;
  return static_cast<long>(fs::file_size(f) / len);
}

std::vector<fs::path> info_files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && upper(e.path().extension().string()) == ".DBI") out.push_back(e.path());
  return out;
}

// "1" to "4" by the date's shape, or "" for none.
std::string shape_of(std::string_view d) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto alpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  if (d.size() < 10) return "";
  if (d[2] == '-' && d[5] == '-') return "1";
  if (d[2] == '/' && d[5] == '/') return "2";
  if (alpha(d[2]) && alpha(d[3]) && alpha(d[4])) return "3";
  if (std::all_of(d.begin(), d.begin() + 8, digit)) return "4";
  return "";
}

std::string file_part(std::string name) {
  const size_t at = name.find_last_of("\\:/");
  return upper(at == std::string::npos ? name : name.substr(at + 1));
}

}  // namespace

std::vector<std::string> running_count_problems(const fs::path& dir) {
  std::vector<std::string> problems;
  for (const fs::path& info : info_files(dir)) {
    auto lines = text_lines(info);
    if (!lines || lines->size() != kInfoLineCount) continue;  // reported by folder_problems
    const CountsRead c = read_counts(*lines);
    const int option = parse_file_option(info_line(*lines, InfoLine::info_file_option));
    struct {
      const char* what;
      long count, records;
      bool kept;
    } checks[] = {
        {"persons", c.counts.person_count, records_in(info, ".PED", PedigreeRecord::kLength), true},
        {"groups", c.counts.group_count, records_in(info, ".GRP", GroupRecord::kLength), has_group_file(option)},
        {"addresses", c.counts.address_count, records_in(info, ".ADR", AddressRecord::kLength),
         has_address_file(option)},
    };
    const std::string name = fs::relative(info, dir).string();
    for (auto& k : checks)
      // A count of 0 with records: a set-up run's destroy step between its
      // info rewrite and the deletion of the files it no longer counts.
      if (k.kept && (k.records < k.count || (k.records > k.count + 1 && k.count != 0)))
        problems.push_back(name + ": " + k.what + " count " + std::to_string(k.count) + " but " +
                           std::to_string(k.records) + " records");
  }
  return problems;
}

std::vector<std::string> date_format_problems(const fs::path& dir) {
  static const size_t kPedigreeDates[] = {44, 64, 54, 180, 190};
  static const size_t kGroupDates[] = {7, 17, 111};
  std::vector<std::string> problems;
  for (const fs::path& info : info_files(dir)) {
    auto lines = text_lines(info);
    if (!lines || lines->size() != kInfoLineCount) continue;
    std::string in_info = info_line(*lines, InfoLine::info_date_format);
    // Where a conversion stands: the file being converted and its next record.
    std::string source = in_info, target = in_info, stage;
    long next = 0;
    fs::path progress = info;
    progress.replace_extension(".CNV");
    if (fs::exists(progress)) {
      auto p = text_lines(progress);
      if (!p || p->size() < 7) {
        problems.push_back(fs::relative(progress, dir).string() + ": not a whole progress file");
        continue;
      }
      source = (*p)[1];
      target = (*p)[2];
      stage = file_part((*p)[4]);
      next = std::strtol((*p)[5].c_str(), nullptr, 10);
    }
    struct {
      const char* ext;
      size_t len;
      const size_t* offsets;
      size_t n;
    } files[] = {{".PED", PedigreeRecord::kLength, kPedigreeDates, 5}, {".GRP", GroupRecord::kLength, kGroupDates, 3}};
    bool before_stage = !stage.empty();  // files before the stage are converted
    if (stage == "INFO") before_stage = true;
    for (auto& f : files) {
      fs::path data = info;
      data.replace_extension(f.ext);
      const std::string name = file_part(data.filename().string());
      const bool is_stage = name == stage;
      if (is_stage) before_stage = false;
      std::error_code ec;
      if (!fs::exists(data, ec)) continue;
      const std::string bytes = read_file(data);
      for (size_t r = 0; r + f.len <= bytes.size(); r += f.len) {
        const long n = static_cast<long>(r / f.len) + 1;
        if (f.ext == std::string(".GRP") && (bytes[r] == 'P' || bytes[r] == 'C')) continue;  // text groups
        std::string want;
        if (stage.empty())
          want = in_info;
        else if (before_stage || (is_stage && n < next))
          want = target;
        else if (is_stage && n == next)
          continue;  // the record being converted: either
        else
          want = source;
        for (size_t k = 0; k < f.n; ++k) {
          const std::string got = shape_of(std::string_view(bytes).substr(r + f.offsets[k], 10));
          if (!got.empty() && got != want) {
            problems.push_back(fs::relative(data, dir).string() + ": record " + std::to_string(n) + " has format " +
                               got + " where " + want + " is due");
            break;
          }
        }
        if (problems.size() > 20) return problems;
      }
    }
  }
  return problems;
}

}  // namespace gnx::rel
