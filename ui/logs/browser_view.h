#pragma once
// Which records the log browser shows and which one is highlighted, and the rules by which keys,
// clicks and the scroll bar move them. No drawing: the browser screen paints what this says.
#include <cstdint>

namespace korval {

struct BrowserView {
  int64_t count = 0;      // whole records in the log
  int rows = 23;          // H: record rows on screen
  int64_t top = 0;        // 0-based record in row 1; -1 until the first cache load
  int highlightRow = 1;   // 1 ... rows

  // The view a log opens with: its last page, the highlight on the centre row.
  static BrowserView Opening(int64_t count, int rows, int centreRow);

  int64_t Highlighted() const { return top + highlightRow - 1; }
  bool FirstHighlightedAtTop() const { return top == 0 && highlightRow == 1; }
  bool LastHighlightedAtBottom() const { return top == count - rows && highlightRow == rows; }

  // The six movements; a key that must not act at an end of the log is refused by the caller.
  void First();
  void Previous();
  void Next();
  void Last();
  void PageUp();
  void PageDown();
  // Scroll bar: the record proportional to track row y (2 < y <= rows - 2) highlighted.
  void JumpToTrackRow(int y);
  // A short log keeps the highlight on its last record.
  void ClampHighlight();

  // Thumb on the scroll bar (screen row from 0), 0 for a log that fits on the screen.
  int ThumbRow() const;
  // Record numbers shown on the status line: first and last on screen, counted from 1.
  int64_t FirstShown() const { return top + 1; }
  int64_t LastShown() const { return top + rows < count ? top + rows : count; }
};

}  // namespace korval
