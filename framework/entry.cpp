#include "framework/entry.h"

#include <algorithm>

#include "framework/numbers.h"
#include "framework/runtime/keys.h"

namespace gnx {

bool is_refused_control(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 32 && b != 8 && b != 9 && b != 13 && b != 27) || b == 127;
}

int EntryRoutine::blink_phase_ms() const {
  // 5000 empty loop passes were about a quarter of a second.
  int ms = blink_delay / 20;
  return std::clamp(ms, 30, 2000);
}

Key EntryRoutine::get_key(int position) {
  ScreenModel& s = rt_.screen();
  const int row = s.row(), col = s.col();
  const uint8_t under = s.at(row, col).ch;
  redo_pressed.assign(1, '0');  // assign(): GCC 12 warns falsely (-Wrestrict) on = "0" here when optimising
  auto draw = [&](uint8_t ch) {
    s.set_cursor(row, col);
    s.put(ch);
    s.set_cursor(row, col);
  };
  const int phase = blink_phase_ms();
  Key k = rt_.inkey();
  while (k.empty()) {
    draw(static_cast<uint8_t>(cursor_char));
    k = rt_.wait_key(phase);
    draw(under);
    if (!k.empty()) break;
    k = rt_.wait_key(phase);
  }
  last_key = k;
  if (upper_case && k.size() == 1 && k[0] >= 'a' && k[0] <= 'z') {
    k[0] = static_cast<char>(k[0] - 32);
    last_key = k;
  }
  auto refuse = [&]() -> Key {
    rt_.beep();
    draw(under);
    return {};
  };
  if (is_ext(k)) {
    // A key or character the system has no code for is refused everywhere,
    // also by the editors that take every other extended key.
    if (scan_code(k) == kScanUnknownKey || scan_code(k) == kScanNoCharacter) return refuse();
    if (allow_redo_key && scan_code(k) == 103) {
      redo_pressed.assign(1, '1');
      return k;
    }
    if (extended_key_handler && extended_key_handler(k)) return k;
    return refuse();
  }
  const char c = k[0];
  // Control characters other than Backspace, Tab, Enter and Esc (Ctrl-C,
  // Ctrl-Q...) are no text: refused, not echoed as their glyphs.
  if (is_refused_control(c)) return refuse();
  if (c == 13) {
    draw(under);
    if (col < ScreenModel::kCols) s.set_cursor(row, col + 1);
    return k;
  }
  if (c == 27) return k;
  if (c == 8) {
    if (position < 2) return refuse();
    draw(' ');
    if (col > 1) s.set_cursor(row, col - 1);
    return k;
  }
  s.set_cursor(row, col);
  s.put(static_cast<uint8_t>(c));
  return k;
}

void EntryRoutine::enter_text() {
  typed_text.clear();
  int p = 1;
  while (p <= max_chars) {
    if (show_position) {
      ScreenModel& s = rt_.screen();
      int r = s.row(), c = s.col();
      s.set_cursor(24, 1);
      s.put_text(num_print(p) + " ");
      s.set_cursor(r, c);
    }
    Key k;
    do {
      k = get_key(p);
    } while (k.empty());
    if (k == "\r") break;
    if (k == "\x1b") {
      typed_text.clear();
      break;
    }
    if (k == "\b") {
      if (!typed_text.empty()) typed_text.pop_back();
      --p;
      continue;
    }
    if (redo_pressed == "1") break;
    if (is_ext(k)) break;  // taken by the edit-mode handler
    typed_text += k;
    ++p;
  }
}

bool EntryRoutine::esc_pressed() {
  Key k = rt_.inkey();
  return k == "\x1b";
}

}  // namespace gnx
