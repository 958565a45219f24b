#include "platform/cell_diff.h"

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

}  // namespace korval
