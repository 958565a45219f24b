/*
 * Repeats a terminal scroll on the stored frame, so that the next diff starts from what the screen
 * shows.
 */
#include "platform/cell_diff.h"

#include <algorithm>
#include <cstddef>

namespace korval {

void ApplyRowScroll(std::vector<Cell>& shown, const std::vector<Cell>& next, const RowScroll& scroll, int columns) {
  if (scroll.lines <= 0) return;
  const auto at = [columns](int r) { return static_cast<std::ptrdiff_t>(r) * columns; };
  // The target starts before the source, so a forward copy handles the overlap.
  std::copy(shown.begin() + at(scroll.top + scroll.lines), shown.begin() + at(scroll.bottom + 1), shown.begin() + at(scroll.top));
  for (std::ptrdiff_t i = at(scroll.bottom + 1 - scroll.lines); i < at(scroll.bottom + 1); ++i) {
    const auto index = static_cast<std::size_t>(i);
    // Flipping one bit of ch makes the cell differ from next whatever it holds.
    shown[index] = Cell{static_cast<uint8_t>(next[index].ch ^ 1), next[index].attr};
  }
}

}  // namespace korval
