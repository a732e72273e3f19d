// A console without a terminal: keys come from a script, the screen model is
// open to the caller. Tests and benchmarks run the real module code on it.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/runtime/console.h"

namespace gnx {

// A scripted key; `poll` keys are also handed to a non-waiting poll (typed
// ahead while the program works), the others only to a waiting read.
struct ScriptKey {
  Key key;
  bool poll = false;
};

// Key-script notation: plain text is typed as it stands; named keys in braces:
// {ENTER} {ESC} {BKSP} {TAB} {S-TAB} {SPACE} {F1}..{F10} {S-F1} {C-F1} {A-F1}
// {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL}
// {C-LEFT} {C-RIGHT} {C-HOME} {C-END} {C-PGUP} {C-PGDN} {LBRACE} {RBRACE}
// {#n} (the character with code n), {POLL} (the next key may be read by a poll).
// A name may carry a count: {ENTER*3}. Throws std::invalid_argument on a bad name.
std::vector<ScriptKey> parse_key_script(std::string_view script);

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(std::string_view script = {});
  void add_keys(std::string_view script);
  // Each present() hands the screen to the observer, if any: tests see what
  // a program showed while it paused or waited (a status line, a message).
  void present() override {
    if (on_present_) on_present_(screen_);
  }
  void set_on_present(std::function<void(const ScreenModel&)> f) { on_present_ = std::move(f); }
  // Polls see only keys marked {POLL}; a waiting read takes the next key, and
  // throws ScriptExhausted when there is none left.
  Key read_key(int timeout_ms) override;
  void beep() override { ++beeps_; }
  long beeps() const { return beeps_; }
  size_t keys_left() const { return keys_.size(); }
  // Every key read so far, for diagnostics.
  long keys_read() const { return keys_read_; }
  // Stop throwing when the script is used up; waits then return "" (for
  // storms that end on a count of keys rather than a script).
  void set_endless(bool on) { endless_ = on; }

 private:
  std::deque<ScriptKey> keys_;
  long beeps_ = 0;
  long keys_read_ = 0;
  bool endless_ = false;
  std::function<void(const ScreenModel&)> on_present_;
};

}  // namespace gnx
