#include "framework/runtime/terminal_output.h"

#define NCURSES_NOMACROS 1
#include <ncursesw/curses.h>  // tiparm

#include <algorithm>
#include <cctype>

#include "framework/runtime/cp437.h"

namespace gnx {
namespace {

// The DOS colour numbers (black, blue, green, cyan, red, magenta, brown,
// white) as ANSI colour numbers; setf and setb take the DOS order itself.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A run of this many blanks or more is erased rather than written (the erase
// and the move after it cost about as many bytes as 10 blanks).
constexpr int kEraseMin = 10;

// A gap of this many cells at most between two runs of a row is crossed by
// writing its cells again: a move right costs four bytes.
constexpr int kGapMax = 3;

// A terminfo string without its padding ("$<5>", "$<2*/>"): delays that only
// very old terminals needed, and that must not reach the terminal as text.
std::string without_padding(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* q = p + 2;
      while (*q != '\0' && (std::isdigit(static_cast<unsigned char>(*q)) || *q == '.' || *q == '*' || *q == '/')) ++q;
      if (*q == '>') {
        p = q;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// A parameterized string formatted; "" when it has none or cannot be.
std::string formatted(const std::string& s, int a) {
  if (s.empty()) return {};
  return without_padding(tiparm(s.c_str(), a));
}
std::string formatted(const std::string& s, int a, int b) {
  if (s.empty()) return {};
  return without_padding(tiparm(s.c_str(), a, b));
}

void put_utf8(char32_t u, std::array<char, 4>& out, uint8_t& length) {
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    length = 1;
  } else if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | (u >> 6));
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    length = 2;
  } else {
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    length = 3;
  }
}

}  // namespace

TerminalOutput::TerminalOutput(const TerminalStrings& strings) : strings_(strings) {
  // The fixed strings lose their padding once; the parameterized ones each
  // time they are formatted.
  for (std::string* s : {&strings_.smcup, &strings_.rmcup, &strings_.clear, &strings_.civis, &strings_.cnorm,
                         &strings_.rmkx,  &strings_.sgr0,  &strings_.op,    &strings_.bold,  &strings_.blink,
                         &strings_.rev,   &strings_.rmam,  &strings_.smam,  &strings_.bel,   &strings_.ind,
                         &strings_.dl1,   &strings_.il1,   &strings_.ich1,  &strings_.smir,  &strings_.rmir})
    *s = without_padding(s->c_str());

  const bool ansi = !strings_.setaf.empty() && !strings_.setab.empty();
  const bool dos = !strings_.setf.empty() && !strings_.setb.empty();
  // A terminal of direct colour (more than a palette of 256) takes the
  // numbers from 8 on as red, green and blue values: there, 8 to 15 would be
  // shades of near black, so the bright colours show as bold.
  if (strings_.colors >= 16 && strings_.colors <= 256 && ansi) {
    colour_mode_ = 16;
  } else if (strings_.colors >= 8 && (ansi || dos)) {
    colour_mode_ = 8;
  }
  for (int i = 0; i < colour_mode_; ++i) {
    const int number = kAnsiColour[i & 7] + (i & 8);
    fg_[static_cast<size_t>(i)] = ansi ? formatted(strings_.setaf, number) : formatted(strings_.setf, i);
    if (i < 8) bg_[static_cast<size_t>(i)] = ansi ? formatted(strings_.setab, number) : formatted(strings_.setb, i);
  }
  for (int b = 0; b < 256; ++b)
    put_utf8(cp437_to_unicode(static_cast<uint8_t>(b)), glyph_[static_cast<size_t>(b)],
             glyph_length_[static_cast<size_t>(b)]);
  out_.reserve(16384);
}

void TerminalOutput::set_size(int lines, int cols) {
  lines_ = lines;
  cols_ = cols;
}

void TerminalOutput::take() {
  out_ += strings_.smcup;
  out_ += strings_.rmkx;
  out_ += formatted(strings_.csr, 0, lines_ - 1);
  out_ += strings_.sgr0;
  out_ += strings_.op;
  look_ = Look{};
  look_known_ = true;
  out_ += strings_.civis;
  cursor_row_ = cursor_col_ = -1;
  clear();
}

