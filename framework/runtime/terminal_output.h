// The bytes that make a terminal show the screen model: ScreenDiff's cell
// updates turned into the terminal's own control strings (from its terminfo
// description) and the glyphs of code page 437 in UTF-8.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/runtime/screen_diff.h"

namespace gnx {

// The control strings of a terminal that the output uses, "" where it has
// none. The parameterized ones are terminfo strings, formatted with tiparm.
struct TerminalStrings {
  // Named as in terminfo.
  std::string smcup, rmcup;  // the alternate screen
  std::string clear;         // the screen cleared, the cursor home
  std::string civis, cnorm;  // the cursor hidden, shown
  std::string rmkx;          // the cursor keys in normal mode
  std::string sgr0, op;      // attributes off, the default colours
  std::string bold, blink, rev;
  std::string rmam, smam;  // automatic margins off, on
  std::string bel;
  std::string cup;               // the cursor to (row, column)
  std::string cuf;               // the cursor right by (columns)
  std::string csr;               // the scroll region (top, bottom)
  std::string ind, indn;         // a scroll up, (lines)
  std::string dl1, dl, il1, il;  // lines deleted, inserted: one, (lines)
  std::string ech;               // (cells) erased from the cursor on
  std::string ich1, ich;         // a blank inserted at the cursor: one, (cells)
  std::string smir, rmir;        // insert mode on, off
  std::string setaf, setab;      // colours by ANSI number
  std::string setf, setb;        // colours by number in DOS order
  int colors = 0;
  bool am = false;    // writing the last column moves on to the next line
  bool xenl = false;  // ... only with the next character
  bool bce = false;   // erased cells take the current background
};

// Turns cell updates into bytes (collected until the caller sends them). The
// terminal's cursor is moved where it is not known to be already (to the right
// within its row, or to the place); attributes are sent only where they
// change; long runs of blanks are erased rather than written where the
// terminal erases in the current background.
class TerminalOutput : public CellSink {
 public:
  explicit TerminalOutput(const TerminalStrings& strings);

  // The terminal's size (rows, columns).
  void set_size(int lines, int cols);
  // Taking the terminal: the alternate screen, keys in normal mode, the
  // scroll region the whole screen, the cursor hidden, the screen cleared.
  void take();
  // Giving it back: the scroll region the whole screen, automatic margins
  // on, attributes and colours as the terminal's defaults, the cursor at the
  // bottom left and shown, the alternate screen left.
  std::string leave() const;
  // The screen cleared in the terminal's default colours.
  void clear();
  // Plain text (ASCII) at a 1-based place in the default colours.
  void text(int row, int col, std::string_view ascii);
  void bell() { out_ += strings_.bel; }
  // On a terminal whose cursor cannot be hidden: the cursor to a 1-based
  // place (the model's cursor), rather than left after the last cell sent.
  void place_cursor(int row, int col);

  bool can_scroll() const override;
  void scroll_up(int top, int bottom, int lines) override;
  void put_cells(int row, int col, const Cell* cells, int count) override;

  // What the terminal shows, for crossing a short gap between two runs of a
  // row by writing its cells again (fewer bytes than a cursor move). Without
  // it the cursor moves.
  void crossing_gaps_with(const ScreenDiff* shown) { shown_ = shown; }

  // What is to be sent; the caller empties it once sent.
  std::string& bytes() { return out_; }
  // How cells show without colours (0), with 8 (bright as bold) or 16.
  int colour_mode() const { return colour_mode_; }

 private:
  struct Look {
    int8_t fg = -1, bg = -1;  // colour numbers as sent, -1 the terminal's default
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Look&) const = default;
  };
  Look look_of(const Cell& cell) const;
  void set_look(const Look& look);
  void move(int row, int col);  // 0-based
  bool cross_gap(int col);      // to `col` of the cursor's row, if the gap is short
  // The bottom-right cell where writing it would scroll the screen (0-based).
  void put_corner_by_insert(int r, int c, const Cell& cell);
  void lines_moved(const std::string& one, const std::string& many, int n);

  TerminalStrings strings_;
  int colour_mode_ = 0;
  int lines_ = ScreenModel::kRows, cols_ = ScreenModel::kCols;
  std::array<std::string, 16> fg_;
  std::array<std::string, 8> bg_;
  std::array<std::array<char, 4>, 256> glyph_{};  // each byte's glyph in UTF-8
  std::array<uint8_t, 256> glyph_length_{};
  Look look_;
  bool look_known_ = false;
  int cursor_row_ = -1, cursor_col_ = -1;  // where the cursor is; -1 not known
  const ScreenDiff* shown_ = nullptr;
  std::string out_;
};

}  // namespace gnx
