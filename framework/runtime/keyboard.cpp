/*
 * Serves keys to the program, lets function keys type stored texts, and reads a line with echo.
 * inkey and read_line_prompt both go through wait_key, which empties soft_queue_ first, then
 * held_keys_, and only then asks the console. define_key changes the texts that both soft_or_key
 * and the labels on row 25 use.
 */
#include "framework/runtime/runtime.h"

namespace gnx {

// ---------------------------------------------------------------- keyboard
namespace {
// With LIST as its text, F3 (scan code 61, index 2) returns L and leaves IST in the queue. The
// queue is overwritten, so it must be empty on entry; wait_key sees to that.
Key soft_or_key(Key k, const std::string (&texts)[10], std::string& queue) {
  int sc = scan_code(k);
  if (sc >= 59 && sc <= 68 && !texts[sc - 59].empty()) {
    queue = texts[sc - 59];
    Key first(1, queue.front());
    queue.erase(0, 1);
    return first;
  }
  return k;
}
}  // namespace

Key Runtime::inkey() { return wait_key(0); }

Key Runtime::wait_key(int timeout_ms) {
  if (!soft_queue_.empty()) {
    Key k(1, soft_queue_.front());
    soft_queue_.erase(0, 1);
    return k;
  }
  if (!held_keys_.empty()) {
    Key k = std::move(held_keys_.front());
    held_keys_.pop_front();
    return soft_or_key(std::move(k), key_texts_, soft_queue_);
  }
  Key k;
  if (timeout_ms == 0) {
    k = console_.poll_key();
  } else {
    console_.present();
    k = console_.read_key(timeout_ms);
  }
  if (k.empty()) return k;
  return soft_or_key(std::move(k), key_texts_, soft_queue_);
}

void Runtime::key_labels(bool on) {
  key_labels_ = on;
  if (!on) return;
  // Row 25: for each key its number and the first six characters of its text.
  ScreenModel& s = screen();
  int row = s.row(), col = s.col();
  uint8_t fg = s.fg(), bg = s.bg(), border = s.border();
  for (int n = 1; n <= 10; ++n) {
    // Eight columns a key: key 1 starts at column 1, key 10 at 73. Its text ends at 79, and
    // without a trailing blank column 80 stays untouched.
    int c0 = (n - 1) * 8 + 1;
    s.set_colours(fg, bg, border);
    s.set_cursor(25, c0);
    s.put(static_cast<uint8_t>('0' + n % 10));
    s.set_colours(bg, fg, border);
    std::string t = key_texts_[n - 1].substr(0, 6);
    for (auto& ch : t)
      if (static_cast<unsigned char>(ch) < 32) ch = ' ';
    t.resize(6, ' ');
    s.put_text(t);
    s.set_colours(fg, bg, border);
    if (n < 10) s.put(' ');
  }
  s.set_colours(fg, bg, border);
  s.set_cursor(row, col);
}

void Runtime::define_key(int n, std::string text) {
  if (n < 1 || n > 10) raise_error(kErrIllegalFunctionCall);
  key_texts_[n - 1] = std::move(text);
  if (key_labels_) key_labels(true);
}

std::string Runtime::read_line_prompt(std::string_view prompt) {
  print_text(prompt);
  std::string typed;
  for (;;) {
    Key k = wait_key(-1);
    if (k.empty() || is_ext(k)) continue;
    char c = k[0];
    if (c == '\r') break;
    if (c == 8) {
      // With nothing typed, a backspace must not eat into the prompt.
      if (!typed.empty()) {
        typed.pop_back();
        ScreenModel& s = screen();
        if (s.col() > 1) {
          s.set_cursor(s.row(), s.col() - 1);
          s.put(' ');
          s.set_cursor(s.row(), s.col() - 1);
        }
      }
      continue;
    }
    if (c == 27) continue;
    // Compared unsigned, since characters from 128 up would be negative in a signed char and be
    // dropped.
    if (static_cast<unsigned char>(c) < 32) continue;
    typed += c;
    screen().put(static_cast<uint8_t>(c));
  }
  screen().new_line();
  return typed;
}

}  // namespace gnx
