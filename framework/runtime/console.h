// Console front ends: where the screen model is shown and keys come from.
#pragma once
#include <string>

#include "framework/runtime/screen.h"

namespace gnx {

// A DOS key: "" (none), one character, or "\0" followed by a scan code.
using Key = std::string;
inline Key ext_key(int scan) { return Key(1, '\0') + static_cast<char>(scan); }
inline bool is_ext(const Key& k) { return k.size() == 2 && k[0] == '\0'; }
inline int scan_code(const Key& k) { return is_ext(k) ? static_cast<unsigned char>(k[1]) : -1; }

// Thrown by a headless console when its key script is used up and the program
// waits for a key: the test has seen all it scripted.
struct ScriptExhausted {};

class Console {
 public:
  virtual ~Console() = default;
  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }

  // Shows what changed in the model since the last call: before the program
  // waits for a key or pauses.
  virtual void present() = 0;
  // Before a poll for a key (no wait): a front end may hold the changes back
  // for a moment, to send them with the next ones in one update.
  virtual void present_before_poll() { present(); }
  // The program is at work (it wrote to the screen, read or wrote a file): a
  // front end may show what changed so far, at a pace of its own. Called
  // often; cheap when there is nothing to do.
  virtual void working() {}
  // Before a write to a device that may block (a printer command that does
  // not take its input): a front end shows everything now, so that the
  // screen is not behind while the program cannot go on.
  virtual void present_before_block() {}
  // Waits up to timeout_ms (0: just poll, <0: no limit) for one key; "" when
  // none came. Never spins: a real terminal blocks in the kernel meanwhile.
  virtual Key read_key(int timeout_ms) = 0;
  // A poll for a key as a job makes it at every step: present_before_poll(),
  // then read_key(0). A front end may do both at once more cheaply.
  virtual Key poll_key() {
    present_before_poll();
    return read_key(0);
  }
  virtual void beep() = 0;
  // Leaves the terminal as it was found (before exec or exit). Idempotent.
  virtual void restore() {}
  // Takes the terminal again after restore() (not needed headless).
  virtual void resume() {}

 protected:
  ScreenModel screen_;
};

}  // namespace gnx
