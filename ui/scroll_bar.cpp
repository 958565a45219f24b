/*
 * Converts between the first line shown and the thumb's row on the bar, draws the bar in the last
 * screen column, and turns mouse presses there into scrolling. ScrollBarMouse sorts a press by
 * row: on the thumb it hands control to FollowThumbDrag, which calls DragTo for each move until
 * the button is released; elsewhere it scrolls once. Rows count from 0 and h is the main area's
 * bottom row, which holds the down arrow.
 */
#include "ui/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korval {

namespace {

constexpr uint8_t kUpArrow = 0x1E;
constexpr uint8_t kDownArrow = 0x1F;
constexpr uint8_t kTrack = 0xB1;
constexpr uint8_t kThumb = 0xFE;
constexpr int kBarCell = kScreenColumns - 1;  // column 80, counted from 0
constexpr int kUpArrowRow = 1;
constexpr int kFirstTrackRow = 2;

// First line shown for a thumb put on track row y (2 < y < H - 1).
int TopForTrackRow(int y, int count, int h) {
  const double top = static_cast<double>(y - kFirstTrackRow) * (count - h) / (h - 3) + 1;
  return std::min(static_cast<int>(std::lround(top)), count - h + 1);
}

void TrackTo(Display& display, ScrollBar& bar, ScrolledWindow& window, int y) {
  const int h = display.MainBottom();
  window.BeginScrollBack();
  // Stores the pointer's own row; a row computed back from the rounded top line could differ from
  // it.
  bar.SetThumbRow(y);
  window.SetTop(TopForTrackRow(y, window.Count(), h));
  window.Scroll(kScrollRepaint);
  display.HideTextCursor();
  // The thumb follows the pointer; a repaint alone leaves the bar as it was.
  bar.DrawScrollBar(y);
}

void DragTo(Display& display, ScrollBar& bar, ScrolledWindow& window, int y) {
  const int h = display.MainBottom();
  switch (ThumbDragPart(y, h)) {
    case BarPart::TrackFirst:
      // Held at the first line like a click on the top of the track, so new lines do not pull the
      // view away from it.
      window.BeginScrollBack();
      bar.SetThumbRow(kFirstTrackRow);
      window.Scroll(kScrollFirst);
      break;
    case BarPart::Track:
      TrackTo(display, bar, window, y);
      break;
    case BarPart::TrackLast:
      bar.SetThumbRow(h - 1);
      window.Scroll(kScrollEnd);
      break;
    // Reached when the pointer is more than one row below the bar; the view then stays where the
    // last move left it.
    default:
      break;
  }
}

}  // namespace

void ScrollBar::ComputeThumb(int64_t top, int count, ThumbScale scale) {
  const int h = display_.MainBottom();
  if (scale == ThumbScale::Monitor && top == count - (h - 2)) {
    thumbRow_ = h - 1;
    return;
  }
  double p = 0;
  if (scale == ThumbScale::Dx) {
    p = count == h ? h - 1 : static_cast<double>(top - 1) * (h - 3) / (count - h) + 2;
  } else {
    p = count == h - 1 ? h - 1 : static_cast<double>(top - 1) * (h - 2) / (count - (h - 1)) + 1.5;
  }
  // Keeps the thumb off the arrows, also when a short list makes the divisor negative.
  p = std::clamp(p, static_cast<double>(kFirstTrackRow), static_cast<double>(h - 1));
  thumbRow_ = static_cast<int>(std::lround(p));
}

void ScrollBar::DrawScrollBar(int thumbRow) {
  // The bar is redrawn only when the thumb row differs from the one drawn last.
  if (thumbRow == lastThumbRow_) return;
  Screen& screen = display_.screen();
  const int h = display_.MainBottom();
  const uint8_t attr = display_.ElementAttribute(kMon);
  display_.HideMousePointer();
  for (int row = kUpArrowRow; row <= h; ++row) {
    const uint8_t ch = row == kUpArrowRow ? kUpArrow : row == h ? kDownArrow : kTrack;
    screen.PutCell(row, kBarCell, ch, attr);
  }
  // A row of 0 or less draws the bar without a thumb.
  if (thumbRow > 0) screen.PutChar(thumbRow, kBarCell, kThumb);
  lastThumbRow_ = thumbRow;
  display_.ShowMousePointer();
}

// With h = 24: row 1 is the up arrow, 2 the first track row, 3 to 22 the track, 23 its last row
// and 24 the down arrow.
BarPart ScrollBarPart(int row, int h) {
  if (row == kUpArrowRow) return BarPart::UpArrow;
  if (row == kFirstTrackRow) return BarPart::TrackFirst;
  if (row > kFirstTrackRow && row < h - 1) return BarPart::Track;
  if (row == h - 1) return BarPart::TrackLast;
  if (row == h) return BarPart::DownArrow;
  return BarPart::Outside;
}

// More forgiving than ScrollBarPart, since a dragging pointer overshoots: with h = 24, any row up
// to 2 counts as the first and rows 23 to 25 as the last.
BarPart ThumbDragPart(int row, int h) {
  if (row <= kFirstTrackRow) return BarPart::TrackFirst;
  if (row <= h - 2) return BarPart::Track;
  if (row <= h + 1) return BarPart::TrackLast;
  return BarPart::Outside;
}

void FollowThumbDrag(Display& display, const std::function<void(int row)>& moveTo) {
  std::vector<InputEvent> keys;
  InputEvent event;
  while (!display.ShutdownPending()) {
    display.WaitEvent(event, -1);
    if (event.type == InputEvent::Type::Key) {
      keys.push_back(event);
      continue;
    }
    if (event.type != InputEvent::Type::Mouse) continue;
    if (event.mouse.kind == kMouseRelease) break;
    if (event.mouse.kind == kMouseMove) moveTo(event.mouse.row);
  }
  // Keys typed during the drag are handed back after it, in the order they came, so they still
  // reach their reader. A pending shutdown also ends the loop and gets here.
  for (const InputEvent& key : keys) display.UnreadEvent(key);
}

// Returns true when the event belonged to the bar, even if nothing moved, and false when the
// caller should handle it elsewhere.
bool ScrollBarMouse(Display& display, ScrollBar& bar, ScrolledWindow& window, const MouseEvent& mouse) {
  if (mouse.kind != kMousePress && mouse.kind != kMouseRepeat) return false;
  if (mouse.button != kMouseLeft || mouse.column != kBarCell) return false;
  // A window that shows all its lines has nothing to scroll.
  if (window.Count() <= window.RowsShown()) return true;
  const BarPart part = ScrollBarPart(mouse.row, display.MainBottom());
  // Tested before the switch, so a press on a thumb resting on the first or last track row starts
  // a drag instead of a jump.
  if (OnTrack(part) && mouse.row == bar.ThumbRow()) {
    FollowThumbDrag(display, [&](int row) { DragTo(display, bar, window, row); });
    return true;
  }
  switch (part) {
    case BarPart::UpArrow:
      if (window.Top() > 1) {
        window.Scroll(kScrollLineUp);
        window.BeginScrollBack();
      }
      break;
    case BarPart::TrackFirst:
      window.BeginScrollBack();
      window.Scroll(kScrollFirst);
      break;
    case BarPart::Track:
      TrackTo(display, bar, window, mouse.row);
      break;
    case BarPart::TrackLast:
      window.Scroll(kScrollEnd);
      break;
    case BarPart::DownArrow:
      if (window.Top() < window.LiveTop()) window.Scroll(kScrollLineDown);
      break;
    case BarPart::Outside:
      break;
  }
  return true;
}

}  // namespace korval
