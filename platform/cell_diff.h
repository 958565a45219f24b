#pragma once
// What to send to the terminal for a new frame: the runs of cells that differ from the frame it
// shows. Pure, so that "only what changed is written" can be tested without a terminal.
#include <vector>

#include "platform/console.h"

namespace korval {

struct CellRun {
  int row;
  int column;  // first changed cell, counted from 0
  int count;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

// A block of rows that moved up on the screen: rows top ... bottom scroll up by `lines`, so that
// row r of the next frame is row r + lines of the shown one (the last `lines` rows of the block
// are new). None when lines is 0.
struct RowScroll {
  int top = 0;
  int bottom = 0;
  int lines = 0;
  friend bool operator==(const RowScroll&, const RowScroll&) = default;
};

// The scroll that turns most rows of `shown` into rows of `next`: rows are taken as moved when
// at most a few of their cells differ (a scroll bar beside the text), and the scroll must save
// at least a few whole rows over painting them where they stand. The DX window taking a spot is
// the case: one line scrolled, the new line written, not the window's rows painted again.
RowScroll FindRowScroll(const std::vector<Cell>& shown, const std::vector<Cell>& next, int rows, int columns);

// Moves the rows of `shown` as the terminal does for the scroll; the rows it brings in are made
// to differ from those of `next` in every cell, so that the next diff writes them whole.
void ApplyRowScroll(std::vector<Cell>& shown, const std::vector<Cell>& next, const RowScroll& scroll, int columns);

// Runs of changed cells in row order, never crossing a row end. When `shown` has another size
// (nothing shown yet, or another number of rows) every row is one whole run.
std::vector<CellRun> ChangedRuns(const std::vector<Cell>& shown, const std::vector<Cell>& next, int rows,
                                 int columns);

}  // namespace korval
