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

// Runs of changed cells in row order, never crossing a row end. When `shown` has another size
// (nothing shown yet, or another number of rows) every row is one whole run.
std::vector<CellRun> ChangedRuns(const std::vector<Cell>& shown, const std::vector<Cell>& next, int rows,
                                 int columns);

}  // namespace korval
