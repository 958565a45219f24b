#pragma once
// What to send to the terminal for a new frame: the runs of cells that differ from the frame it
// shows. Pure, so that "only what changed is written" can be tested without a terminal.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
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
// Works on any cell type that compares with ==. `mayDiffer`, when given, has a byte for each row:
// 0 where the caller knows the row of `shown` to equal that of `next`, which is then not compared.
// `movedUp`, when given, likewise: 1 where the caller knows row r of `next` to equal row r + 1 of
// `shown` (a window that took a line).
template <class C>
RowScroll FindRowScroll(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns,
                        const uint8_t* mayDiffer = nullptr, const uint8_t* movedUp = nullptr);

// Moves the rows of `shown` as the terminal does for the scroll; the rows it brings in are made
// to differ from those of `next` in every cell, so that the next diff writes them whole.
void ApplyRowScroll(std::vector<Cell>& shown, const std::vector<Cell>& next, const RowScroll& scroll, int columns);

// Runs of changed cells in row order, never crossing a row end. When `shown` has another size
// (nothing shown yet, or another number of rows) every row is one whole run.
template <class C>
std::vector<CellRun> ChangedRuns(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns);
// The same into `runs` (emptied first), whose room a caller painting frame after frame keeps;
// `mayDiffer` as for FindRowScroll.
template <class C>
void ChangedRuns(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns,
                 std::vector<CellRun>& runs, const uint8_t* mayDiffer = nullptr);

// Whether `n` cells are the same: as bytes where equal cells are equal bytes, which a frame's
// many unchanged rows make the common question.
template <class C>
bool SameCells(const C* a, const C* b, int n) {
  if constexpr (std::has_unique_object_representations_v<C>) {
    return std::memcmp(a, b, sizeof(C) * static_cast<std::size_t>(n)) == 0;
  } else {
    return std::equal(a, a + n, b);
  }
}

// ---- templates

template <class C>
std::vector<CellRun> ChangedRuns(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns) {
  std::vector<CellRun> runs;
  ChangedRuns(shown, next, rows, columns, runs);
  return runs;
}

template <class C>
void ChangedRuns(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns,
                 std::vector<CellRun>& runs, const uint8_t* mayDiffer) {
  runs.clear();
  const auto total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (rows <= 0 || columns <= 0 || next.size() < total) return;
  if (shown.size() != next.size()) {
    for (int r = 0; r < rows; ++r) runs.push_back({r, 0, columns});
    return;
  }
  for (int r = 0; r < rows; ++r) {
    if (mayDiffer != nullptr && mayDiffer[r] == 0) continue;
    const std::size_t base = static_cast<std::size_t>(r) * columns;
    if (SameCells(shown.data() + base, next.data() + base, columns)) continue;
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
}

namespace cell_diff_detail {

// A row counts as the same when no more than this many of its cells differ.
inline constexpr int kNearCells = 3;
// A scroll is used only when it spares at least this many rows from being painted.
inline constexpr int kMinRowsSaved = 3;

// The cells that differ, counted until more than `limit` do. Stretches of cells are compared
// whole first: rows that moved are mostly equal to the rows they were.
template <class C>
int Differing(const C* a, const C* b, int columns, int limit) {
  constexpr int kStretch = 16;
  // Most rows asked about are the same whole: one comparison, not one a stretch.
  if (SameCells(a, b, columns)) return 0;
  int n = 0;
  for (int c = 0; c < columns && n <= limit; c += kStretch) {
    const int end = std::min(columns, c + kStretch);
    if (SameCells(a + c, b + c, end - c)) continue;
    for (int i = c; i < end; ++i) {
      if (!(a[i] == b[i])) ++n;
    }
  }
  return n;
}

}  // namespace cell_diff_detail

template <class C>
RowScroll FindRowScroll(const std::vector<C>& shown, const std::vector<C>& next, int rows, int columns,
                        const uint8_t* mayDiffer, const uint8_t* movedUp) {
  RowScroll best;
  const auto total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (rows <= 0 || columns <= 0 || shown.size() != total || next.size() != total) return best;
  using cell_diff_detail::kNearCells;
  const auto row = [columns](const std::vector<C>& cells, int r) { return cells.data() + static_cast<std::size_t>(r) * columns; };
  const auto near = [columns](const C* a, const C* b) {
    return cell_diff_detail::Differing(a, b, columns, kNearCells) <= kNearCells;
  };
  // moving[r]: the rows from r on that do not stand unchanged in place (a blank one does), the
  // only rows a scroll can spare. They bound what a scroll can still save, so that a frame
  // with few changed rows, or one whose best scroll is found early, compares few rows.
  std::array<int, 128> kept;  // each entry used is written first
  std::vector<int> more;
  int* moving = kept.data();
  if (static_cast<std::size_t>(rows) >= kept.size()) {
    more.resize(static_cast<std::size_t>(rows) + 1);
    moving = more.data();
  }
  moving[rows] = 0;
  for (int r = rows - 1; r >= 0; --r) {
    const bool stands = (mayDiffer != nullptr && mayDiffer[r] == 0) || near(row(shown, r), row(next, r));
    moving[r] = moving[r + 1] + (stands ? 0 : 1);
  }
  // A scroll of more lines wins only by saving more rows: ties go to the fewer lines, then to
  // the block higher up.
  int bestSaved = cell_diff_detail::kMinRowsSaved - 1;
  for (int lines = 1; lines < rows; ++lines) {
    // Runs of rows r (of the next frame) that are row r + lines of the shown one.
    const int last = rows - lines;
    int start = -1;
    int saved = 0;
    for (int r = 0; r <= last; ++r) {
      // Neither the run under way nor any later one can save more than the rows left.
      if ((start >= 0 ? saved : 0) + moving[r] - moving[last] <= bestSaved) break;
      const bool moved = r < last && ((lines == 1 && movedUp != nullptr && movedUp[r] != 0) ||
                                      near(row(next, r), row(shown, r + lines)));
      if (moved) {
        if (start < 0) {
          start = r;
          saved = 0;
        }
        // A row that also stands unchanged in place (a blank one) is spared either way.
        if (moving[r] != moving[r + 1]) ++saved;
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
