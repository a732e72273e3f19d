#include "framework/runtime/screen_diff.h"

#include <algorithm>

namespace gnx {

namespace {
// Stands for a cell whose content the terminal lost (a row scrolled in): no
// model cell equals it, so it is always sent.
constexpr Cell kUnknown{0, 0xff, 0xff};
// The costs in cells of what is not a cell: moving the terminal's cursor to
// the start of a run, and a scroll (both a few bytes on the wire).
constexpr int kRunCost = 6;
constexpr int kScrollCost = 8;
}  // namespace

int ScreenDiff::row_cost(const ScreenModel& model, int row, int shown_row) const {
  int n = 0;
  bool in_run = false;
  const Cell* old = &shown_[(shown_row - 1) * kCols];
  for (int c = 1; c <= kCols; ++c) {
    const bool differs = !(model.at(row, c) == old[c - 1]);
    if (differs) n += in_run ? 1 : 1 + kRunCost;
    in_run = differs;
  }
  return n;
}

bool ScreenDiff::send_row(const ScreenModel& model, int row, CellSink& sink) {
  Cell* old = &shown_[(row - 1) * kCols];
  Cell run[kCols];
  bool any = false;
  int c = 1;
  while (c <= kCols) {
    if (model.at(row, c) == old[c - 1]) {
      ++c;
      continue;
    }
    const int first = c;
    int n = 0;
    while (c <= kCols && !(model.at(row, c) == old[c - 1])) {
      old[c - 1] = run[n++] = model.at(row, c);
      ++c;
    }
    sink.put_cells(row, first, run, n);
    any = true;
  }
  return any;
}

bool ScreenDiff::flush(ScreenModel& model, CellSink& sink) {
  bool all_rows = !valid_;
  if (!valid_) {
    shown_.fill(kUnknown);
    valid_ = true;
  }
  bool any = false;
  const int n = model.scrolled();
  const int bottom = ScreenModel::kScrollRows;
  if (!all_rows && n > 0) {
    // The dirty flags moved with the rows. Scroll the terminal too when that
    // leaves less to send than rewriting the rows where they are (a program
    // may scroll and then draw the whole screen anew).
    int moved = kScrollCost, in_place = 0;
    for (int r = 1; r <= bottom; ++r) {
      in_place += row_cost(model, r, r);
      moved += r + n <= bottom ? (model.dirty(r) ? row_cost(model, r, r + n) : 0) : kCols + kRunCost;
    }
    if (moved < in_place && sink.can_scroll()) {
      sink.scroll_up(1, bottom, n);
      any = true;
      std::move(shown_.begin() + n * kCols, shown_.begin() + bottom * kCols, shown_.begin());
      std::fill(shown_.begin() + (bottom - n) * kCols, shown_.begin() + bottom * kCols, kUnknown);
    } else {
      // The flags speak of the scrolled rows: compare rows 1-24 in full.
      for (int r = 1; r <= bottom; ++r) any = send_row(model, r, sink) || any;
      if (model.dirty(ScreenModel::kRows)) any = send_row(model, ScreenModel::kRows, sink) || any;
      model.clear_damage();
      return any;
    }
  }
  for (int r = 1; r <= kRows; ++r)
    if (all_rows || model.dirty(r)) any = send_row(model, r, sink) || any;
  model.clear_damage();
  return any;
}

}  // namespace gnx
