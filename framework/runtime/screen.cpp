#include "framework/runtime/screen.h"

#include <algorithm>

namespace gnx {

ScreenModel::ScreenModel() {
  for (int r = 0; r < kRows; ++r) row_slot_[r] = static_cast<uint8_t>(r);
  clear();
}

void ScreenModel::set_cursor(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  pending_wrap_ = false;
}

void ScreenModel::set_colours(int fg, int bg, int border) {
  fg_ = static_cast<uint8_t>(fg & 31);  // 16 and up: blinking
  bg_ = static_cast<uint8_t>(bg & 7);
  border_ = static_cast<uint8_t>(border & 15);
}

void ScreenModel::clear() {
  for (auto& c : cells_) c = Cell{' ', fg_, bg_};
  dirty_.fill(true);
  scrolled_ = 0;  // every row is to be sent anyway
  damaged_ = true;
  row_ = 1;
  col_ = 1;
  pending_wrap_ = false;
}

void ScreenModel::scroll_up() {
  // Row 1's cells become the new blank row 24.
  std::rotate(row_slot_.begin(), row_slot_.begin() + 1, row_slot_.begin() + kScrollRows);
  Cell* last = &cell(kScrollRows, 1);
  std::fill(last, last + kCols, Cell{' ', fg_, bg_});
  std::rotate(dirty_.begin(), dirty_.begin() + 1, dirty_.begin() + kScrollRows);
  if (scrolled_ < kScrollRows) ++scrolled_;
  mark_dirty(kScrollRows);
}

void ScreenModel::new_line() {
  pending_wrap_ = false;
  col_ = 1;
  if (row_ >= kScrollRows) {
    scroll_up();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void ScreenModel::put(uint8_t ch) {
  // A character written into column 80 leaves the cursor there until the next
  // character, so that a full 80-column line does not scroll by itself.
  if (pending_wrap_) new_line();
  Cell& here = cell(row_, col_);
  Cell now{ch, fg_, bg_};
  if (!(here == now)) {
    here = now;
    mark_dirty(row_);
  }
  if (col_ == kCols) {
    pending_wrap_ = true;
  } else {
    ++col_;
  }
}

void ScreenModel::put_text(std::string_view text) {
  // put() for each byte, a row at a time.
  std::size_t i = 0;
  while (i < text.size()) {
    if (pending_wrap_) new_line();
    Cell* row = &cell(row_, 1);
    bool changed = false;
    while (i < text.size()) {
      const Cell now{static_cast<uint8_t>(text[i++]), fg_, bg_};
      Cell& here = row[col_ - 1];
      if (!(here == now)) {
        here = now;
        changed = true;
      }
      if (col_ == kCols) {
        pending_wrap_ = true;
        break;
      }
      ++col_;
    }
    if (changed) mark_dirty(row_);
  }
}

std::string ScreenModel::row_text(int row) const {
  std::string s(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) s[c - 1] = static_cast<char>(at(row, c).ch);
  return s;
}

}  // namespace gnx
