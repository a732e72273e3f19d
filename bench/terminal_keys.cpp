// LD_PRELOAD shim for the terminal benchmarks (bench/terminal_jobs.sh): a
// program runs in a real terminal, drawing on it as it always does, while its
// keys come from a script, as headless. Loaded together with nosleep.cpp.
//
//   GNXBENCH_KEYS=FILE     the key script, in the headless notation ({ENTER},
//                          {ESC}, {F10}, {NAME*n}, plain text)
//   GNXBENCH_REPORT=FILE   where the figures go, one line:
//                          "ran MS skipped MS out BYTES writes N"
//
// A wait for a key on standard input (a poll of it with a timeout other than
// 0) is answered at once with the next key of the script, as the bytes a
// terminal sends for it; a poll without a wait sees no key, like a headless
// poll of a script without {POLL} keys. After a lone Esc the wait for the
// rest of a sequence is skipped like a timed pause (nosleep.cpp moves the
// program's clock on by it), so that the program takes it as Esc, not as the
// start of a sequence, without the program idling meanwhile (a processor that
// idled runs the next steps slower, which headless runs never pay). The
// figures: wall time from the program's start, the Esc waits skipped, and the
// bytes and write() calls to standard output, the terminal.
//
// The figures are written when the program ends, when it would start the
// next program (it ends instead: the next program is not measured), or when
// it waits for a key after the script is used up (the program then waits on
// the real terminal; the benchmark ends it).
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using poll_fn = int (*)(struct pollfd*, nfds_t, int);
using read_fn = ssize_t (*)(int, void*, size_t);
using write_fn = ssize_t (*)(int, const void*, size_t);

poll_fn real_poll() {
  static auto fn = reinterpret_cast<poll_fn>(dlsym(RTLD_NEXT, "poll"));
  return fn;
}
read_fn real_read() {
  static auto fn = reinterpret_cast<read_fn>(dlsym(RTLD_NEXT, "read"));
  return fn;
}
write_fn real_write() {
  static auto fn = reinterpret_cast<write_fn>(dlsym(RTLD_NEXT, "write"));
  return fn;
}

long long now_ns() {
  // The raw clock: nosleep.cpp moves CLOCK_MONOTONIC on by the pauses it skips.
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct State {
  bool active = false;
  std::deque<std::string> keys;  // the bytes of each key still to come
  std::string pending;           // the key being read
  bool after_esc = false;
  long long start_ns = 0, skipped_ns = 0, out_bytes = 0, writes = 0;
  std::string report;
  bool reported = false;
};
State& st() {
  static State s;
  return s;
}

// The bytes xterm sends for the named keys.
const std::map<std::string, std::string>& named() {
  static const std::map<std::string, std::string> t = {
      {"ENTER", "\r"},    {"ESC", "\x1b"},     {"BKSP", "\x7f"},   {"TAB", "\t"},       {"SPACE", " "},
      {"LBRACE", "{"},    {"RBRACE", "}"},     {"UP", "\x1b[A"},   {"DOWN", "\x1b[B"},  {"RIGHT", "\x1b[C"},
      {"LEFT", "\x1b[D"}, {"HOME", "\x1b[H"},  {"END", "\x1b[F"},  {"PGUP", "\x1b[5~"}, {"PGDN", "\x1b[6~"},
      {"INS", "\x1b[2~"}, {"DEL", "\x1b[3~"},  {"F1", "\x1bOP"},   {"F2", "\x1bOQ"},    {"F3", "\x1bOR"},
      {"F4", "\x1bOS"},   {"F5", "\x1b[15~"},  {"F6", "\x1b[17~"}, {"F7", "\x1b[18~"},  {"F8", "\x1b[19~"},
      {"F9", "\x1b[20~"}, {"F10", "\x1b[21~"},
  };
  return t;
}

void parse(const std::string& script) {
  State& s = st();
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      s.keys.emplace_back(1, script[i]);
      continue;
    }
    size_t close = script.find('}', i);
    if (close == std::string::npos) break;
    std::string name = script.substr(i + 1, close - i - 1);
    i = close;
    int count = 1;
    if (size_t star = name.find('*'); star != std::string::npos) {
      count = std::atoi(name.c_str() + star + 1);
      name.erase(star);
    }
    auto it = named().find(name);
    if (it == named().end()) {
      std::fprintf(stderr, "gnxbench keys: unknown key {%s}\n", name.c_str());
      std::_Exit(2);
    }
    for (int n = 0; n < count; ++n) s.keys.push_back(it->second);
  }
}

