#include "platform/cell_diff.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace korval
