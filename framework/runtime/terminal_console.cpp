#include "framework/runtime/terminal_console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace gnx {
namespace {

// State the signal handlers use: plain data only, so that a handler can put
// the terminal back without calling into the allocator.
volatile sig_atomic_t g_terminal_taken = 0;
// The program holds the terminal (between taking it and restore()), even
// while a stop has given it back for a while.
volatile sig_atomic_t g_terminal_wanted = 0;
struct termios g_shell_termios;
struct termios g_raw_termios;
// What gives the terminal back (resets colours, shows the cursor, leaves the
// alternate screen), twice: a new text is written to the buffer not in use,
// then g_leave_current switches to it, so that a handler always finds a
// whole one.
struct LeaveBytes {
  char bytes[256];
  size_t length = 0;
};
LeaveBytes g_leave[2];
volatile sig_atomic_t g_leave_current = 0;
// Set by the handlers, before they wake the wait through the pipe: the
// window changed size; the program was continued after a stop (the terminal
// is to be taken anew and drawn whole).
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
int g_winch_pipe[2] = {-1, -1};
TerminalConsole* g_console = nullptr;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT};
struct sigaction g_old_actions[std::size(kFatalSignals)];
struct sigaction g_old_winch, g_old_tstp, g_old_cont;
bool g_tstp_handled = false;  // SIGTSTP was left at its default, so it is ours

void give_back_terminal() {
  if (!g_terminal_taken) return;
  g_terminal_taken = 0;
  const LeaveBytes& leave = g_leave[g_leave_current];
  if (leave.length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, leave.bytes, leave.length);
    (void)ignored;
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_termios);
}

void wake_wait() {
  if (g_winch_pipe[1] >= 0) {
    ssize_t ignored = write(g_winch_pipe[1], "w", 1);
    (void)ignored;
  }
}

void on_fatal_signal(int sig) {
  int saved = errno;
  give_back_terminal();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &g_old_actions[i], nullptr);
  errno = saved;
  raise(sig);  // delivered with the program's previous handling once we return
}

void on_winch(int) {
  int saved = errno;
  g_resized = 1;
  wake_wait();
  errno = saved;
}

// After a stop: the program's raw mode set again; the screen is taken and
// drawn anew at the program's next update or wait.
void take_terminal_again() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw_termios);
  g_terminal_taken = 1;
  g_continued = 1;
  wake_wait();
}

// A stop (kill -TSTP; Ctrl-Z is a key): the terminal given back to the shell
// while the program is stopped.
void on_stop(int sig) {
  int saved = errno;
  give_back_terminal();
  struct sigaction ours {}, dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);  // stops here until continued (on_continue takes the terminal)
  sigaction(sig, &ours, nullptr);
  // Not stopped where no shell controls the process group (an orphaned one:
  // the kernel drops the stop): the program goes on, so it takes the
  // terminal again.
  if (g_terminal_wanted && !g_terminal_taken) take_terminal_again();
  errno = saved;
}

// Continued (after a stop, or a SIGSTOP): the shell has set the terminal for
// itself meanwhile.
void on_continue(int) {
  int saved = errno;
  if (g_terminal_wanted) take_terminal_again();
  errno = saved;
}

void at_exit_restore() {
  if (g_console) g_console->restore();
  give_back_terminal();
}

int64_t now_us() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t now_ms() { return now_us() / 1000; }

// What the signal handlers write to give the terminal back.
void set_leave_bytes(const std::string& s) {
  LeaveBytes& next = g_leave[1 - g_leave_current];
  next.length = 0;
  if (s.size() <= sizeof next.bytes) {
    std::memcpy(next.bytes, s.data(), s.size());
    next.length = s.size();
  }
  g_leave_current = 1 - g_leave_current;
}

// Writes all of `bytes` to the terminal and empties it. A terminal that is
// gone takes nothing: its hang-up ends the program at the next read.
void write_all(std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      struct pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      break;
    }
  }
  bytes.clear();
}

