// Keyboard entry: the entry routine with its own blinking cursor, the
// record-number convention and the Esc check of long operations.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "framework/runtime/runtime.h"

namespace gnx {

// True for the control characters the entry routine refuses with a beep:
// codes 1 to 31 and 127 except Backspace (8), Tab (9), Enter (13), Esc (27).
bool is_refused_control(char c);

class EntryRoutine {
 public:
  explicit EntryRoutine(Runtime& rt) : rt_(rt) {}

  // Inputs, set by the caller before each call.
  int max_chars = 1;
  bool upper_case = true;
  bool show_position = false;
  bool allow_redo_key = false;
  // Settings from the program information file.
  int cursor_char = 95;
  int blink_delay = 5000;

  // Outputs.
  std::string typed_text;
  Key last_key;
  std::string redo_pressed = "0";

  // Edit mode (the text editor): extended keys are handed to this handler
  // instead of being refused; it returns true when it took the key, in which
  // case the entry ends and the key is in last_key.
  std::function<bool(const Key&)> extended_key_handler;

  // The entry routine: takes up to max_chars keys at the cursor.
  void enter_text();
  // One acceptable key with the blinking cursor; "" for a refused key (with a
  // beep): an extended key nobody takes, Backspace at position 1, a control
  // character other than Backspace, Tab, Enter and Esc, and the keys the
  // decoder has no code for (kScanUnknownKey, kScanNoCharacter).
  Key get_key(int position);
  // Length of one blink phase in milliseconds for the blink_delay setting.
  int blink_phase_ms() const;

  // Non-blocking check inside long operations: true when Esc was typed; any
  // other key read is dropped.
  bool esc_pressed();

 private:
  Runtime& rt_;
};

// The record-number messages of a module.
struct RecordNumberTexts {
  std::string too_high = "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS";
  std::string zero_negative = "***** ZERO or NEGATIVE NUMBER INVALID ";
  std::string esc_abort = "Press the <Esc> key to abort . . .";
};

}  // namespace gnx
