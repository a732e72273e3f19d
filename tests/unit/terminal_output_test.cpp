// The bytes sent to a terminal, read back by a small interpreter of the
// control sequences of an xterm-like terminal: after every update it must
// show the model, glyphs and colours, whatever changed and however the
// terminal is described.
#include "framework/runtime/terminal_output.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/runtime/cp437.h"

namespace gnx {
namespace {

// xterm-256color's strings (as its terminfo entry has them).
TerminalStrings xterm() {
  TerminalStrings t;
  t.smcup = "\x1b[?1049h\x1b[22;0;0t";
  t.rmcup = "\x1b[?1049l\x1b[23;0;0t";
  t.clear = "\x1b[H\x1b[2J";
  t.civis = "\x1b[?25l";
  t.cnorm = "\x1b[?12l\x1b[?25h";
  t.rmkx = "\x1b[?1l\x1b>";
  t.sgr0 = "\x1b(B\x1b[m";
  t.op = "\x1b[39;49m";
  t.bold = "\x1b[1m";
  t.blink = "\x1b[5m";
  t.rev = "\x1b[7m";
  t.rmam = "\x1b[?7l";
  t.smam = "\x1b[?7h";
  t.bel = "\a";
  t.cup = "\x1b[%i%p1%d;%p2%dH";
  t.cuf = "\x1b[%p1%dC";
  t.csr = "\x1b[%i%p1%d;%p2%dr";
  t.ind = "\n";
  t.indn = "\x1b[%p1%dS";
  t.dl1 = "\x1b[M";
  t.dl = "\x1b[%p1%dM";
  t.il1 = "\x1b[L";
  t.il = "\x1b[%p1%dL";
  t.ech = "\x1b[%p1%dX";
  t.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  t.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  t.colors = 256;
  t.am = t.xenl = t.bce = true;
  return t;
}

constexpr int kDosOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A terminal: the sequences above and UTF-8 text. Automatic margins as xterm
// has them, or (xenl false) as the oldest terminals: the last column written
// moves the cursor on at once, scrolling at the bottom.
struct Vt {
  struct Shown {
    uint8_t ch = ' ';
    int fg = -1, bg = -1;  // DOS colour numbers, -1 the default
    bool bold = false, blink = false, rev = false;
  };
  int lines, cols;
  bool xenl;
  std::vector<Shown> cells;
  int row = 0, col = 0, top = 0, bottom;
  bool wrap_pending = false, margins = true, insert = false;
  Shown pen;
  int bells = 0;