// Reads the terminal's description (TERM) and the strings the output uses
// (defined at the end of this file). False when there is none.
bool read_description(TerminalStrings& strings, int& lines, int& cols);
// Lets the description go again.
void free_description();

const char kRequest[] = "Please enlarge the window to 80 x 25";

void put_back_handlers() {
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_old_actions[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  if (g_tstp_handled) sigaction(SIGTSTP, &g_old_tstp, nullptr);
  sigaction(SIGCONT, &g_old_cont, nullptr);
}

}  // namespace

TerminalConsole::TerminalConsole() {
  if (g_console != nullptr) throw std::logic_error("a terminal console is already open");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");
  // Keys the previous program read and did not use: taken out of the
  // environment at once, so that no program started later sees them again.
  std::string typed_ahead;
  if (const char* v = std::getenv(kTypeaheadVariable)) typed_ahead = v;
  unsetenv(kTypeaheadVariable);

  if (tcgetattr(STDIN_FILENO, &g_shell_termios) != 0) throw std::runtime_error("cannot read the terminal settings");
  if (pipe2(g_winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the resize pipe");

  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &sa, &g_old_actions[i]);
  sa.sa_handler = on_winch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &g_old_winch);
  // A stop is ours to handle only where the program was not started with it
  // ignored (a shell without job control).
  sigaction(SIGTSTP, nullptr, &g_old_tstp);
  g_tstp_handled = g_old_tstp.sa_handler == SIG_DFL;
  if (g_tstp_handled) {
    sa.sa_handler = on_stop;
    sigaction(SIGTSTP, &sa, nullptr);
  }
  sa.sa_handler = on_continue;
  sigaction(SIGCONT, &sa, &g_old_cont);
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(at_exit_restore);
    at_exit_registered = true;
  }

  TerminalStrings strings;
  if (!read_description(strings, described_lines_, described_cols_)) {
    put_back_handlers();
    close(g_winch_pipe[0]);
    close(g_winch_pipe[1]);
    g_winch_pipe[0] = g_winch_pipe[1] = -1;
    throw std::runtime_error("cannot set up the terminal (is TERM right?)");
  }
  out_.emplace(strings);
  out_->crossing_gaps_with(&diff_);
  g_console = this;
  take_terminal();
  // The screen was cleared just now and the model is blank: the program's
  // first update sends every cell (nothing has been sent yet), so the blank
  // screen need not be drawn first.
  if (!too_small_) last_update_ms_ = now_ms();
  if (!typed_ahead.empty()) decoder_.take_handover(typed_ahead, now_ms());
}

TerminalConsole::~TerminalConsole() {
  restore();
  free_description();
  put_back_handlers();
  close(g_winch_pipe[0]);
  close(g_winch_pipe[1]);
  g_winch_pipe[0] = g_winch_pipe[1] = -1;
  g_console = nullptr;
}

void TerminalConsole::take_terminal() {
  // Raw input: every byte as typed, no echo, no signals or flow control from
  // keys (Ctrl-C, Ctrl-S and Ctrl-Q are keys of the programs), Enter as CR.
  // Waiting keys stay where they are (typed ahead for this program).
  struct termios raw = g_shell_termios;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_raw_termios = raw;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  g_resized = 0;  // this takes and draws it anyway
  g_continued = 0;
  g_terminal_taken = 1;
  g_terminal_wanted = 1;
  active_ = true;
  take_screen(false);
}

void TerminalConsole::take_screen(bool draw_model) {
  read_size();
  out_->take();
  if (too_small_) {
    draw_request();
  } else if (draw_model) {
    redraw_all();
  } else {
    send();
  }
}

void TerminalConsole::send() { write_all(out_->bytes()); }

void TerminalConsole::take_size() {
  read_size();
  if (too_small_) {
    draw_request();
  } else {
    redraw_all();
  }
}