std::string TerminalOutput::leave() const {
  // An update that a signal cut short may have left a scroll region set or
  // the margins off: the whole screen and the margins back first.
  std::string s = formatted(strings_.csr, 0, lines_ - 1);
  if (strings_.am && !strings_.xenl) s += strings_.smam;
  s += strings_.sgr0 + strings_.op;
  s += formatted(strings_.cup, lines_ - 1, 0);
  s += strings_.cnorm;
  s += strings_.rmcup;
  return s;
}

void TerminalOutput::clear() {
  set_look(Look{});
  out_ += strings_.clear;
  cursor_row_ = cursor_col_ = strings_.clear.empty() ? -1 : 0;
}

void TerminalOutput::text(int row, int col, std::string_view ascii) {
  if (row < 1 || row > lines_ || col < 1 || col > cols_) return;
  const size_t n = std::min(ascii.size(), static_cast<size_t>(cols_ - col));  // never the last column
  move(row - 1, col - 1);
  set_look(Look{});
  out_ += ascii.substr(0, n);
  cursor_col_ += static_cast<int>(n);
}

void TerminalOutput::place_cursor(int row, int col) {
  if (!strings_.civis.empty()) return;  // hidden: it may stay where it is
  move(std::clamp(row, 1, lines_) - 1, std::clamp(col, 1, cols_) - 1);
}

TerminalOutput::Look TerminalOutput::look_of(const Cell& cell) const {
  const auto fg = static_cast<int8_t>(cell.fg & 15), bg = static_cast<int8_t>(cell.bg & 7);
  Look look;
  look.blink = (cell.fg & 16) != 0;
  if (colour_mode_ == 16) {
    look.fg = fg;
    look.bg = bg;
  } else if (colour_mode_ == 8) {
    look.fg = static_cast<int8_t>(fg & 7);
    look.bg = bg;
    look.bold = fg >= 8;
  } else {
    look.bold = fg >= 8;
    look.reverse = bg != 0;
  }
  return look;
}

void TerminalOutput::set_look(const Look& look) {
  if (look_known_ && look == look_) return;
  // An attribute can only be turned off with all the others; the colours go
  // back to the terminal's defaults with them where they are not set again.
  const bool off = !look_known_ || (look_.bold && !look.bold) || (look_.blink && !look.blink) ||
                   (look_.reverse && !look.reverse) || (look.fg < 0 && look_.fg >= 0) || (look.bg < 0 && look_.bg >= 0);
  if (off) {
    out_ += strings_.sgr0;
    if (!look_known_ || (look.fg < 0 && look_.fg >= 0) || (look.bg < 0 && look_.bg >= 0)) out_ += strings_.op;
    look_ = Look{};
    look_known_ = true;
  }
  if (look.bold && !look_.bold) out_ += strings_.bold;
  if (look.blink && !look_.blink) out_ += strings_.blink;
  if (look.reverse && !look_.reverse) out_ += strings_.rev;
  if (look.fg >= 0 && look.fg != look_.fg) out_ += fg_[static_cast<size_t>(look.fg)];
  if (look.bg >= 0 && look.bg != look_.bg) out_ += bg_[static_cast<size_t>(look.bg)];
  look_ = look;
}

void TerminalOutput::move(int row, int col) {
  if (row == cursor_row_ && col == cursor_col_) return;
  if (row == cursor_row_ && col > cursor_col_ && cursor_col_ >= 0 && cross_gap(col)) return;
  if (row == cursor_row_ && col > cursor_col_ && cursor_col_ >= 0 && !strings_.cuf.empty()) {
    out_ += formatted(strings_.cuf, col - cursor_col_);  // the next run of the row
  } else {
    out_ += formatted(strings_.cup, row, col);
  }
  cursor_row_ = row;
  cursor_col_ = col;
}

bool TerminalOutput::cross_gap(int col) {
  const int gap = col - cursor_col_;
  if (shown_ == nullptr || gap > kGapMax || cursor_row_ >= ScreenDiff::kRows || col > ScreenDiff::kCols) return false;
  // Only cells in the attributes already set: writing them again changes
  // nothing on the screen.
  for (int c = cursor_col_; c < col; ++c)
    if (!(look_of(shown_->shown(cursor_row_ + 1, c + 1)) == look_) || !look_known_) return false;
  for (int c = cursor_col_; c < col; ++c) {
    const uint8_t ch = shown_->shown(cursor_row_ + 1, c + 1).ch;
    out_.append(glyph_[ch].data(), glyph_length_[ch]);
  }
  cursor_col_ = col;
  return true;
}

