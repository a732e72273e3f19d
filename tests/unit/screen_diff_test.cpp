// The terminal update computed without a terminal: a recording sink replays
// the scrolls and cell runs on a copy of what the terminal would show.
#include "framework/runtime/screen_diff.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace gnx {
namespace {

constexpr int kRows = ScreenModel::kRows, kCols = ScreenModel::kCols;

struct Recorder : CellSink {
  struct Run {
    int row, col;
    std::vector<Cell> cells;
  };
  std::vector<Run> runs;
  std::vector<std::array<int, 3>> scrolls;  // top, bottom, lines
  // The terminal as the updates leave it; {0, 0xee, 0xee} where nothing was drawn.
  std::array<Cell, kRows * kCols> term;
  long cells_sent = 0, cells_sent_unchanged = 0;

  Recorder() { term.fill(Cell{0, 0xee, 0xee}); }
  Cell& at(int r, int c) { return term[(r - 1) * kCols + (c - 1)]; }

  void scroll_up(int top, int bottom, int lines) override {
    scrolls.push_back({top, bottom, lines});
    for (int r = top; r <= bottom; ++r)
      for (int c = 1; c <= kCols; ++c) at(r, c) = r + lines <= bottom ? at(r + lines, c) : Cell{' ', 0xee, 0xee};
  }
  void put_cells(int row, int col, const Cell* cells, int count) override {
    ASSERT_GE(count, 1);
    ASSERT_LE(col + count - 1, kCols);
    runs.push_back({row, col, std::vector<Cell>(cells, cells + count)});
    for (int i = 0; i < count; ++i) {
      ++cells_sent;
      if (at(row, col + i) == cells[i]) ++cells_sent_unchanged;
      at(row, col + i) = cells[i];
    }
  }
  void forget() {
    runs.clear();
    scrolls.clear();
    cells_sent = cells_sent_unchanged = 0;
  }
  // The first difference from the model, "" when the terminal shows it.
  std::string differs(const ScreenModel& m) {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c)
        if (!(at(r, c) == m.at(r, c))) return "row " + std::to_string(r) + " col " + std::to_string(c);
    return "";
  }
};

void put_at(ScreenModel& m, int row, int col, const std::string& text) {
  m.set_cursor(row, col);
  m.put_text(text);
}

struct DiffTest : ::testing::Test {
  ScreenModel model;
  ScreenDiff diff;
  Recorder term;
  void SetUp() override {
    model.set_colours(14, 1, 0);
    model.clear();
    put_at(model, 1, 1, "Title");
    put_at(model, 25, 1, "status line");
    ASSERT_TRUE(diff.flush(model, term));
    term.forget();
  }
};

TEST_F(DiffTest, FirstFlushSendsEveryCellThenNothingUntilAChange) {
  Recorder fresh;
  ScreenDiff first;
  EXPECT_TRUE(first.flush(model, fresh));
  EXPECT_EQ(fresh.cells_sent, kRows * kCols);
  EXPECT_EQ(fresh.differs(model), "");

  EXPECT_FALSE(diff.flush(model, term));
  put_at(model, 3, 5, "abc");
  put_at(model, 3, 5, "   ");  // changed and changed back
  EXPECT_FALSE(diff.flush(model, term));
  EXPECT_TRUE(term.runs.empty());
  EXPECT_FALSE(model.damaged());
}

TEST_F(DiffTest, OnlyTheCellsThatDifferAreSent) {
  struct Case {
    std::vector<std::pair<int, std::string>> writes;  // at row 10: column, text
    std::vector<std::pair<int, int>> runs;            // column, count
  } cases[] = {
      {{{5, "x"}}, {{5, 1}}},
      {{{1, "abc"}, {78, "xyz"}}, {{1, 3}, {78, 3}}},
      {{{10, "a b"}}, {{10, 1}, {12, 1}}},  // the blank in between is unchanged
      {{{80, "Z"}}, {{80, 1}}},
  };
  for (const auto& c : cases) {
    model.set_colours(14, 1, 0);
    put_at(model, 10, 1, std::string(kCols, ' '));
    diff.flush(model, term);
    term.forget();
    for (const auto& [col, text] : c.writes) put_at(model, 10, col, text);
    EXPECT_TRUE(diff.flush(model, term));
    ASSERT_EQ(term.runs.size(), c.runs.size()) << c.writes[0].second;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(term.runs[i].row, 10);
      EXPECT_EQ(term.runs[i].col, c.runs[i].first);
      EXPECT_EQ(static_cast<int>(term.runs[i].cells.size()), c.runs[i].second);
    }
    EXPECT_EQ(term.differs(model), "");
  }
  // A colour change alone is a change.
  term.forget();
  model.set_colours(15, 4, 0);
  put_at(model, 1, 1, "T");
  diff.flush(model, term);
  ASSERT_EQ(term.runs.size(), 1u);
  EXPECT_EQ(term.runs.back().cells[0], (Cell{'T', 15, 4}));
}

