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
  bar.SetThumbRow(y);
  window.SetTop(TopForTrackRow(y, window.Count(), h));
  window.Scroll(kScrollRepaint);
  display.HideTextCursor();
  // The thumb follows the pointer; a repaint alone leaves the bar as it was.
  bar.DrawScrollBar(y);
}

void DragTo(Display& display, ScrollBar& bar, ScrolledWindow& window, int y) {
  const int h = display.MainBottom();
  if (y <= kFirstTrackRow) {
    // Held at the first line like a click on the top of the track, so new lines do not pull the
    // view away from it.
    window.BeginScrollBack();
    bar.SetThumbRow(kFirstTrackRow);
    window.Scroll(kScrollFirst);
  } else if (y <= h - 2) {
    TrackTo(display, bar, window, y);
  } else if (y <= h + 1) {
    bar.SetThumbRow(h - 1);
    window.Scroll(kScrollEnd);
  }
}

void Drag(Display& display, ScrollBar& bar, ScrolledWindow& window) {
  // Keys typed while the button is held wait for the loop that reads keys.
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
    if (event.mouse.kind == kMouseMove) DragTo(display, bar, window, event.mouse.row);
  }
  for (const InputEvent& key : keys) display.UnreadEvent(key);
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
  p = std::clamp(p, static_cast<double>(kFirstTrackRow), static_cast<double>(h - 1));
  thumbRow_ = static_cast<int>(std::lround(p));
}

void ScrollBar::DrawScrollBar(int thumbRow) {
  if (thumbRow == lastThumbRow_) return;
  Screen& screen = display_.screen();
  const int h = display_.MainBottom();
  const uint8_t attr = display_.ElementAttribute(kMon);
  display_.HideMousePointer();
  for (int row = kUpArrowRow; row <= h; ++row) {
    const uint8_t ch = row == kUpArrowRow ? kUpArrow : row == h ? kDownArrow : kTrack;
    screen.PutCell(row, kBarCell, ch, attr);
  }
  if (thumbRow > 0) screen.PutChar(thumbRow, kBarCell, kThumb);
  lastThumbRow_ = thumbRow;
  display_.ShowMousePointer();
}

bool ScrollBarMouse(Display& display, ScrollBar& bar, ScrolledWindow& window, const MouseEvent& mouse) {
  if (mouse.kind != kMousePress && mouse.kind != kMouseRepeat) return false;
  if (mouse.button != kMouseLeft || mouse.column != kBarCell) return false;
  // A window that shows all its lines has nothing to scroll.
  if (window.Count() <= window.RowsShown()) return true;
  const int h = display.MainBottom();
  const int y = mouse.row;
  if (y == kUpArrowRow) {
    if (window.Top() > 1) {
      window.Scroll(kScrollLineUp);
      window.BeginScrollBack();
    }
  } else if (y >= kFirstTrackRow && y <= h - 1) {
    if (y == bar.ThumbRow()) {
      Drag(display, bar, window);
    } else if (y == kFirstTrackRow) {
      window.BeginScrollBack();
      window.Scroll(kScrollFirst);
    } else if (y <= h - 2) {
      TrackTo(display, bar, window, y);
    } else {
      window.Scroll(kScrollEnd);
    }
  } else if (y == h) {
    if (window.Top() < window.LiveTop()) window.Scroll(kScrollLineDown);
  }
  return true;
}

}  // namespace korval
