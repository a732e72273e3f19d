#include "framework/runtime/keys.h"

#include <algorithm>
#include <utility>

#include "framework/runtime/cp437.h"

namespace gnx {
namespace {

// Scan codes of the extended keys.
enum : uint8_t {
  kF1 = 59,
  kShiftF1 = 84,
  kCtrlF1 = 94,
  kAltF1 = 104,
  kShiftTab = 15,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  kCtrlLeft = 115,
  kCtrlRight = 116,
  kCtrlEnd = 117,
  kCtrlPgDn = 118,
  kCtrlHome = 119,
  kCtrlPgUp = 132,
};

#define ESC "\x1b"
constexpr KeySequence kSequences[] = {
    // F1-F10: xterm, then the rxvt/PuTTY and Linux console forms of F1-F5.
    {ESC "OP", kF1},
    {ESC "OQ", kF1 + 1},
    {ESC "OR", kF1 + 2},
    {ESC "OS", kF1 + 3},
    {ESC "[15~", kF1 + 4},
    {ESC "[17~", kF1 + 5},
    {ESC "[18~", kF1 + 6},
    {ESC "[19~", kF1 + 7},
    {ESC "[20~", kF1 + 8},
    {ESC "[21~", kF1 + 9},
    {ESC "[11~", kF1},
    {ESC "[12~", kF1 + 1},
    {ESC "[13~", kF1 + 2},
    {ESC "[14~", kF1 + 3},
    {ESC "[[A", kF1},
    {ESC "[[B", kF1 + 1},
    {ESC "[[C", kF1 + 2},
    {ESC "[[D", kF1 + 3},
    {ESC "[[E", kF1 + 4},

    // Shift-F1-F10: modifier 2; the older SS3 form; the older ESC [25~..34~ form.
    {ESC "[1;2P", kShiftF1},
    {ESC "[1;2Q", kShiftF1 + 1},
    {ESC "[1;2R", kShiftF1 + 2},
    {ESC "[1;2S", kShiftF1 + 3},
    {ESC "[15;2~", kShiftF1 + 4},
    {ESC "[17;2~", kShiftF1 + 5},
    {ESC "[18;2~", kShiftF1 + 6},
    {ESC "[19;2~", kShiftF1 + 7},
    {ESC "[20;2~", kShiftF1 + 8},
    {ESC "[21;2~", kShiftF1 + 9},
    {ESC "O2P", kShiftF1},
    {ESC "O2Q", kShiftF1 + 1},
    {ESC "O2R", kShiftF1 + 2},
    {ESC "O2S", kShiftF1 + 3},
    {ESC "[25~", kShiftF1},
    {ESC "[26~", kShiftF1 + 1},
    {ESC "[28~", kShiftF1 + 2},
    {ESC "[29~", kShiftF1 + 3},
    {ESC "[31~", kShiftF1 + 4},
    {ESC "[32~", kShiftF1 + 5},
    {ESC "[33~", kShiftF1 + 6},
    {ESC "[34~", kShiftF1 + 7},

    // Ctrl-F1-F10: modifier 5; the older SS3 form; rxvt's ^ form.
    {ESC "[1;5P", kCtrlF1},
    {ESC "[1;5Q", kCtrlF1 + 1},
    {ESC "[1;5R", kCtrlF1 + 2},
    {ESC "[1;5S", kCtrlF1 + 3},
    {ESC "[15;5~", kCtrlF1 + 4},
    {ESC "[17;5~", kCtrlF1 + 5},
    {ESC "[18;5~", kCtrlF1 + 6},
    {ESC "[19;5~", kCtrlF1 + 7},
    {ESC "[20;5~", kCtrlF1 + 8},
    {ESC "[21;5~", kCtrlF1 + 9},
    {ESC "O5P", kCtrlF1},
    {ESC "O5Q", kCtrlF1 + 1},
    {ESC "O5R", kCtrlF1 + 2},
    {ESC "O5S", kCtrlF1 + 3},
    {ESC "[11^", kCtrlF1},
    {ESC "[12^", kCtrlF1 + 1},
    {ESC "[13^", kCtrlF1 + 2},
    {ESC "[14^", kCtrlF1 + 3},
    {ESC "[15^", kCtrlF1 + 4},
    {ESC "[17^", kCtrlF1 + 5},
    {ESC "[18^", kCtrlF1 + 6},
    {ESC "[19^", kCtrlF1 + 7},
    {ESC "[20^", kCtrlF1 + 8},
    {ESC "[21^", kCtrlF1 + 9},

    // Alt-F1-F10: modifier 3; the older SS3 form.
    {ESC "[1;3P", kAltF1},
    {ESC "[1;3Q", kAltF1 + 1},
    {ESC "[1;3R", kAltF1 + 2},
    {ESC "[1;3S", kAltF1 + 3},
    {ESC "[15;3~", kAltF1 + 4},
    {ESC "[17;3~", kAltF1 + 5},
    {ESC "[18;3~", kAltF1 + 6},
    {ESC "[19;3~", kAltF1 + 7},
    {ESC "[20;3~", kAltF1 + 8},
    {ESC "[21;3~", kAltF1 + 9},
    {ESC "O3P", kAltF1},
    {ESC "O3Q", kAltF1 + 1},
    {ESC "O3R", kAltF1 + 2},
    {ESC "O3S", kAltF1 + 3},

    // Cursor keys in normal and application mode.
    {ESC "[A", kUp},
    {ESC "[B", kDown},
    {ESC "[C", kRight},
    {ESC "[D", kLeft},
    {ESC "OA", kUp},
    {ESC "OB", kDown},
    {ESC "OC", kRight},
    {ESC "OD", kLeft},

    // Home and End in every form; the editing keys.
    {ESC "[H", kHome},
    {ESC "[1~", kHome},
    {ESC "OH", kHome},
    {ESC "[7~", kHome},
    {ESC "[F", kEnd},
    {ESC "[4~", kEnd},
    {ESC "OF", kEnd},
    {ESC "[8~", kEnd},
    {ESC "[5~", kPgUp},
    {ESC "[6~", kPgDn},
    {ESC "[2~", kIns},
    {ESC "[3~", kDel},

    // Ctrl forms: modifier 5, and rxvt's.
    {ESC "[1;5D", kCtrlLeft},
    {ESC "[1;5C", kCtrlRight},
    {ESC "[1;5H", kCtrlHome},
    {ESC "[1;5F", kCtrlEnd},
    {ESC "[5;5~", kCtrlPgUp},
    {ESC "[6;5~", kCtrlPgDn},
    {ESC "Od", kCtrlLeft},
    {ESC "Oc", kCtrlRight},
    {ESC "[7^", kCtrlHome},
    {ESC "[8^", kCtrlEnd},
    {ESC "[5^", kCtrlPgUp},
    {ESC "[6^", kCtrlPgDn},

    {ESC "[Z", kShiftTab},

    // F11 and F12: keys no program uses, with codes of their own.
    {ESC "[23~", kScanF11},
    {ESC "[24~", kScanF12},
};
#undef ESC

// Sequences longer than this are not in the table; they are still read to
// their end, then dropped.
constexpr size_t kMaxSequence = 16;

const Key kEscKey(1, '\x1b');

// What the terminal sends of its own, never for a key: replies and reports
// (a private marker after ESC [) and the brackets around pasted text.
bool is_terminal_report(std::string_view seq) {
  if (seq.size() < 3 || seq[1] != '[') return false;
  const char marker = seq[2];
  if (marker == '<' || marker == '=' || marker == '>' || marker == '?') return true;
  return seq == "\x1b[200~" || seq == "\x1b[201~";
}

// The function key number (1-10) a key stands for after a prefix: a digit
// (0 meaning 10) or a plain F1-F10; 0 for anything else.
int function_number(const Key& k) {
  if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') return k[0] == '0' ? 10 : k[0] - '0';
  int scan = scan_code(k);
  if (scan >= kF1 && scan < kF1 + 10) return scan - kF1 + 1;
  return 0;
}

int prefix_base(char prefix) {
  switch (prefix) {
    case kPrefixFn:
      return kF1;
    case kPrefixShift:
      return kShiftF1;
    case kPrefixCtrl:
      return kCtrlF1;
    case kPrefixAlt:
      return kAltF1;
  }
  return 0;
}

int ctrl_form(int scan) {
  switch (scan) {
    case kLeft:
      return kCtrlLeft;
    case kRight:
      return kCtrlRight;
    case kHome:
      return kCtrlHome;
    case kEnd:
      return kCtrlEnd;
    case kPgUp:
      return kCtrlPgUp;
    case kPgDn:
      return kCtrlPgDn;
  }
  return 0;
}

// The length of a UTF-8 character from its first byte; 0 for a byte that
// cannot start one.
size_t utf8_length(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::span<const KeySequence> key_sequences() { return kSequences; }

void KeyDecoder::feed(std::string_view bytes, int64_t now_ms) {
  now_ = now_ms;
  for (char c : bytes) byte(static_cast<uint8_t>(c));
}

bool KeyDecoder::next(Key& out) {
  if (keys_.empty()) return false;
  out = std::move(keys_.front());
  keys_.pop_front();
  return true;
}

int KeyDecoder::pending_timeout_ms(int64_t now_ms) const {
  if (pending_.empty()) return -1;
  int wait = pending_ == "\x1b" ? kEscTimeoutMs : kPartialTimeoutMs;
  int64_t left = pending_since_ + wait - now_ms;
  return static_cast<int>(std::clamp<int64_t>(left, 0, wait));
}

void KeyDecoder::flush(int64_t now_ms) {
  if (pending_.empty() || pending_timeout_ms(now_ms) > 0) return;
  const std::string unfinished = std::exchange(pending_, {});
  overlong_ = false;
  if (unfinished == "\x1b")
    key(kEscKey);
  else if (unfinished[0] == '\x1b')
    key(ext_key(kScanUnknownKey));
  else
    key(ext_key(kScanNoCharacter));
}

void KeyDecoder::reset() {
  pending_.clear();
  overlong_ = false;
  after_cr_ = false;
  prefix_ = 0;
  keys_.clear();
}

// The hand-over line: items separated by '.', each a letter and the hex of
// its bytes: K a key (one byte, or NUL and a scan code), P a pending prefix,
// C a CR just read, R the bytes of an unfinished sequence. Keys come first.
namespace {

void put_hex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
}

bool get_hex(std::string_view hex, std::string& out) {
  if (hex.empty() || hex.size() % 2 != 0) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

bool valid_key(const Key& k) { return (k.size() == 1 && k[0] != '\0') || is_ext(k); }

}  // namespace

std::string KeyDecoder::handover(const std::deque<Key>& first) const {
  std::string out;
  size_t count = 0;
  auto item = [&out](char kind, std::string_view bytes) {
    if (!out.empty()) out += '.';
    out += kind;
    put_hex(out, bytes);
  };
  for (const auto* keys : {&first, &keys_})
    for (const Key& k : *keys)
      if (valid_key(k) && count++ < kMaxHandoverKeys) item('K', k);
  if (prefix_ != 0) item('P', std::string_view(&prefix_, 1));
  if (after_cr_) item('C', "\r");
  if (!pending_.empty()) item('R', pending_);
  return out;
}

bool KeyDecoder::take_handover(std::string_view text, int64_t now_ms) {
  std::deque<Key> keys;
  char prefix = 0;
  bool after_cr = false;
  std::string raw, bytes;
  if (text.empty()) return false;
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('.', start), text.size());
    std::string_view part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() || !get_hex(part.substr(1), bytes)) return false;
    switch (part[0]) {
      case 'K':
        if (!valid_key(bytes) || !raw.empty() || prefix != 0 || after_cr) return false;
        if (keys.size() < kMaxHandoverKeys) keys.push_back(bytes);
        break;
      case 'P':
        if (bytes.size() != 1 || prefix_base(bytes[0]) == 0 || prefix != 0) return false;
        prefix = bytes[0];
        break;
      case 'C':
        if (bytes != "\r") return false;
        after_cr = true;
        break;
      case 'R':
        if (bytes.size() > kMaxSequence || !raw.empty()) return false;
        raw = bytes;
        break;
      default:
        return false;
    }
  }
  for (Key& k : keys) keys_.push_back(std::move(k));
  prefix_ = prefix;
  after_cr_ = after_cr;
  if (!raw.empty()) feed(raw, now_ms);
  return true;
}