TEST_F(DiffTest, ProgressLinesScrollTheTerminal) {
  // A job writes a line per record at the bottom of rows 1-24.
  auto line = [](int i) { return std::to_string(i) + " " + std::string(10 + i * 7 % 50, char('a' + i % 26)); };
  model.set_cursor(24, 1);
  int i = 0;
  for (; i < 30; ++i) {
    model.put_text(line(i));
    model.new_line();
  }
  diff.flush(model, term);
  term.forget();
  for (int n : {1, 3, 8}) {
    for (int k = 0; k < n; ++k, ++i) {
      model.put_text(line(i));
      model.new_line();
    }
    EXPECT_TRUE(diff.flush(model, term));
    ASSERT_EQ(term.scrolls.size(), 1u) << n;
    EXPECT_EQ(term.scrolls[0], (std::array<int, 3>{1, 24, n}));
    for (const auto& run : term.runs) {
      EXPECT_GE(run.row, 24 - n) << n;  // the cursor's row and those that came in
      EXPECT_LE(run.row, 24) << n;      // row 25 stays
    }
    EXPECT_EQ(term.differs(model), "") << n;
    term.forget();
  }
  // 24 lines and more: nothing is left to move.
  for (int k = 0; k < 40; ++k) {
    model.put_text("Line " + std::to_string(k));
    model.new_line();
  }
  diff.flush(model, term);
  EXPECT_TRUE(term.scrolls.empty());
  EXPECT_EQ(term.differs(model), "");
}

TEST_F(DiffTest, NoScrollWhenTheScreenIsDrawnAnewAfterIt) {
  for (int r = 1; r <= 24; ++r) put_at(model, r, 1, "same text on every row");
  diff.flush(model, term);
  term.forget();
  model.set_cursor(24, 1);
  model.new_line();  // scrolls, then the rows are written as they were
  for (int r = 1; r <= 24; ++r) put_at(model, r, 1, "same text on every row");
  diff.flush(model, term);
  EXPECT_TRUE(term.scrolls.empty());
  EXPECT_EQ(term.cells_sent, 0);
  EXPECT_EQ(term.differs(model), "");

  // A clear after a scroll: the rows are sent where they are.
  model.new_line();
  model.clear();
  put_at(model, 2, 2, "new screen");
  diff.flush(model, term);
  EXPECT_TRUE(term.scrolls.empty());
  EXPECT_EQ(term.differs(model), "");
}

TEST_F(DiffTest, RandomChangesReplayToTheModelSendingOnlyChanges) {
  std::mt19937 rng(17);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string words[] = {"a", "record 12345", std::string(80, '-'), "DONE", "  ", "\xc9\xcd\xbb"};
  for (int step = 0; step < 3000; ++step) {
    switch (pick(0, 9)) {
      case 0:
        model.set_colours(pick(0, 31), pick(0, 7), 0);
        break;
      case 1:
      case 2:
        model.new_line();
        break;
      case 3:
        if (pick(0, 30) == 0) model.clear();
        break;
      case 4:
        model.set_cursor(pick(1, kRows), pick(1, kCols));
        break;
      default:
        model.put_text(words[pick(0, 5)]);
        break;
    }
    if (pick(0, 6) == 0) {
      diff.flush(model, term);
      ASSERT_EQ(term.differs(model), "") << "step " << step;
      ASSERT_EQ(term.cells_sent_unchanged, 0) << "step " << step;
      ASSERT_FALSE(model.damaged());
      term.forget();
    }
  }
}

TEST_F(DiffTest, InvalidateSendsEverythingAgain) {
  diff.invalidate();
  EXPECT_TRUE(diff.flush(model, term));
  EXPECT_EQ(term.cells_sent, kRows * kCols);
  EXPECT_TRUE(term.scrolls.empty());
}

}  // namespace
}  // namespace gnx