void TerminalConsole::read_size() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    lines_ = ws.ws_row;
    cols_ = ws.ws_col;
  } else {
    lines_ = described_lines_ > 0 ? described_lines_ : kRows;
    cols_ = described_cols_ > 0 ? described_cols_ : kCols;
  }
  too_small_ = lines_ < kRows || cols_ < kCols;
  out_->set_size(lines_, cols_);
  set_leave_bytes(out_->leave());
}

void TerminalConsole::draw_request() {
  diff_.invalidate();
  out_->clear();
  std::string text = std::string(kRequest) + " (now " + std::to_string(cols_) + " x " + std::to_string(lines_) + ")";
  int len = std::min<int>(static_cast<int>(text.size()), cols_);
  out_->text(lines_ / 2 + 1, std::max(0, (cols_ - len) / 2) + 1, text);
  send();
}

void TerminalConsole::redraw_all() {
  diff_.invalidate();
  out_->clear();
  diff_.flush(screen_, *out_);
  out_->place_cursor(screen_.row(), screen_.col());
  send();
  last_update_ms_ = now_ms();
}

void TerminalConsole::catch_up() {
  char drain[64];
  while (read(g_winch_pipe[0], drain, sizeof drain) > 0) {
  }
  if (!active_) return;
  if (g_continued) {
    // The shell had the terminal: its screen, modes and size are not ours.
    g_continued = 0;
    g_resized = 0;
    take_screen(true);
  } else if (g_resized) {
    g_resized = 0;
    take_size();
  }
}

void TerminalConsole::present() {
  look_next();
  if (g_resized || g_continued) catch_up();
  if (!active_ || too_small_) return;
  if (diff_.flush(screen_, *out_)) {
    out_->place_cursor(screen_.row(), screen_.col());
    send();
  }
  last_update_ms_ = now_ms();
}

bool TerminalConsole::due(int64_t now) const {
  if (!active_ || too_small_ || !screen_.damaged()) return false;
  return now - last_update_ms_ >= kUpdateIntervalMs && now - last_key_ms_ >= kHoldAfterKeyMs;
}

int64_t TerminalConsole::look() {
  // The stride is doubled while the steps go by quickly, and cut to what
  // kLookUs holds at once when a stretch took longer: a job whose steps
  // slow down is late by one stride's worth of its new steps at most.
  const int64_t now = now_us();
  const int64_t took = now - last_look_us_;
  if (took < kLookUs / 2) {
    stride_ = std::min(stride_ * 2, kMaxStride);
  } else if (took > kLookUs * 2) {
    stride_ = static_cast<int>(std::max<int64_t>(1, stride_ * int64_t{kLookUs} / took));
  }
  steps_left_ = stride_;
  last_look_us_ = now;
  return now / 1000;
}

void TerminalConsole::look_next() {
  steps_left_ = 0;
  last_look_us_ = now_us();
}

void TerminalConsole::working() {
  // Called at every line and record a job reads or writes.
  if (!screen_.damaged() || !step_looks()) return;
  // A job that asks for no keys learns of a resize or a stop here.
  if (g_resized || g_continued) catch_up();
  if (due(look())) present();
}

void TerminalConsole::present_before_poll() {
  if (due(now_ms())) present();
}

Key TerminalConsole::poll_key() {
  // A job polls at every record: one look at the clock serves both the
  // update and the question whether to ask the terminal for keys.
  if (!decoder_.has_key() && !step_looks()) return Key();
  const int64_t now = look();
  if (due(now)) present();
  return poll_terminal(now);
}

Key TerminalConsole::poll_terminal(int64_t now) {
  // The terminal is asked at most every kKeyCheckMs: a key waits that long
  // at most (and a few polls more, from poll_key()).
  if (decoder_.has_key()) {
    Key key;
    decoder_.next(key);
    if (!too_small_) {  // keys typed blind are dropped
      last_key_ms_ = now_ms();
      return key;
    }
  }
  if (now - last_key_check_ms_ < kKeyCheckMs) return Key();
  last_key_check_ms_ = now;
  return wait_for_key(0);
}

