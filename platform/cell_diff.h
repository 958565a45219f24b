#pragma once
// What to send to the terminal for a new frame: the runs of cells that differ from the frame it
// shows. Pure, so that "only what changed is written" can be tested without a terminal.
#include <algorithm>
#include <cstddef>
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
// Works on any cell type that compares with ==.
template <class C>
RowScroll FindRowScroll(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns);

// Moves the rows of `shown` as the terminal does for the scroll; the rows it brings in are made
// to differ from those of `next` in every cell, so that the next diff writes them whole.
void ApplyRowScroll(std::vector<Cell>& shown, const std::vector<Cell>& next, const RowScroll& scroll, int columns);

// Runs of changed cells in row order, never crossing a row end. When `shown` has another size
// (nothing shown yet, or another number of rows) every row is one whole run.
template <class C>
std::vector<CellRun> ChangedRuns(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns);

// ---- templates

template <class C>
std::vector<CellRun> ChangedRuns(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns) {
  std::vector<CellRun> runs;
  const auto total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (rows <= 0 || columns <= 0 || next.size() < total) return runs;
  if (shown.size() != next.size()) {
    for (int r = 0; r < rows; ++r) runs.push_back({r, 0, columns});
    return runs;
  }
  for (int r = 0; r < rows; ++r) {
    const std::size_t base = static_cast<std::size_t>(r) * columns;
    int c = 0;
    while (c < columns) {
      if (shown[base + c] == next[base + c]) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < columns && !(shown[base + c] == next[base + c])) ++c;
      runs.push_back({r, first, c - first});
    }
  }
  return runs;
}

namespace cell_diff_detail {

// A row counts as the same when no more than this many of its cells differ.
inline constexpr int kNearCells = 3;
// A scroll is used only when it spares at least this many rows from being painted.
inline constexpr int kMinRowsSaved = 3;

template <class C>
int Differing(const C* a, const C* b, int columns, int limit) {
  int n = 0;
  for (int c = 0; c < columns && n <= limit; ++c) {
    if (!(a[c] == b[c])) ++n;
  }
  return n;
}

}  // namespace cell_diff_detail

template <class C>
RowScroll FindRowScroll(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns) {
  RowScroll best;
  const auto total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (rows <= 0 || columns <= 0 || shown.size() != total || next.size() != total) return best;
  using cell_diff_detail::kNearCells;
  const auto row = [columns](const std::vector<C>& cells, int r) { return cells.data() + static_cast<std::size_t>(r) * columns; };
  const auto near = [columns](const C* a, const C* b) {
    return cell_diff_detail::Differing(a, b, columns, kNearCells) <= kNearCells;
  };
  std::vector<bool> inPlace(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) inPlace[r] = near(row(shown, r), row(next, r));
  int bestSaved = cell_diff_detail::kMinRowsSaved - 1;
  for (int lines = 1; lines < rows; ++lines) {
    // Runs of rows r (of the next frame) that are row r + lines of the shown one.
    int start = -1;
    int saved = 0;
    for (int r = 0; r <= rows - lines; ++r) {
      const bool moved = r < rows - lines && near(row(next, r), row(shown, r + lines));
      if (moved) {
        if (start < 0) {
          start = r;
          saved = 0;
        }
        // A row that also stands unchanged in place (a blank one) is spared either way.
        if (!inPlace[r]) ++saved;
        continue;
      }
      if (start >= 0 && saved > bestSaved) {
        bestSaved = saved;
        best = RowScroll{start, r - 1 + lines, lines};
      }
      start = -1;
    }
  }
  return best;
}

}  // namespace korval
