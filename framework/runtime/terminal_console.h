// The console on a real terminal: its description from ncurses' terminfo,
// the screen sent as ScreenDiff's updates in the terminal's control strings.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "framework/runtime/console.h"
#include "framework/runtime/keys.h"
#include "framework/runtime/screen_diff.h"
#include "framework/runtime/terminal_output.h"

namespace gnx {

// Shows the screen model on the terminal and reads keys from it.
//
// Output: only the cells that differ from what the terminal shows are written
// (ScreenDiff), a scroll of the model's rows 1-24 as a scroll of the terminal,
// code page 437 shown as Unicode, the 16 DOS foreground and 8 background
// colours; the terminal's cursor is hidden (where it cannot be, it stands
// where the model's cursor is). The terminal is updated before
// every wait for a key and every pause, before a write to a device that may
// block, and while the program works at most every kUpdateIntervalMs (a long
// job's progress is seen as it goes, without a terminal's worth of output per
// record). A terminal larger than 80x25 shows
// the model in its top-left corner; a smaller one shows a request to enlarge
// the window instead, and keys typed meanwhile are dropped.
//
// Input: the raw bytes are read and decoded by KeyDecoder (keys.h); waiting
// happens in poll(), never in a loop. Input typed ahead is never flushed:
// what waits in the terminal stays for the next read, and what a program
// read but did not use is handed to the program it starts (keys_for_next()).
//
// The terminal is given back on every way out: restore() (also before an
// exec), the destructor, an atexit handler, and handlers for SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGSEGV and SIGABRT that put the terminal back and then let
// the signal take its course. A stop (SIGTSTP) gives it back too, and the
// continue (SIGCONT) takes it again and draws the screen whole. Only one
// TerminalConsole may exist at a time.
class TerminalConsole : public Console {
 public:
  // Takes the terminal. Throws std::runtime_error when standard input or
  // output is not a terminal or the terminal cannot be set up.
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void present() override;
  // Right after a key, the screen changes that follow it (its echo, the
  // cursor moving on) are sent in one update when the program next waits,
  // not one at the poll in between; polls at any other time show at once.
  void present_before_poll() override;
  // At most one update every kUpdateIntervalMs (20 a second), none in the
  // moment after a key. Cheap: most steps only count down to the next look
  // at the clock.
  void working() override;
  void present_before_block() override { present(); }
  Key read_key(int timeout_ms) override;
  // One clock reading for both the update due and the key check, at the
  // steps that look (as working()); keys already decoded are taken at once.
  Key poll_key() override;
  void beep() override;
  void restore() override;
  void resume() override;

  // Keys typed ahead for the program started next: `first` (keys the
  // run-time holds), then the keys and bytes read here and not yet used, as
  // the text of kTypeaheadVariable. Empty when there are none.
  std::string keys_for_next(const std::deque<Key>& first) const { return decoder_.handover(first); }
  // The environment variable that carries them across exec. A new
  // TerminalConsole takes it (ahead of what it reads from the terminal) and
  // removes it from the environment, so it never reaches a later program.
  static constexpr const char* kTypeaheadVariable = "GNX_TYPEAHEAD";

  static constexpr int kRows = ScreenModel::kRows;
  static constexpr int kCols = ScreenModel::kCols;
  // While the program works: the shortest time between two updates.
  static constexpr int kUpdateIntervalMs = 50;
  // After a key: how long polls hold the changes back, so that a key's echo
  // and the cursor go out in one update.
  static constexpr int kHoldAfterKeyMs = 50;
  // Polls without a wait look at the terminal at most this often.
  static constexpr int kKeyCheckMs = 5;
  // The steps of a job (working(), poll_key()) look at the clock about this
  // often: every stride_ steps, the stride learnt from the time the last
  // strides took, kMaxStride at most.
  static constexpr int kLookUs = 500;
  static constexpr int kMaxStride = 64;

 private:
  bool due(int64_t now) const;
  Key poll_terminal(int64_t now);
  Key wait_for_key(int timeout_ms);
  // A step of a job: whether it is the one that looks at the clock.
  bool step_looks() { return --steps_left_ <= 0; }
  // The look: the time now (ms), the stride to the next look set anew.
  int64_t look();
  // The next step looks (after a wait or an update), the stride counted from now.
  void look_next();
  int64_t last_key_ms_ = -1000000;
  int64_t last_update_ms_ = -1000000;
  int64_t last_key_check_ms_ = -1000000;
  int stride_ = 1;
  int steps_left_ = 0;
  int64_t last_look_us_ = 0;
  void take_terminal();
  // The screen taken (alternate screen, cleared) at the terminal's size now,
  // then the request to enlarge it, the model drawn whole, or (a fresh start:
  // the model is blank) just that sent.
  void take_screen(bool draw_model);
  // What the signal handlers noted: a resize, a continue after a stop.
  void catch_up();
  void take_size();
  void read_size();
  void redraw_all();
  void draw_request();
  void send();
  void hang_up();

  bool active_ = false;  // the terminal is ours (between setup/resume and restore)
  bool too_small_ = false;
  int lines_ = 0, cols_ = 0;
  int described_lines_ = 0, described_cols_ = 0;  // the size in the terminal's description
  std::optional<TerminalOutput> out_;
  ScreenDiff diff_;  // what the terminal shows
  KeyDecoder decoder_;
};

}  // namespace gnx
