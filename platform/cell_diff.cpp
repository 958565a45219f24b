#include "platform/cell_diff.h"

#include <algorithm>
#include <cstddef>

namespace korval {

std::vector<CellRun> ChangedRuns(const std::vector<Cell>& shown, const std::vector<Cell>& next, int rows,
                                 int columns) {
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

namespace {

// A row counts as the same when no more than this many of its cells differ.
constexpr int kNearCells = 3;
// A scroll is used only when it spares at least this many rows from being painted.
constexpr int kMinRowsSaved = 3;

int Differing(const Cell* a, const Cell* b, int columns, int limit) {
  int n = 0;
  for (int c = 0; c < columns && n <= limit; ++c) {
    if (!(a[c] == b[c])) ++n;
  }
  return n;
}

}  // namespace

RowScroll FindRowScroll(const std::vector<Cell>& shown, const std::vector<Cell>& next, int rows, int columns) {
  RowScroll best;
  const auto total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  if (rows <= 0 || columns <= 0 || shown.size() != total || next.size() != total) return best;
  const auto row = [columns](const std::vector<Cell>& cells, int r) { return cells.data() + static_cast<std::size_t>(r) * columns; };
  std::vector<bool> inPlace(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) inPlace[r] = Differing(row(shown, r), row(next, r), columns, kNearCells) <= kNearCells;
  int bestSaved = kMinRowsSaved - 1;
  for (int lines = 1; lines < rows; ++lines) {
    // Runs of rows r (of the next frame) that are row r + lines of the shown one.
    int start = -1;
    int saved = 0;
    for (int r = 0; r <= rows - lines; ++r) {
      const bool moved = r < rows - lines && Differing(row(next, r), row(shown, r + lines), columns, kNearCells) <= kNearCells;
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

void ApplyRowScroll(std::vector<Cell>& shown, const std::vector<Cell>& next, const RowScroll& scroll, int columns) {
  if (scroll.lines <= 0) return;
  const auto at = [columns](int r) { return static_cast<std::ptrdiff_t>(r) * columns; };
  std::copy(shown.begin() + at(scroll.top + scroll.lines), shown.begin() + at(scroll.bottom + 1), shown.begin() + at(scroll.top));
  for (std::ptrdiff_t i = at(scroll.bottom + 1 - scroll.lines); i < at(scroll.bottom + 1); ++i) {
    const auto index = static_cast<std::size_t>(i);
    shown[index] = Cell{static_cast<uint8_t>(next[index].ch ^ 1), next[index].attr};
  }
}

}  // namespace korval