  Vt(int l, int c, bool eat_newline = true) : lines(l), cols(c), xenl(eat_newline), cells(l * c), bottom(l - 1) {}
  Shown& at(int r, int c) { return cells[static_cast<size_t>(r * cols + c)]; }
  Shown blank() const {
    Shown s = pen;
    s.ch = ' ';
    s.rev = false;
    return s;
  }
  void scroll(int from, int to, int n) {  // rows from..to up by n
    for (int r = from; r <= to; ++r)
      for (int c = 0; c < cols; ++c) at(r, c) = r + n <= to ? at(r + n, c) : blank();
  }
  void scroll_down(int from, int to, int n) {
    for (int r = to; r >= from; --r)
      for (int c = 0; c < cols; ++c) at(r, c) = r - n >= from ? at(r - n, c) : blank();
  }
  void insert_blanks(int n) {  // at the cursor, the rest of the row moved right
    for (int c = cols - 1; c >= col; --c) at(row, c) = c - n >= col ? at(row, c - n) : blank();
  }
  void line_feed() {
    if (row == bottom) {
      scroll(top, bottom, 1);
    } else if (row < lines - 1) {
      ++row;
    }
  }
  void put(uint8_t ch) {
    if (wrap_pending) {
      wrap_pending = false;
      col = 0;
      line_feed();
    }
    Shown s = pen;
    s.ch = ch;
    if (insert) insert_blanks(1);
    at(row, col) = s;
    if (col < cols - 1) {
      ++col;
    } else if (margins) {
      if (xenl) {
        wrap_pending = true;
      } else {
        col = 0;
        line_feed();
      }
    }
  }
  void sgr(const std::vector<int>& ps) {
    if (ps.empty()) pen = Shown{};
    for (int p : ps) {
      if (p == 0) pen = Shown{};
      if (p == 1) pen.bold = true;
      if (p == 5) pen.blink = true;
      if (p == 7) pen.rev = true;
      if (p >= 30 && p <= 37) pen.fg = kDosOfAnsi[p - 30];
      if (p >= 90 && p <= 97) pen.fg = 8 + kDosOfAnsi[p - 90];
      if (p >= 40 && p <= 47) pen.bg = kDosOfAnsi[p - 40];
      if (p == 39) pen.fg = -1;
      if (p == 49) pen.bg = -1;
    }
  }
  void csi(bool priv, const std::vector<int>& ps, char final) {
    auto p = [&](size_t i, int d) { return i < ps.size() && ps[i] > 0 ? ps[i] : d; };
    wrap_pending = false;
    switch (final) {
      case 'H':
        row = std::min(p(0, 1), lines) - 1;
        col = std::min(p(1, 1), cols) - 1;
        break;
      case 'C':
        col = std::min(col + p(0, 1), cols - 1);
        break;
      case '@':
        insert_blanks(p(0, 1));
        break;
      case 'X':
        for (int i = 0; i < p(0, 1) && col + i < cols; ++i) at(row, col + i) = blank();
        break;
      case 'r':
        top = p(0, 1) - 1;
        bottom = p(1, lines) - 1;
        row = col = 0;
        break;
      case 'S':
        scroll(top, bottom, p(0, 1));
        break;
      case 'M':
        if (row >= top && row <= bottom) scroll(row, bottom, p(0, 1));
        col = 0;
        break;
      case 'L':
        if (row >= top && row <= bottom) scroll_down(row, bottom, p(0, 1));
        col = 0;
        break;
      case 'J':
        if (p(0, 0) == 2)
          for (auto& c : cells) c = blank();
        break;
      case 'm':
        sgr(ps);
        break;
      case 'h':
      case 'l':
        if (priv && p(0, 0) == 7) margins = final == 'h';
        if (!priv && p(0, 0) == 4) insert = final == 'h';
        break;
      default:
        break;  // the title stack and the like
    }
  }
  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        ASSERT_LT(i + 1, bytes.size());
        const char kind = bytes[i + 1];
        if (kind == '[') {
          size_t j = i + 2;
          bool priv = j < bytes.size() && bytes[j] == '?';
          if (priv) ++j;
          std::vector<int> ps;
          int v = -1;
          for (; j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'); ++j) {
            if (bytes[j] == ';') {
              ps.push_back(v < 0 ? 0 : v);
              v = -1;
            } else {
              v = (v < 0 ? 0 : v * 10) + (bytes[j] - '0');
            }
          }
          if (v >= 0) ps.push_back(v);
          ASSERT_LT(j, bytes.size());
          csi(priv, ps, bytes[j]);
          i = j + 1;
        } else if (kind == '(') {
          i += 3;
        } else {
          i += 2;  // ESC > and the like
        }
      } else if (b == '\n') {
        wrap_pending = false;
        line_feed();
        ++i;
      } else if (b == '\r') {
        col = 0;
        wrap_pending = false;
        ++i;
      } else if (b == '\a') {
        ++bells;
        ++i;
      } else {
        ASSERT_GE(b, 0x20) << "a control byte reached the terminal";
        char32_t u = b;
        size_t n = 1;
        if (b >= 0xE0) {
          u = ((b & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
          n = 3;
        } else if (b >= 0xC0) {
          u = ((b & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
          n = 2;
        }
        const int ch = unicode_to_cp437(u);
        ASSERT_GE(ch, 0) << "U+" << std::hex << static_cast<unsigned>(u);
        put(static_cast<uint8_t>(ch));
        i += n;
      }
    }
  }
};

// How a model cell should show in the terminal's colour mode.
Vt::Shown expected(const Cell& cell, int mode) {
  Vt::Shown s;
  s.ch = cell.ch;
  s.blink = (cell.fg & 16) != 0;
  const int fg = cell.fg & 15;
  if (mode == 16) {
    s.fg = fg;
    s.bg = cell.bg;
  } else if (mode == 8) {
    s.fg = fg & 7;
    s.bg = cell.bg;
    s.bold = fg >= 8;
  } else {
    s.bold = fg >= 8;
    s.rev = cell.bg != 0;
  }
  return s;
}

std::string first_difference(Vt& vt, const ScreenModel& model, int mode) {
  for (int r = 1; r <= ScreenModel::kRows; ++r)
    for (int c = 1; c <= ScreenModel::kCols; ++c) {
      const Vt::Shown want = expected(model.at(r, c), mode), got = vt.at(r - 1, c - 1);
      // A blank shows no foreground, bold or blinking.
      const bool blank = want.ch == ' ' && got.ch == ' ';
      if (got.ch != want.ch || got.bg != want.bg || got.rev != want.rev ||
          (!blank && (got.fg != want.fg || got.bold != want.bold || got.blink != want.blink)))
        return "row " + std::to_string(r) + " col " + std::to_string(c) + ": shows " + std::to_string(got.ch) + " fg " +
               std::to_string(got.fg) + " bg " + std::to_string(got.bg) + ", the model " + std::to_string(want.ch) +
               " fg " + std::to_string(want.fg) + " bg " + std::to_string(want.bg);
    }
  return "";
}

TEST(TerminalOutputTest, RandomScreensShowAsTheModelOnEveryKindOfTerminal) {
  struct Kind {
    const char* name;
    int lines, cols;
    void (*describe)(TerminalStrings&);
    bool xenl;
    int mode;
  } kinds[] = {
      {"xterm 80x25", 25, 80, [](TerminalStrings&) {}, true, 16},
      {"xterm 100x30", 30, 100, [](TerminalStrings&) {}, true, 16},
      {"8 colours, no erase in colour", 25, 80,
       [](TerminalStrings& t) {
         t.colors = 8;
         t.bce = false;
       },
       true, 8},
      {"direct colour (xterm-direct): the bright colours as bold", 25, 80,
       [](TerminalStrings& t) {
         t.colors = 0x1000000;
         t.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m";
         t.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m";
       },
       true, 8},
      {"no colours, lines deleted and inserted", 25, 80,
       [](TerminalStrings& t) {
         t.colors = 0;
         t.setaf.clear();
         t.setab.clear();
         t.csr.clear();
       },
       true, 0},
      {"margins that wrap at once and cannot be turned off: the corner by inserting a blank", 25, 80,
       [](TerminalStrings& t) {
         t.xenl = false;
         t.rmam.clear();
         t.smam.clear();
         t.ich = "\x1b[%p1%d@";
       },
       false, 16},
      {"margins that wrap at once and cannot be turned off: the corner in insert mode", 25, 80,
       [](TerminalStrings& t) {
         t.xenl = false;
         t.rmam.clear();
         t.smam.clear();
         t.smir = "\x1b[4h";
         t.rmir = "\x1b[4l";
       },
       false, 16},
      {"no scrolling, no cursor right, margins that wrap at once", 25, 80,
       [](TerminalStrings& t) {
         t.csr.clear();
         t.dl.clear();
         t.dl1.clear();
         t.cuf.clear();
         t.xenl = false;
       },
       false, 16},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    TerminalStrings strings = xterm();
    kind.describe(strings);
    TerminalOutput out(strings);
    ASSERT_EQ(out.colour_mode(), kind.mode);
    out.set_size(kind.lines, kind.cols);
    Vt vt(kind.lines, kind.cols, kind.xenl);
    ScreenModel model;
    ScreenDiff diff;
    out.crossing_gaps_with(&diff);
    out.take();
    std::mt19937 rng(17);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 300; ++step) {
      const int what = pick(10);
      model.set_colours(pick(32), pick(8), 0);
      if (what == 0) {
        model.clear();
      } else if (what <= 2) {  // progress lines at the bottom of rows 1-24
        model.set_cursor(24, 1);
        for (int n = pick(4); n >= 0; --n) {
          model.put_text("line " + std::to_string(step) + std::string(static_cast<size_t>(pick(60)), 'x'));
          model.new_line();
        }
      } else if (what == 3) {  // the bottom-right corner, and blanks before it
        model.set_cursor(25, 60);
        model.put_text(std::string(20, pick(2) ? ' ' : '\xdb'));
      } else {
        model.set_cursor(1 + pick(25), 1 + pick(80));
        std::string text;
        for (int n = 1 + pick(30); n > 0; --n) text += pick(3) ? ' ' : static_cast<char>(1 + pick(255));
        if (model.col() + static_cast<int>(text.size()) > 81) text.resize(static_cast<size_t>(81 - model.col()));
        model.put_text(text);
      }
      diff.flush(model, out);
      vt.feed(out.bytes());
      out.bytes().clear();
      ASSERT_EQ(first_difference(vt, model, kind.mode), "") << "step " << step;
    }
  }
}

TEST(TerminalOutputTest, TheBytesOfAnUpdate) {
  TerminalStrings strings = xterm();
  strings.cup += "$<5>";  // padding is left out
  TerminalOutput out(strings);
  const Cell cells[] = {{'a', 14, 1}, {'b', 14, 1}, {'c', 7, 1}, {'d', 7 + 16, 1}, {'e', 7, 1}};
  out.put_cells(3, 5, cells, 5);
  // Colours where they change; blinking turned off with everything else.
  EXPECT_EQ(out.bytes(),
            "\x1b[3;5H\x1b(B\x1b[m\x1b[39;49m"  // the first cell: nothing known yet
            "\x1b[93m\x1b[44mab\x1b[37mc\x1b[5md\x1b(B\x1b[m\x1b[37m\x1b[44me");
  out.bytes().clear();
  // The next run of the row: the cursor moves right from where it is.
  out.put_cells(3, 12, cells + 4, 1);
  EXPECT_EQ(out.bytes(), "\x1b[2Ce");
  out.bytes().clear();
  // Leaving: the whole screen's scroll region (an update cut short by a
  // signal may have left one set), the defaults, the cursor bottom left,
  // the shell's screen.
  EXPECT_EQ(out.leave(), "\x1b[1;25r\x1b(B\x1b[m\x1b[39;49m\x1b[25;1H\x1b[?12l\x1b[?25h\x1b[?1049l\x1b[23;0;0t");

  // A terminal whose last cell would scroll it, without a way to stop that:
  // the corner is left out rather than the screen moved.
  strings.xenl = false;
  strings.rmam.clear();
  TerminalOutput old(strings);
  const Cell corner[] = {{'y', 7, 0}, {'z', 7, 0}};
  old.put_cells(25, 79, corner, 2);
  EXPECT_EQ(old.bytes().find('z'), std::string::npos);
  EXPECT_NE(old.bytes().find('y'), std::string::npos);
  // Such a terminal gets its margins back on leaving, in case an update was
  // cut short between turning them off and on.
  EXPECT_EQ(old.leave().rfind("\x1b[1;25r\x1b[?7h", 0), 0u);
}

TEST(TerminalOutputTest, ACursorThatCannotBeHiddenStandsWhereTheModelsCursorIs) {
  const Cell cells[] = {{'a', 7, 0}, {'b', 7, 0}};
  for (const bool can_hide : {true, false}) {
    SCOPED_TRACE(can_hide ? "civis" : "no civis");
    TerminalStrings strings = xterm();
    if (!can_hide) strings.civis.clear();
    TerminalOutput out(strings);
    Vt vt(25, 80);
    out.take();
    out.put_cells(3, 5, cells, 2);
    vt.feed(out.bytes());
    out.bytes().clear();
    out.place_cursor(10, 20);
    if (can_hide) {
      EXPECT_EQ(out.bytes(), "");  // hidden: no bytes for it
    } else {
      vt.feed(out.bytes());
      EXPECT_EQ(vt.row, 9);
      EXPECT_EQ(vt.col, 19);
    }
  }
}

}  // namespace
}  // namespace gnx
