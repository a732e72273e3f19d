#include "framework/runtime/terminal_console.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "framework/runtime/cp437.h"

namespace gnx {
namespace {

// State the signal handlers use: plain data only, so that a handler can put
// the terminal back without calling into ncurses or the allocator.
volatile sig_atomic_t g_terminal_taken = 0;
struct termios g_shell_termios;
char g_leave_bytes[256];  // leaves the alternate screen, shows the cursor, resets colours
size_t g_leave_length = 0;
int g_winch_pipe[2] = {-1, -1};
TerminalConsole* g_console = nullptr;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT};
struct sigaction g_old_actions[std::size(kFatalSignals)];
struct sigaction g_old_winch;

void give_back_terminal() {
  if (!g_terminal_taken) return;
  g_terminal_taken = 0;
  if (g_leave_length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_leave_bytes, g_leave_length);
    (void)ignored;
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_termios);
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
  if (g_winch_pipe[1] >= 0) {
    ssize_t ignored = write(g_winch_pipe[1], "w", 1);
    (void)ignored;
  }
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

void append_cap(const char* s) {
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(s);
  if (g_leave_length + n > sizeof g_leave_bytes) return;
  std::memcpy(g_leave_bytes + g_leave_length, s, n);
  g_leave_length += n;
}

// The DOS colour numbers (black, blue, green, cyan, red, magenta, brown,
// white) in curses order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Appends sgr0, cnorm and rmcup (defined at the end of this file).
void append_leave_caps();

const char kRequest[] = "Please enlarge the window to 80 x 25";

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

  // Only the character type is taken from the environment: numbers keep being
  // printed with a decimal point whatever the user's locale. Without a UTF-8
  // locale the code page's glyphs could not be shown at all, so fall back to
  // one.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  for (int b = 0; b < 256; ++b) {
    auto wc = static_cast<wchar_t>(cp437_to_unicode(static_cast<uint8_t>(b)));
    glyphs_[b] = wcwidth(wc) == 1 ? wc : L'?';
  }

  if (tcgetattr(STDIN_FILENO, &g_shell_termios) != 0) throw std::runtime_error("cannot read the terminal settings");
  if (pipe2(g_winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the resize pipe");

  // Our handlers go in first, so that ncurses leaves these signals to us.
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &sa, &g_old_actions[i]);
  sa.sa_handler = on_winch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &g_old_winch);
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(at_exit_restore);
    at_exit_registered = true;
  }

  SCREEN* scr = newterm(nullptr, stdout, stdin);
  if (scr == nullptr) {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_old_actions[i], nullptr);
    sigaction(SIGWINCH, &g_old_winch, nullptr);
    close(g_winch_pipe[0]);
    close(g_winch_pipe[1]);
    g_winch_pipe[0] = g_winch_pipe[1] = -1;
    throw std::runtime_error("cannot set up the terminal (is TERM right?)");
  }
  curses_screen_ = scr;
  g_console = this;

  g_leave_length = 0;
  append_leave_caps();
  g_terminal_taken = 1;
  active_ = true;

  raw();
  noecho();
  nonl();
  // The keypad stays off (the bytes come to us undigested): it is by default,
  // and leaving the screen below puts the terminal's keys in normal mode.
  set_escdelay(KeyDecoder::kEscTimeoutMs);
  typeahead(-1);           // always finish a refresh, even with keys waiting
  leaveok(stdscr, FALSE);  // the hidden cursor follows the screen cursor: the next update starts there
  scrollok(stdscr, FALSE);
  idlok(stdscr, TRUE);  // the model's scrolls go out as scrolls of the terminal
  // Until the screen has once been left and taken back, ncurses writes its
  // output out at every cursor move (an update of scattered cells became
  // hundreds of small writes); after this step an update is one write. The
  // colours come after it: taking the screen back with colours started would
  // also reset the terminal's palette.
  endwin();
  wrefresh(stdscr);
  curs_set(0);
  setup_colours();
  read_size();
  if (too_small_) {
    draw_request();
  } else {
    // The screen was cleared just now and the model is blank: the program's
    // first update sends every cell (nothing has been sent yet), so the blank
    // screen need not be drawn first.
    last_update_ms_ = now_ms();
  }
  if (!typed_ahead.empty()) decoder_.take_handover(typed_ahead, now_ms());
}

