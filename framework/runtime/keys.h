// Terminal input as DOS keys.
//
// KeyDecoder turns the bytes a terminal sends into the keys module code sees:
// one character (13 Enter, 27 Esc, 8 Backspace, 9 Tab, code page 437 bytes), or
// code 0 followed by a scan code for the extended keys. It is pure: it is fed
// bytes together with the time they were read, so tests can feed literal
// escape strings and tell a lone Esc from a sequence without sleeping.
//
// Rules:
// - Escape sequences are read by their syntax (ESC [ parameters final byte,
//   ESC O parameters final byte, and the Linux console's ESC [ [ letter) and
//   then looked up in one table (key_sequences()). A sequence that is not in
//   the table is read whole, never passed on as characters, and becomes the
//   key kScanUnknownKey, so that it beeps as any other unknown extended key;
//   so does a sequence cut short or left unfinished. Only what the terminal
//   sends of its own (replies and reports with a private marker: ESC [ ? ...,
//   ESC [ < ..., and the brackets around pasted text) is swallowed silently.
// - A lone Esc is told from the start of a sequence by time: when nothing
//   follows within kEscTimeoutMs the caller calls flush() and the Esc key comes
//   out. Esc followed at once by a byte that starts no sequence gives Esc and
//   then that byte's key (that is how Alt+character arrives).
// - Enter arrives as CR or LF and becomes 13 (a LF right after a CR is part of
//   the same Enter); Backspace arrives as DEL (127) or 8 and becomes 8; Tab 9.
//   Other control characters pass through as themselves (the entry routine
//   refuses them), NUL is dropped.
// - UTF-8 input becomes code page 437 where the character exists there. A
//   character code page 437 cannot hold (or holds only as the glyph of a
//   control byte), malformed UTF-8 and stray bytes become the key
//   kScanNoCharacter, which the entry routine refuses with a beep.
// - A second way to press function keys a desktop terminal may take for
//   itself (see kAltKeyHelp): a prefix control key, then a digit (1-9, 0 for
//   10) or a plain function key:
//       Ctrl-F n = Fn   Ctrl-S n = Shift-Fn   Ctrl-T n = Ctrl-Fn   Ctrl-A n = Alt-Fn
//   Ctrl-T before Left, Right, Home, End, PgUp or PgDn gives its Ctrl form, and
//   Ctrl-S before Tab gives Shift-Tab. Esc after a prefix cancels it; any other
//   key after a prefix is taken as it is. The prefix waits for its key without
//   a time limit.
#pragma once
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "framework/runtime/console.h"

namespace gnx {

// The prefix keys of the second way to press function keys.
inline constexpr char kPrefixFn = 0x06;     // Ctrl-F: F1-F10
inline constexpr char kPrefixShift = 0x13;  // Ctrl-S: Shift-F1-F10
inline constexpr char kPrefixCtrl = 0x14;   // Ctrl-T: Ctrl-F1-F10
inline constexpr char kPrefixAlt = 0x01;    // Ctrl-A: Alt-F1-F10

// Scan codes of keys no program acts on. F11 and F12 have the codes of later
// PC keyboards; a sequence the decoder does not know, and a character it
// cannot turn into a code page 437 byte, each have a code no keyboard gives.
inline constexpr uint8_t kScanF11 = 133;
inline constexpr uint8_t kScanF12 = 134;
inline constexpr uint8_t kScanUnknownKey = 254;
inline constexpr uint8_t kScanNoCharacter = 255;

// One help line (under 80 characters) the programs can show.
inline constexpr std::string_view kAltKeyHelp =
    "Keys: ^Fn = Fn, ^Sn = Shift-Fn, ^Tn = Ctrl-Fn, ^An = Alt-Fn  (n = 1..9, 0 = 10)";

// A terminal escape sequence and the scan code of its extended key.
struct KeySequence {
  std::string_view bytes;
  uint8_t scan;
};

// The table of every escape sequence the decoder knows.
std::span<const KeySequence> key_sequences();

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr int kEscTimeoutMs = 25;
  // How long a started sequence (ESC [ ..., or part of a UTF-8 character)
  // waits for its end before it is dropped.
  static constexpr int kPartialTimeoutMs = 100;

  // Takes bytes read from the terminal at now_ms (a monotonic clock in ms).
  void feed(std::string_view bytes, int64_t now_ms);
  // The next decoded key, if any.
  bool next(Key& out);
  bool has_key() const { return !keys_.empty(); }

  // -1 when no input waits on time; otherwise the milliseconds from now_ms
  // until flush() will settle it (0: settle now). The caller waits that long
  // for more bytes, and calls flush() when none came.
  int pending_timeout_ms(int64_t now_ms) const;
  // Settles input whose wait is over at now_ms: a lone Esc becomes the Esc
  // key, an unfinished sequence kScanUnknownKey, an unfinished character
  // kScanNoCharacter. Call it only after finding that no more bytes are
  // waiting.
  void flush(int64_t now_ms);

  // Forgets everything: pending bytes, a pending prefix, undelivered keys.
  void reset();

  // Keys typed ahead, for the program started next: `first` (keys the caller
  // holds and has not delivered), then the decoder's undelivered keys, a
  // pending prefix, a CR whose LF is still to be swallowed, and the bytes of
  // an unfinished sequence, as one line of printable ASCII (kept in the
  // environment). Empty when there is nothing.
  std::string handover(const std::deque<Key>& first = {}) const;
  // Takes what handover() made, ahead of anything fed later; the unfinished
  // bytes wait as if read at now_ms. Text that is not such a line is ignored
  // whole (false).
  bool take_handover(std::string_view text, int64_t now_ms);
  // The most keys a hand-over carries; any beyond are dropped.
  static constexpr size_t kMaxHandoverKeys = 256;

 private:
  void byte(uint8_t b);
  void plain_byte(uint8_t b);
  void escape_byte(uint8_t b);
  void utf8_byte(uint8_t b);
  void finish_sequence();
  void key(const Key& k);

  std::string pending_;  // an unfinished escape sequence or UTF-8 character
  size_t utf8_length_ = 0;
  bool overlong_ = false;  // the pending sequence outgrew pending_
  int64_t pending_since_ = 0;
  int64_t now_ = 0;
  bool after_cr_ = false;
  char prefix_ = 0;
  std::deque<Key> keys_;
};

}  // namespace gnx
