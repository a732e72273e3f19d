// What a terminal needs to be sent so that it shows the screen model: the
// cells that differ from what it shows now, and a scroll where the model's
// rows 1-24 scrolled and moving them costs less than rewriting them.
#pragma once
#include <array>

#include "framework/runtime/screen.h"

namespace gnx {

// Receives the updates of one flush. Rows and columns are 1-based.
class CellSink {
 public:
  virtual ~CellSink() = default;
  // Whether the terminal can scroll a region of rows; where it cannot, the
  // rows that scrolled in the model are sent again instead.
  virtual bool can_scroll() const { return true; }
  // Rows top..bottom move up by `lines`; the rows coming in at the bottom are
  // blank in an unknown colour (the flush rewrites them).
  virtual void scroll_up(int top, int bottom, int lines) = 0;
  // `count` cells of `row` from column `col` on.
  virtual void put_cells(int row, int col, const Cell* cells, int count) = 0;
};

class ScreenDiff {
 public:
  static constexpr int kRows = ScreenModel::kRows;
  static constexpr int kCols = ScreenModel::kCols;

  // Sends `sink` what makes the terminal show `model`, given that it shows
  // what this object sent it so far, and clears the model's damage. Only rows
  // the model marks dirty are compared (all of them after invalidate()); only
  // runs of cells that differ are sent. Returns whether anything was sent.
  bool flush(ScreenModel& model, CellSink& sink);
  // What the terminal shows is unknown (it was cleared or resized): the next
  // flush sends every cell.
  void invalidate() { valid_ = false; }

  // What the terminal shows, as far as this object knows.
  const Cell& shown(int row, int col) const { return shown_[(row - 1) * kCols + (col - 1)]; }

 private:
  int row_cost(const ScreenModel& model, int row, int shown_row) const;
  bool send_row(const ScreenModel& model, int row, CellSink& sink);
  std::array<Cell, kRows * kCols> shown_{};
  bool valid_ = false;
};

}  // namespace gnx
