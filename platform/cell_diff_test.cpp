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

// Every shift and every run of rows, searched in full: what the search must find however it
// spares itself work.
RowScroll EveryScroll(const std::vector<Cell>& shown, const std::vector<Cell>& next, int rows) {
  const auto near = [&](const std::vector<Cell>& a, int ra, const std::vector<Cell>& b, int rb) {
    int n = 0;
    for (int c = 0; c < kColumns; ++c) n += a[ra * kColumns + c] == b[rb * kColumns + c] ? 0 : 1;
    return n <= 3;
  };
  RowScroll best;
  int bestSaved = 2;
  for (int lines = 1; lines < rows; ++lines) {
    for (int top = 0; top + lines < rows; ++top) {
      int saved = 0;
      int r = top;
      for (; r < rows - lines && near(next, r, shown, r + lines); ++r) saved += near(shown, r, next, r) ? 0 : 1;
      if (r > top && (top == 0 || !near(next, top - 1, shown, top - 1 + lines)) && saved > bestSaved) {
        bestSaved = saved;
        best = RowScroll{top, r - 1 + lines, lines};
      }
    }
  }
  return best;
}

// Frames of rows drawn from lines that differ in a few cells, so that many shifts look
// nearly right and ties between them are common; some rows stay, some move by 1-3 lines.
TEST(RowScroll, TheSearchFindsTheScrollThatSavesMostFewerLinesFirstHigherFirst) {
  uint32_t state = 7;
  const auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const auto line = [](std::vector<Cell>& cells, int row, uint32_t kind) {
    for (int c = 0; c < kColumns; ++c) cells[row * kColumns + c] = Cell{static_cast<uint8_t>('a' + c % 7), 0x1E};
    for (int i = 0; i < 8; ++i) cells[row * kColumns + 5 + 10 * i].ch = static_cast<uint8_t>('0' + (kind >> i & 1));
  };
  int scrolls = 0;
  for (int round = 0; round < 3000; ++round) {
    const int rows = round % 3 == 0 ? 6 : 25;
    std::vector<Cell> shown(static_cast<std::size_t>(rows) * kColumns);
    for (int r = 0; r < rows; ++r) line(shown, r, next(256));
    std::vector<Cell> frame = shown;
    const int lines = 1 + static_cast<int>(next(3));
    const int top = static_cast<int>(next(static_cast<uint32_t>(rows - lines)));
    const int bottom = top + lines + static_cast<int>(next(static_cast<uint32_t>(rows - top - lines)));
    for (int r = top; r <= bottom - lines; ++r) {
      std::copy_n(shown.begin() + (r + lines) * kColumns, kColumns, frame.begin() + r * kColumns);
    }
    for (int r = bottom - lines + 1; r <= bottom; ++r) line(frame, r, next(256));
    for (uint32_t i = next(8); i > 0; --i) frame[next(static_cast<uint32_t>(rows * kColumns))].ch = 'x';
    const RowScroll want = EveryScroll(shown, frame, rows);
    ASSERT_EQ(FindRowScroll(shown, frame, rows, kColumns), want) << "round " << round;
    scrolls += want.lines > 0 ? 1 : 0;
  }
  EXPECT_GT(scrolls, 1000) << scrolls;  // the cases are mostly scrolls, not only frames without one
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