TerminalConsole::~TerminalConsole() {
  restore();
  if (curses_screen_ != nullptr) delscreen(static_cast<SCREEN*>(curses_screen_));
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_old_actions[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  close(g_winch_pipe[0]);
  close(g_winch_pipe[1]);
  g_winch_pipe[0] = g_winch_pipe[1] = -1;
  g_console = nullptr;
}

void TerminalConsole::setup_colours() {
  colour_mode_ = 0;
  pair_ready_.fill(false);
  if (!has_colors() || start_color() == ERR) return;
  // Every cell has colours of its own, so pair 0 is never drawn with; making
  // it the terminal's default keeps ncurses' return to normal after each
  // update short (no colour escape after the reset).
  use_default_colors();
  // The pairs themselves are made as cells first need them (colour_pair()):
  // a screen uses a handful of the 128.
  if (COLORS >= 16 && COLOR_PAIRS > 16 * 8) {
    colour_mode_ = 16;
  } else if (COLOR_PAIRS > 8 * 8) {
    colour_mode_ = 8;
  }
}

short TerminalConsole::colour_pair(int fg, int bg) {
  // 16 colours: one pair per foreground (bright ones included) and
  // background; 8: the bright foregrounds share the pair of their dark one.
  const int shown_fg = colour_mode_ == 16 ? fg : fg & 7;
  const auto pair = static_cast<short>(1 + shown_fg + colour_mode_ * bg);
  if (!pair_ready_[static_cast<size_t>(pair)]) {
    const short curses_fg =
        shown_fg < 8 ? kCursesColour[shown_fg] : static_cast<short>(8 + kCursesColour[shown_fg - 8]);
    init_pair(pair, curses_fg, kCursesColour[bg]);
    pair_ready_[static_cast<size_t>(pair)] = true;
  }
  return pair;
}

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
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS))
    resizeterm(ws.ws_row, ws.ws_col);
  lines_ = LINES;
  cols_ = COLS;
  too_small_ = lines_ < kRows || cols_ < kCols;
}

void TerminalConsole::draw_request() {
  diff_.invalidate();
  werase(stdscr);
  std::string text = std::string(kRequest) + " (now " + std::to_string(cols_) + " x " + std::to_string(lines_) + ")";
  int len = std::min<int>(static_cast<int>(text.size()), cols_);
  mvwaddnstr(stdscr, lines_ / 2, std::max(0, (cols_ - len) / 2), text.c_str(), len);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

void TerminalConsole::redraw_all() {
  diff_.invalidate();
  werase(stdscr);
  clearok(curscr, TRUE);
  diff_.flush(screen_, *this);
  wmove(stdscr, screen_.row() - 1, screen_.col() - 1);
  wrefresh(stdscr);
  last_update_ms_ = now_ms();
}

void TerminalConsole::scroll_up(int top, int bottom, int lines) {
  // Moved in the curses window; the update then scrolls the terminal's
  // region rather than drawing the rows again.
  wsetscrreg(stdscr, top - 1, bottom - 1);
  scrollok(stdscr, TRUE);
  wscrl(stdscr, lines);
  scrollok(stdscr, FALSE);
}

void TerminalConsole::put_cells(int row, int col, const Cell* cells, int count) {
  cchar_t run[kCols];
  for (int i = 0; i < count; ++i) {
    const Cell& cell = cells[i];
    if (i > 0 && cell == cells[i - 1]) {  // runs of blanks and frame lines
      run[i] = run[i - 1];
      continue;
    }
    int fg = cell.fg & 15, bg = cell.bg & 7;
    attr_t attr = (cell.fg & 16) ? A_BLINK : A_NORMAL;
    short pair = 0;
    if (colour_mode_ == 16) {
      pair = colour_pair(fg, bg);
    } else if (colour_mode_ == 8) {
      pair = colour_pair(fg, bg);
      if (fg >= 8) attr |= A_BOLD;
    } else {
      if (bg != 0) attr |= A_REVERSE;
      if (fg >= 8) attr |= A_BOLD;
    }
    wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
    setcchar(&run[i], text, attr, pair, nullptr);
  }
  // Writes in place: the cursor does not move, so the bottom-right cell is
  // as easy as any other.
  mvwadd_wchnstr(stdscr, row - 1, col - 1, run, count);
}

void TerminalConsole::present() {
  look_next();
  if (!active_ || too_small_) return;
  if (diff_.flush(screen_, *this)) {
    wmove(stdscr, screen_.row() - 1, screen_.col() - 1);
    wrefresh(stdscr);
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
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(g_winch_pipe[0], drain, sizeof drain) > 0) {
      }
      if (active_) take_size();
    }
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
  if (active_) ::beep();
}

void TerminalConsole::restore() {
  if (!active_) return;
  active_ = false;
  endwin();
  g_terminal_taken = 0;
}

void TerminalConsole::resume() {
  if (active_) return;
  active_ = true;
  g_terminal_taken = 1;
  decoder_.reset();
  take_size();  // its update (the whole screen) goes back into screen mode
  curs_set(0);
}

}  // namespace gnx

// The terminal's strings for leaving the screen, read from its description
// directly: term.h names them, where a look-up by name would first build a
// table of all the capability names. Last in the file, since term.h defines
// lower-case macros such as `lines`.
#include <ncursesw/term.h>

namespace gnx {
namespace {
void append_leave_caps() {
  append_cap(exit_attribute_mode);
  append_cap(cursor_normal);
  append_cap(exit_ca_mode);
}
}  // namespace
}  // namespace gnx
