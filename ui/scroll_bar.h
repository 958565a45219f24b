#pragma once
// The scroll bar in column 80 beside the main area, shared by the monitor and DX windows, the log
// browser and the DXCC list, and the mouse handling on it (arrow clicks, auto-repeat, jumps on
// the track, thumb drags).
#include <cstdint>
#include <functional>

#include "platform/console.h"
#include "ui/display.h"

namespace korval {

// Which window's proportions the thumb follows.
enum class ThumbScale : uint8_t { Monitor, Dx };

// Scroll kinds of both windows.
enum ScrollKind : int {
  kScrollRepaint = 0,
  kScrollLineUp = 1,
  kScrollLineDown = 2,
  kScrollPageUp = 3,
  kScrollPageDown = 4,
  kScrollFirst = 5,
  kScrollEnd = 6,
};

class ScrollBar {
 public:
  // A row no thumb ever takes: the first DrawScrollBar always paints.
  static constexpr int kNoThumbPainted = 99;

  explicit ScrollBar(Display& display) : display_(display) {}

  int ThumbRow() const { return thumbRow_; }
  void SetThumbRow(int row) { thumbRow_ = row; }
  // The thumb row last painted (0 = a bar without thumb).
  int LastThumbRow() const { return lastThumbRow_; }

  // Thumb row for a window whose first shown line is `top` of `count` lines.
  void ComputeThumb(int64_t top, int count, ThumbScale scale);
  // Paints column 80 with the thumb on row `thumbRow` (screen rows from 0; 0 = no thumb), unless
  // that is what the column already shows.
  void DrawScrollBar(int thumbRow);
  // Someone else painted over column 80: the next DrawScrollBar paints again.
  void Invalidate() { lastThumbRow_ = kNoThumbPainted; }

 private:
  Display& display_;
  int thumbRow_ = 0;
  int lastThumbRow_ = kNoThumbPainted;
};

// The parts of column 80 by screen row (from 0), h being MainBottom: the up arrow on row 1, the
// track from row 2 to row h - 1 with its two end rows, the down arrow on row h.
enum class BarPart : uint8_t { Outside, UpArrow, TrackFirst, Track, TrackLast, DownArrow };
BarPart ScrollBarPart(int row, int h);
inline bool OnTrack(BarPart part) {
  return part == BarPart::TrackFirst || part == BarPart::Track || part == BarPart::TrackLast;
}
// Where a dragged thumb lands for the pointer on `row`: above the track's second row it is held at
// the first, from the second-last row down (the arrow and the line below included) at the last.
BarPart ThumbDragPart(int row, int h);

// Follows the thumb while the left button holds it: every move of the pointer until the button
// is let go calls `moveTo` with the pointer's row. Keys typed meanwhile wait for the loop that
// reads keys; a pending shutdown ends the drag.
void FollowThumbDrag(Display& display, const std::function<void(int row)>& moveTo);

// What the scroll bar's mouse handling needs of the window on show.
class ScrolledWindow {
 public:
  virtual ~ScrolledWindow() = default;
  virtual int Top() const = 0;
  virtual void SetTop(int top) = 0;
  virtual int Count() const = 0;
  virtual int LiveTop() const = 0;
  virtual int RowsShown() const = 0;
  virtual void Scroll(int kind) = 0;
  virtual void BeginScrollBack() = 0;
};

// A left press or auto-repeat in column 80: arrows, track jumps and thumb drags (a drag reads the
// following events until the button is released). Returns false for events it does not take.
bool ScrollBarMouse(Display& display, ScrollBar& bar, ScrolledWindow& window, const MouseEvent& mouse);

}  // namespace korval
