// keyecho: shows the DOS code of every key typed, for the terminal tests.
// Ends on "q" or two Esc in a row.
#include <algorithm>
#include <string>

#include "framework/runtime/keys.h"
#include "framework/runtime/terminal_console.h"

namespace {

void put_at(gnx::ScreenModel& s, int row, int col, const std::string& text) {
  s.set_cursor(row, col);
  s.put_text(text);
}

std::string key_text(const gnx::Key& k) {
  if (gnx::is_ext(k)) return "KEY 0 " + std::to_string(gnx::scan_code(k));
  return "KEY " + std::to_string(static_cast<unsigned char>(k[0]));
}

}  // namespace

int main() {
  gnx::TerminalConsole con;
  gnx::ScreenModel& s = con.screen();
  constexpr int kFirstRow = 3, kShown = 20;

  s.set_colours(15, 1, 0);
  s.clear();
  put_at(s, 1, 1, std::string(80, ' '));
  put_at(s, 1, 3, "KEYECHO  -  press keys; q or Esc Esc ends");
  s.set_colours(7, 0, 0);
  // Code page 437 on screen: box, blocks and a few of the control glyphs.
  put_at(s, 23, 1, "\xc9\xcd\xbb\xba\xbc\xc8\xdb\xdc\xdf \x01\x02\x03\x04\x7f \x82\xe1");
  s.set_colours(14, 0, 0);
  put_at(s, 25, 1, std::string(gnx::kAltKeyHelp));
  s.set_colours(7, 0, 0);

  int count = 0;
  bool last_was_esc = false;
  for (;;) {
    put_at(s, 2, 1, "Keys: " + std::to_string(count));
    con.present();
    gnx::Key k = con.read_key(-1);
    if (k.empty()) continue;
    // The newest key overwrites the oldest line, so a key redraws one line.
    std::string number = std::to_string(count + 1);
    std::string line = std::string(5 - std::min<size_t>(5, number.size()), ' ') + number + "  " + key_text(k);
    line.resize(40, ' ');
    put_at(s, kFirstRow + count % kShown, 1, line);
    ++count;
    if (k == "q") break;
    if (k == "\x1b") {
      if (last_was_esc) break;
      last_was_esc = true;
    } else {
      last_was_esc = false;
    }
  }
  con.present();
  return 0;
}
