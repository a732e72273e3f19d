// The 80x25 screen model. All output goes here; front ends render it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gnx {

struct Cell {
  uint8_t ch = ' ';  // code page 437 byte
  uint8_t fg = 7;    // 0-15, plus 16 for blinking
  uint8_t bg = 0;    // 0-7
  bool operator==(const Cell&) const = default;
};

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  // Rows 1-24 scroll; row 25 is reached only by locate and never scrolls itself.
  static constexpr int kScrollRows = 24;

  ScreenModel();

  // 1-based positions. Out-of-range positions are clamped by the callers' rules
  // (locate refuses them). Cells change only through the members below, so
  // that every change is recorded as damage.
  const Cell& at(int row, int col) const { return cells_[row_slot_[row - 1] * kCols + (col - 1)]; }

  int row() const { return row_; }
  int col() const { return col_; }
  void set_cursor(int row, int col);

  uint8_t fg() const { return fg_; }
  uint8_t bg() const { return bg_; }
  uint8_t border() const { return border_; }
  void set_colours(int fg, int bg, int border);

  // Blank in the current colours, cursor home.
  void clear();
  // Writes one byte at the cursor in the current colours and advances; past
  // column 80 the cursor goes to the next line.
  void put(uint8_t ch);
  void put_text(std::string_view text);
  // Carriage return + line feed: column 1 of the next row, scrolling rows 1-24
  // when the cursor leaves row 24 (or 25).
  void new_line();

  // The text of a row (code page 437 bytes), 80 characters.
  std::string row_text(int row) const;

  // Damage since the front end last took the screen (clear_damage): which rows
  // have cells that may differ from then, and how often rows 1-24 scrolled up
  // meanwhile (at most 24). After a scroll the flags belong to the rows where
  // they are now: a clean row holds what the row `scrolled()` below it held.
  bool damaged() const { return damaged_; }
  bool dirty(int row) const { return dirty_[row - 1]; }
  int scrolled() const { return scrolled_; }
  void clear_damage() {
    dirty_.fill(false);
    scrolled_ = 0;
    damaged_ = false;
  }

 private:
  Cell& cell(int row, int col) { return cells_[row_slot_[row - 1] * kCols + (col - 1)]; }
  void mark_dirty(int row) {
    dirty_[row - 1] = true;
    damaged_ = true;
  }
  void scroll_up();
  std::array<Cell, kRows * kCols> cells_{};
  // Where each screen row's cells are in cells_: scrolling moves these
  // numbers, not the cells.
  std::array<uint8_t, kRows> row_slot_{};
  std::array<bool, kRows> dirty_{};
  int scrolled_ = 0;
  bool damaged_ = false;
  int row_ = 1, col_ = 1;
  uint8_t fg_ = 7, bg_ = 0, border_ = 0;
  bool pending_wrap_ = false;
};

}  // namespace gnx