void write_report() {
  State& s = st();
  if (!s.active || s.reported) return;
  s.reported = true;
  FILE* f = std::fopen(s.report.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "ran %.2f skipped %.2f out %lld writes %lld\n", (now_ns() - s.start_ns) / 1e6, s.skipped_ns / 1e6,
               s.out_bytes, s.writes);
  std::fclose(f);
}

__attribute__((constructor)) void start() {
  State& s = st();
  const char* keys = std::getenv("GNXBENCH_KEYS");
  const char* report = std::getenv("GNXBENCH_REPORT");
  if (!keys || !report) return;
  std::ifstream in(keys, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  parse(ss.str());
  s.report = report;
  s.active = true;
  s.start_ns = now_ns();
}

__attribute__((destructor)) void finish() { write_report(); }

}  // namespace

extern "C" {

int poll(struct pollfd* fds, nfds_t n, int timeout) {
  State& s = st();
  nfds_t in = n;
  for (nfds_t i = 0; i < n; ++i)
    if (fds[i].fd == STDIN_FILENO && (fds[i].events & POLLIN)) in = i;
  if (!s.active || in == n) return real_poll()(fds, n, timeout);
  if (timeout != 0 && !s.after_esc && !s.keys.empty()) {
    s.pending = s.keys.front();
    s.keys.pop_front();
    s.after_esc = s.pending == "\x1b";
    for (nfds_t i = 0; i < n; ++i) fds[i].revents = 0;
    fds[in].revents = POLLIN;
    return 1;
  }
  if (timeout != 0 && s.keys.empty() && !s.after_esc) {
    // The script is used up and the program waits: the job is done.
    write_report();
    return real_poll()(fds, n, timeout);
  }
  // A poll without a wait, or the wait after a lone Esc: standard input is
  // left out, the rest is real. The wait itself is skipped like a timed pause
  // (nosleep.cpp moves the clock on by it).
  s.after_esc = false;
  const int fd = fds[in].fd;
  fds[in].fd = -1;
  if (timeout > 0) {
    const struct timespec wait = {timeout / 1000, (timeout % 1000) * 1000000L};
    nanosleep(&wait, nullptr);
    s.skipped_ns += static_cast<long long>(timeout) * 1000000LL;
  }
  const int rc = real_poll()(fds, n, 0);
  fds[in].fd = fd;
  fds[in].revents = 0;
  return rc;
}

ssize_t read(int fd, void* buf, size_t len) {
  State& s = st();
  if (s.active && fd == STDIN_FILENO && !s.pending.empty()) {
    const size_t k = std::min(len, s.pending.size());
    std::memcpy(buf, s.pending.data(), k);
    s.pending.erase(0, k);
    return static_cast<ssize_t>(k);
  }
  return real_read()(fd, buf, len);
}

ssize_t write(int fd, const void* buf, size_t len) {
  ssize_t rc = real_write()(fd, buf, len);
  State& s = st();
  if (s.active && fd == STDOUT_FILENO && rc > 0) {
    s.out_bytes += rc;
    ++s.writes;
  }
  return rc;
}

int execv(const char*, char* const[]) {
  // The next program of the chain is not part of the job.
  write_report();
  std::_Exit(0);
}

}  // extern "C"