Key TerminalConsole::read_key(int timeout_ms) {
  if (timeout_ms == 0) return poll_terminal(now_ms());
  Key key = wait_for_key(timeout_ms);
  look_next();
  return key;
}

Key TerminalConsole::wait_for_key(int timeout_ms) {
  Key key;
  const int64_t start = now_ms();
  for (;;) {
    while (decoder_.next(key))
      if (!too_small_) {  // keys typed blind are dropped
        last_key_ms_ = now_ms();
        return key;
      }

    int64_t now = now_ms();
    int wait = -1;
    if (timeout_ms >= 0) wait = static_cast<int>(std::max<int64_t>(0, start + timeout_ms - now));
    int pending = decoder_.pending_timeout_ms(now);
    if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;

    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_winch_pipe[0], POLLIN, 0}};
    int n = poll(fds, 2, wait);
    if (n < 0) {
      if (errno != EINTR) throw std::runtime_error("poll on the terminal failed");
      continue;
    }
    if (fds[1].revents & POLLIN) catch_up();
    bool got_bytes = false;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
      if (got > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(got)), now_ms());
        got_bytes = true;
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        hang_up();
      }
    }
    if (!got_bytes) decoder_.flush(now_ms());
    if (decoder_.has_key()) continue;
    if (timeout_ms >= 0 && now_ms() >= start + timeout_ms) return Key();
  }
}

void TerminalConsole::hang_up() {
  // The terminal is gone: end the way a closed terminal ends a program.
  restore();
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

void TerminalConsole::beep() {
  if (!active_) return;
  out_->bell();
  send();
}

void TerminalConsole::restore() {
  if (!active_) return;
  active_ = false;
  g_terminal_wanted = 0;
  give_back_terminal();
}

void TerminalConsole::resume() {
  if (active_) return;
  decoder_.reset();
  take_terminal();
  if (!too_small_) redraw_all();  // the whole screen again
}

}  // namespace gnx

// The terminal's description, read with ncurses' terminfo functions. Last in
// the file, since term.h defines lower-case macros such as `lines`.
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace gnx {
namespace {

std::string str(const char* s) {
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

bool read_description(TerminalStrings& t, int& rows, int& cols) {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  // By the names term.h gives them, where a look-up by name would first
  // build a table of all the capability names.
  t.smcup = str(enter_ca_mode);
  t.rmcup = str(exit_ca_mode);
  t.clear = str(clear_screen);
  t.civis = str(cursor_invisible);
  t.cnorm = str(cursor_normal);
  t.rmkx = str(keypad_local);
  t.sgr0 = str(exit_attribute_mode);
  t.op = str(orig_pair);
  t.bold = str(enter_bold_mode);
  t.blink = str(enter_blink_mode);
  t.rev = str(enter_reverse_mode);
  t.rmam = str(exit_am_mode);
  t.smam = str(enter_am_mode);
  t.bel = str(bell);
  t.cup = str(cursor_address);
  t.cuf = str(parm_right_cursor);
  t.csr = str(change_scroll_region);
  t.ind = str(scroll_forward);
  t.indn = str(parm_index);
  t.dl1 = str(delete_line);
  t.dl = str(parm_delete_line);
  t.il1 = str(insert_line);
  t.il = str(parm_insert_line);
  t.ech = str(erase_chars);
  t.ich1 = str(insert_character);
  t.ich = str(parm_ich);
  t.smir = str(enter_insert_mode);
  t.rmir = str(exit_insert_mode);
  t.setaf = str(set_a_foreground);
  t.setab = str(set_a_background);
  t.setf = str(set_foreground);
  t.setb = str(set_background);
  t.colors = max_colors;
  t.am = auto_right_margin;
  t.xenl = eat_newline_glitch;
  t.bce = back_color_erase;
  rows = lines;
  cols = columns;
  if (t.cup.empty()) {  // a terminal that cannot place the cursor cannot show a screen
    free_description();
    return false;
  }
  return true;
}

void free_description() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
}

}  // namespace
}  // namespace gnx
