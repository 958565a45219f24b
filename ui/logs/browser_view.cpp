/*
 * Moves a window of rows over the log's records together with a highlight inside it. While records
 * remain beyond an edge, single steps keep the highlight one row short of that edge and scroll
 * instead.
 */
#include "ui/logs/browser_view.h"

#include <algorithm>
#include <cmath>

namespace korval {

BrowserView BrowserView::Opening(int64_t count, int rows, int centreRow) {
  BrowserView view;
  view.count = count;
  view.rows = rows;
  // With fewer records than rows the top is -1, which Last turns into 0.
  view.top = count - rows < 0 ? -1 : count - rows;
  view.highlightRow = centreRow;
  return view;
}

void BrowserView::First() {
  if (top > 0 || highlightRow > 1) {
    top = 0;
    highlightRow = 1;
  }
}

void BrowserView::Previous() {
  if (highlightRow > 2 || (highlightRow == 2 && top == 0)) {
    --highlightRow;
  } else if (top > 0) {
    --top;  // the highlight stays on row 2 while earlier records exist
  }
}

void BrowserView::Next() {
  if (highlightRow < rows - 1) {
    ++highlightRow;
  } else if (highlightRow == rows - 1 && top + rows == count) {
    ++highlightRow;
  } else if (top + rows < count) {
    ++top;  // the highlight stays on row H - 1 while later records exist
  }
}

void BrowserView::Last() {
  // A log of 5 records on 23 rows gives -18 here, so the top is left alone and the highlight goes
  // to row 5 below.
  if (count - rows > top || (count - rows == top && highlightRow < rows)) {
    top = count - rows;
    highlightRow = rows;
  }
  // A log shorter than the screen keeps its top at 0.
  if (top < 0) top = 0;
  if (count < rows && highlightRow < count) highlightRow = static_cast<int>(count);
  ClampHighlight();
}

void BrowserView::PageUp() {
  if (top > 0) {
    top = top <= rows ? 0 : top - rows;
    if (highlightRow == rows) --highlightRow;
  } else if (highlightRow >= 2) {
    highlightRow = 1;
  }
}

void BrowserView::PageDown() {
  if (top + rows < count) {
    // A full page only if another full page follows; otherwise the window stops at the last one.
    // With 1000 records and 23 rows, 500 goes to 523 but 960 to 977.
    top = count - 2 * static_cast<int64_t>(rows) > top ? top + rows : count - rows;
    if (highlightRow == 1) ++highlightRow;
  }
  if (top + rows == count) highlightRow = rows;
  if (count < rows && highlightRow < count) highlightRow = static_cast<int>(count);
  ClampHighlight();
}

void BrowserView::JumpToTrackRow(int y) {
  // Here t counts records from 1.
  const int64_t t = std::llround((y - 1.5) * static_cast<double>(count) / (rows - 3));
  top = t - highlightRow;
  if (top < 0) {
    // Too near the start to keep the row: t = 8 with the highlight on row 12 gives top 0 and row
    // 8.
    top = 0;
    highlightRow = static_cast<int>(std::max<int64_t>(t, 1));
  }
  if (top > count - rows) {
    highlightRow += static_cast<int>(top - (count - rows));
    top = count - rows;
  }
  highlightRow = std::clamp(highlightRow, 1, rows);
}

void BrowserView::ClampHighlight() {
  if (count < rows + 1 && highlightRow > count) highlightRow = static_cast<int>(count);
}

int BrowserView::ThumbRow() const {
  // Also keeps the division below away from a count of 1.
  if (count <= rows) return 0;
  const double p = static_cast<double>(Highlighted()) * (rows - 2) / static_cast<double>(count - 1) + 1.5;
  return std::min(static_cast<int>(std::lround(p)), rows - 1);
}

}  // namespace korval