void TerminalOutput::put_cells(int row, int col, const Cell* cells, int count) {
  const int r = row - 1;
  if (r < 0 || r >= lines_) return;
  const bool erase_in_colour = strings_.bce && !strings_.ech.empty();
  const bool last_row = r == lines_ - 1;
  for (int i = 0; i < count; ++i) {
    const int c = col - 1 + i;
    if (c < 0 || c >= cols_) break;
    const Cell& cell = cells[i];
    const Look look = look_of(cell);
    if (cell.ch == ' ' && !look.reverse && (erase_in_colour || (look.bg < 0 && !strings_.ech.empty()))) {
      int n = 1;
      while (i + n < count && c + n < cols_ && cells[i + n] == cell) ++n;
      if (n >= kEraseMin) {
        move(r, c);
        set_look(look);
        out_ += formatted(strings_.ech, n);
        i += n - 1;
        continue;  // the cursor stays where the erase began
      }
    }
    const bool corner = last_row && c == cols_ - 1 && strings_.am && !strings_.xenl;
    if (corner && (strings_.rmam.empty() || strings_.smam.empty())) {
      // Written there, the cell would scroll the screen: it is written one
      // to the left and pushed into the corner by inserting the cell that
      // belongs there before it, where the terminal can insert.
      put_corner_by_insert(r, c, cell);
      break;
    }
    move(r, c);
    set_look(look);
    if (corner) out_ += strings_.rmam;
    out_.append(glyph_[cell.ch].data(), glyph_length_[cell.ch]);
    if (corner) out_ += strings_.smam;
    // At the last column the cursor waits to wrap, or has wrapped: not known.
    if (++cursor_col_ >= cols_) cursor_row_ = cursor_col_ = -1;
  }
}

void TerminalOutput::put_corner_by_insert(int r, int c, const Cell& cell) {
  // A blank inserted (ich, as curses prefers it, or ich1), or insert mode.
  const std::string blank = strings_.ich.empty() ? strings_.ich1 : formatted(strings_.ich, 1);
  const bool insert_mode = blank.empty() && !strings_.smir.empty() && !strings_.rmir.empty();
  if (shown_ == nullptr || c < 1 || r >= ScreenDiff::kRows || c >= ScreenDiff::kCols || (blank.empty() && !insert_mode))
    return;                                    // the corner is left as it is
  const Cell& left = shown_->shown(r + 1, c);  // what the cell left of it shows
  move(r, c - 1);
  set_look(look_of(cell));
  out_.append(glyph_[cell.ch].data(), glyph_length_[cell.ch]);
  cursor_row_ = cursor_col_ = -1;
  move(r, c - 1);
  set_look(look_of(left));
  out_ += insert_mode ? strings_.smir : blank;
  out_.append(glyph_[left.ch].data(), glyph_length_[left.ch]);
  if (insert_mode) out_ += strings_.rmir;
  cursor_col_ = c;
}

bool TerminalOutput::can_scroll() const {
  const bool region = !strings_.csr.empty() && (!strings_.ind.empty() || !strings_.indn.empty());
  const bool lines = (!strings_.dl1.empty() || !strings_.dl.empty()) && (!strings_.il1.empty() || !strings_.il.empty());
  return region || lines;
}

void TerminalOutput::lines_moved(const std::string& one, const std::string& many, int n) {
  if (!many.empty() && (n > 1 || one.empty())) {
    out_ += formatted(many, n);
  } else {
    for (int i = 0; i < n; ++i) out_ += one;
  }
}

void TerminalOutput::scroll_up(int top, int bottom, int lines) {
  if (!strings_.csr.empty() && (!strings_.ind.empty() || !strings_.indn.empty())) {
    // Within a scroll region of those rows: a line feed at its bottom.
    out_ += formatted(strings_.csr, top - 1, bottom - 1);
    cursor_row_ = cursor_col_ = -1;  // setting the region may move the cursor
    move(bottom - 1, 0);
    lines_moved(strings_.ind, strings_.indn, lines);
    out_ += formatted(strings_.csr, 0, lines_ - 1);
  } else {
    // The rows deleted at the top, and as many inserted below the bottom row,
    // which puts the rows under the region back where they were.
    move(top - 1, 0);
    lines_moved(strings_.dl1, strings_.dl, lines);
    cursor_row_ = cursor_col_ = -1;
    move(bottom - lines, 0);
    lines_moved(strings_.il1, strings_.il, lines);
  }
  cursor_row_ = cursor_col_ = -1;
}

}  // namespace gnx