void KeyDecoder::byte(uint8_t b) {
  if (pending_.empty()) {
    plain_byte(b);
  } else if (pending_[0] == '\x1b') {
    escape_byte(b);
  } else {
    utf8_byte(b);
  }
}

void KeyDecoder::plain_byte(uint8_t b) {
  bool after_cr = std::exchange(after_cr_, false);
  if (b == 0x1b || b >= 0x80) {
    if (b >= 0x80) {
      utf8_length_ = utf8_length(b);
      if (utf8_length_ == 0) {  // a byte that starts no UTF-8 character
        key(ext_key(kScanNoCharacter));
        return;
      }
    }
    pending_.assign(1, static_cast<char>(b));
    pending_since_ = now_;
    return;
  }
  switch (b) {
    case 0:
      return;
    case '\r':
      after_cr_ = true;
      key("\r");
      return;
    case '\n':
      if (!after_cr) key("\r");
      return;
    case 127:
    case 8:
      key("\b");
      return;
    default:
      key(Key(1, static_cast<char>(b)));
  }
}

void KeyDecoder::escape_byte(uint8_t b) {
  if (pending_.size() == 1) {
    if (b == '[' || b == 'O') {
      pending_ += static_cast<char>(b);
      return;
    }
    // Esc followed by a byte that starts no sequence: the Esc key, then the byte.
    pending_.clear();
    key(kEscKey);
    byte(b);
    return;
  }
  bool ss3 = pending_[1] == 'O';
  bool linux_fn = !ss3 && pending_.size() == 3 && pending_[2] == '[';
  if (!ss3 && pending_.size() == 2 && b == '[') {  // ESC [ [ letter
    pending_ += '[';
    return;
  }
  bool final_byte = (b >= 0x40 && b <= 0x7E) || (b == '$' && !ss3);  // rxvt ends some with $
  bool middle_byte = !linux_fn && !final_byte && b >= (ss3 ? 0x30 : 0x20) && b <= 0x3F;
  if (middle_byte || final_byte) {
    if (pending_.size() < kMaxSequence) {
      pending_ += static_cast<char>(b);
    } else {
      overlong_ = true;
    }
    if (final_byte) finish_sequence();
    return;
  }
  // A control or 8-bit byte cuts the sequence short: the sequence counts as
  // an unknown key and the byte is read afresh.
  pending_.clear();
  overlong_ = false;
  key(ext_key(kScanUnknownKey));
  byte(b);
}

