#include "platform/cell_diff.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korval {
namespace {

constexpr int kRows = 3;
constexpr int kColumns = 80;

struct Frames {
  std::vector<Cell> shown = std::vector<Cell>(kRows * kColumns);
  std::vector<Cell> next = shown;
  Cell& At(int row, int column) { return next[row * kColumns + column]; }
  std::vector<CellRun> Runs() const { return ChangedRuns(shown, next, kRows, kColumns); }
};

TEST(ChangedRuns, NothingChangedNothingSent) {
  Frames f;
  EXPECT_TRUE(f.Runs().empty());
}

TEST(ChangedRuns, OnlyTheChangedCellsInRuns) {
  Frames f;
  f.At(0, 5).ch = 'x';
  f.At(0, 6).attr = 0x1E;  // an attribute alone is a change too
  f.At(0, 7).ch = 'y';
  f.At(0, 9).ch = 'z';
  f.At(0, 79).ch = 'e';
  f.At(1, 0).ch = 's';  // next row: a run of its own, never one across the row end
  f.At(2, 40) = Cell{' ', 0x07};  // written with what was there: no change
  EXPECT_EQ(f.Runs(), (std::vector<CellRun>{{0, 5, 3}, {0, 9, 1}, {0, 79, 1}, {1, 0, 1}}));
}

TEST(ChangedRuns, UnknownTerminalContentsMeanEveryRow) {
  Frames f;
  f.shown.clear();
  EXPECT_EQ(f.Runs(), (std::vector<CellRun>{{0, 0, 80}, {1, 0, 80}, {2, 0, 80}}));
}

// ---- rows that scrolled ----

// A window of text rows with a scroll bar in its last column, as the DX window has.
struct Window {
  static constexpr int kRows = 25, kTop = 1, kBottom = 23;
  std::vector<Cell> cells = std::vector<Cell>(kRows * kColumns);
  void Line(int row, int n) {
    for (int c = 0; c < kColumns - 1; ++c) cells[row * kColumns + c] = Cell{static_cast<uint8_t>('A' + (n + c) % 26), 0x1E};
  }
  void Bar(int thumb) {
    for (int r = kTop; r <= kBottom; ++r) {
      const uint8_t glyph = r == kTop ? 0x1E : r == kBottom ? 0x1F : r == thumb ? 0xFE : 0xB1;
      cells[r * kColumns + kColumns - 1] = Cell{glyph, 0x07};
    }
  }
  // Lines first ... first + rows of text, the newest at the bottom.
  static Window From(int first) {
    Window w;
    for (int r = kTop; r <= kBottom; ++r) w.Line(r, first + r);
    w.Bar(kBottom - 1);
    for (int c = 0; c < kColumns; ++c) w.cells[24 * kColumns + c] = Cell{'s', 0x70};  // status line
    return w;
  }
};

TEST(RowScroll, AWindowThatTookLinesIsAScrollOfItsRowsAndTheNewLinesAreAllThatIsWritten) {
  for (const int lines : {1, 2, 7}) {
    std::vector<Cell> shown = Window::From(0).cells;
    const std::vector<Cell> next = Window::From(lines).cells;
    const RowScroll scroll = FindRowScroll(shown, next, Window::kRows, kColumns);
    EXPECT_EQ(scroll, (RowScroll{Window::kTop, Window::kBottom, lines})) << lines;
    ApplyRowScroll(shown, next, scroll, kColumns);
    std::vector<CellRun> expected;
    // The bar's cells that moved with the text: its top, and its thumb and bottom arrow.
    expected.push_back({Window::kTop, kColumns - 1, 1});
    for (int r = Window::kBottom - lines - 1; r <= Window::kBottom - lines; ++r) expected.push_back({r, kColumns - 1, 1});
    for (int r = Window::kBottom - lines + 1; r <= Window::kBottom; ++r) expected.push_back({r, 0, kColumns});
    std::sort(expected.begin(), expected.end(), [](const CellRun& a, const CellRun& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(ChangedRuns(shown, next, Window::kRows, kColumns), expected) << lines;
    // Whatever the scroll, the diff after it gives the next frame.
    for (const CellRun& run : ChangedRuns(shown, next, Window::kRows, kColumns)) {
      for (int c = run.column; c < run.column + run.count; ++c) shown[run.row * kColumns + c] = next[run.row * kColumns + c];
    }
    EXPECT_EQ(shown, next);
  }
}

TEST(RowScroll, NoScrollWhereRowsStayOrTooFewMoved) {
  const Window w = Window::From(0);
  EXPECT_EQ(FindRowScroll(w.cells, w.cells, Window::kRows, kColumns), RowScroll{}) << "unchanged";
  Window changed = w;
  changed.Line(5, 100);
  changed.cells[24 * kColumns + 3].ch = 'x';
  EXPECT_EQ(FindRowScroll(w.cells, changed.cells, Window::kRows, kColumns), RowScroll{}) << "changed in place";
  // Two rows moved up, the rest new: painting them costs no more than the scroll.
  Window few = w;
  for (int r = Window::kTop; r <= Window::kBottom; ++r) few.Line(r, 200 + r);
  few.Line(3, 4);
  few.Line(4, 5);
  EXPECT_EQ(FindRowScroll(w.cells, few.cells, Window::kRows, kColumns), RowScroll{});
  // A blank screen that stays blank is no scroll either.
  const std::vector<Cell> blank(Window::kRows * kColumns);
  EXPECT_EQ(FindRowScroll(blank, blank, Window::kRows, kColumns), RowScroll{});
  EXPECT_EQ(FindRowScroll({}, w.cells, Window::kRows, kColumns), RowScroll{}) << "nothing shown yet";
}

// A row brought in by the scroll is written whole even where it equals what scrolled away.
TEST(RowScroll, TheRowsBroughtInAreWrittenWhole) {
  std::vector<Cell> shown(kRows * kColumns);
  const std::vector<Cell> next = shown;
  ApplyRowScroll(shown, next, RowScroll{0, 2, 1}, kColumns);
  EXPECT_EQ(ChangedRuns(shown, next, kRows, kColumns), (std::vector<CellRun>{{2, 0, 80}}));
}

}  // namespace
}  // namespace korval