void KeyDecoder::finish_sequence() {
  std::string seq = std::exchange(pending_, {});
  const bool overlong = std::exchange(overlong_, false);
  if (is_terminal_report(seq)) return;
  if (!overlong) {
    for (const auto& s : kSequences) {
      if (s.bytes == seq) {
        key(ext_key(s.scan));
        return;
      }
    }
  }
  // A key the system has no code for (Shift-Up, Ctrl-F11...): it must still
  // be refused with a beep where the programs refuse unknown keys.
  key(ext_key(kScanUnknownKey));
}

void KeyDecoder::utf8_byte(uint8_t b) {
  if ((b & 0xC0) != 0x80) {  // broken character: refused, the byte read afresh
    pending_.clear();
    key(ext_key(kScanNoCharacter));
    byte(b);
    return;
  }
  pending_ += static_cast<char>(b);
  if (pending_.size() < utf8_length_) return;
  const auto* p = reinterpret_cast<const unsigned char*>(pending_.data());
  char32_t c;
  if (utf8_length_ == 2) {
    c = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
  } else if (utf8_length_ == 3) {
    c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
  } else {
    c = (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
  }
  pending_.clear();
  bool overlong = (utf8_length_ == 3 && c < 0x800) || (utf8_length_ == 4 && c < 0x10000);
  // Only the upper half of the code page comes from UTF-8: ASCII arrives as
  // itself, and the glyphs of the control bytes must not act as controls.
  // Anything else is a character the system cannot take: it is handed on as
  // such, so that the entry routine beeps instead of losing it unheard.
  int cp = overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? -1 : unicode_to_cp437(c);
  if (cp >= 128)
    key(Key(1, static_cast<char>(cp)));
  else
    key(ext_key(kScanNoCharacter));
}

void KeyDecoder::key(const Key& k) {
  if (prefix_ != 0) {
    char prefix = std::exchange(prefix_, 0);
    if (int n = function_number(k)) {
      keys_.push_back(ext_key(prefix_base(prefix) + n - 1));
      return;
    }
    if (prefix == kPrefixCtrl) {
      if (int scan = ctrl_form(scan_code(k))) {
        keys_.push_back(ext_key(scan));
        return;
      }
    }
    if (prefix == kPrefixShift && k == "\t") {
      keys_.push_back(ext_key(kShiftTab));
      return;
    }
    if (k == kEscKey) return;  // cancels the prefix
  }
  if (k.size() == 1 && prefix_base(k[0]) != 0) {
    prefix_ = k[0];
    return;
  }
  keys_.push_back(k);
}

}  // namespace gnx
