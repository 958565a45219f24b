/*
 * Keeps the received lines in a buffer of fixed capacity and paints a page of them, from line top_
 * on, into screen rows 1 to Height(). AppendDxLine only stores; the view moves when ScrollDx,
 * EnterDxScrollBack or ScrollDxToEndDeferred changes top_, which then leads to a repaint and a new
 * scroll bar thumb. scrollBack_ tells whether the view is held on older lines or follows the
 * newest. Because a burst may leave a painting pending, the methods that scroll or clear call
 * PaintPending first.
 */
#include "ui/dx_window.h"

#include <algorithm>

#include "ui/clear_question.h"

namespace korval {

namespace {
constexpr int kClearQuestion = 73;
constexpr int kEnterLineUp = 1, kEnterPageUp = 2, kEnterFirst = 3;

// The line's colours swapped (the bright bit stays with the text); black on light grey where the
// swap would leave the text unreadable.
uint8_t TunedAttribute(uint8_t attr) {
  constexpr uint8_t kColour = 0x07, kBright = 0x08, kBlackOnGrey = 0x70;
  // The bright bit is left out of the comparison, so 0x19 (text 1 on 1) counts as unreadable. For
  // 0x1E the text is 6 and the back 1, which gives 0x69.
  const uint8_t text = attr & kColour;
  const uint8_t back = (attr >> 4) & kColour;
  if (text == back) return kBlackOnGrey;
  return static_cast<uint8_t>((text << 4) | back | (attr & kBright));
}
}  // namespace

// info_ takes its size from lines_, so lines_ must stay declared before it.
DxWindow::DxWindow(Display& display, ScrollBar& bar)
    : display_(display), bar_(bar), lines_(display.settings().dxBufLines),
      info_(static_cast<std::size_t>(lines_.Capacity())) {
  const uint8_t info = display_.ElementAttribute(kInfo);
  for (int i = 1; i <= lines_.Capacity(); ++i) lines_[i].Fill(' ', info);
}

// The screen may still hold a deferred painting that would call into this object.
DxWindow::~DxWindow() { display_.screen().CancelDeferredPaint(*this); }

void DxWindow::BeginScrollBack() {
  PaintPending();
  scrollBack_ = true;
  display_.HideTextCursor();
}

void DxWindow::AppendDxLine(std::string_view text, uint8_t attr, DxLineTune tune, const DxLineWords& words) {
  ++count_;
  if (count_ > lines_.Capacity()) {
    count_ = lines_.Capacity();
    lines_.DropOldest();
    infoStart_ = infoStart_ + 1 == info_.size() ? 0 : infoStart_ + 1;
  }
  lines_[count_].SetText(text, attr);
  // Serials start at 1, which leaves 0 free to mean no mark.
  info_[InfoIndex(count_)] = LineInfo{tune, words, ++appended_};
}

int DxWindow::LineAtRow(int row) const {
  if (row < 1 || row > Height()) return 0;
  const int number = top_ + row - 1;
  return number >= 1 && number <= count_ ? number : 0;
}

int DxWindow::NewestSpotLine() const {
  for (int number = count_; number >= 1; --number) {
    if (Tune(number).HasFrequency()) return number;
  }
  return 0;
}

void DxWindow::MarkTuned(int number) {
  // Kept as a serial, since dropping the oldest line shifts every number down by one.
  tuned_ = lines_.Contains(number) && number <= count_ ? info_[InfoIndex(number)].serial : 0;
}

void DxWindow::DrawDxWindow() {
  if (cover_ != nullptr) return cover_->DrawCover();
  CellBuffer& cells = display_.screen().Cells();
  const uint8_t info = display_.ElementAttribute(kInfo);
  // Rows 1 ... H of the screen (counted from 0) always lie inside it.
  for (int r = 1; r <= Height(); ++r) {
    const int number = top_ + r - 1;
    display_.HideMousePointer();
    Cell* row = &cells.At(r, 0);
    if (lines_.Contains(number)) {
      const WindowLine& line = lines_[number];
      // Swapped only while painting; the stored attribute stays, so the line's own colour returns
      // once the mark moves on.
      const uint8_t attr = number <= count_ && Tuned(number) ? TunedAttribute(line.attr) : line.attr;
      for (int c = 0; c < kWindowLineChars; ++c) row[c] = Cell{line.chars[static_cast<std::size_t>(c)], attr};
    } else {
      std::fill_n(row, kWindowLineChars, Cell{' ', info});
    }
    display_.ShowMousePointer();
  }
}

void DxWindow::PaintDeferred() {
  // A cover paints itself when what it shows changes: a new line under it changes nothing.
  if (cover_ != nullptr) return;
  // The view was already set by ScrollDxToEndDeferred; only the painting of ScrollDx(kScrollEnd)
  // is left to do.
  DrawDxWindow();
  AfterScroll(kScrollEnd);
}

void DxWindow::ScrollDxToEndDeferred() {
  top_ = count_ > Height() ? LiveTop() : 1;
  scrollBack_ = false;
  display_.screen().DeferPaint(*this);
}

void DxWindow::AfterScroll(int kind) {
  if (cover_ != nullptr) return;
  // Everything fits on one page, so the bar is drawn without a thumb.
  if (count_ <= Height()) {
    bar_.DrawScrollBar(0);
  } else if (kind != kScrollRepaint) {
    bar_.ComputeThumb(top_, count_, ThumbScale::Dx);
    bar_.DrawScrollBar(bar_.ThumbRow());
  }
}

void DxWindow::ScrollDx(int kind) {
  PaintPending();
  const int h = Height();
  switch (kind) {
    case kScrollRepaint:
      DrawDxWindow();
      break;
    case kScrollLineUp:
      if (top_ > 1) {
        --top_;
        DrawDxWindow();
      }
      break;
    case kScrollLineDown:
    case kScrollPageDown:
      // True only above the live page. With 100 lines and 23 rows the live top is 78: a page down
      // from 60 is capped there and ends the scroll-back.
      if (top_ <= count_ - h) {
        top_ = kind == kScrollLineDown ? top_ + 1 : std::min(top_ + h, LiveTop());
        if (top_ > count_ - h) scrollBack_ = false;
        DrawDxWindow();
      }
      break;
    case kScrollPageUp:
      if (top_ > 1) {
        top_ = top_ > h ? top_ - h : 1;
        DrawDxWindow();
      }
      break;
    case kScrollFirst:
      if (top_ > 1) {
        top_ = 1;
        DrawDxWindow();
      }
      break;
    case kScrollEnd:
      top_ = count_ > h ? LiveTop() : 1;
      DrawDxWindow();
      scrollBack_ = false;
      break;
    default:
      return;
  }
  AfterScroll(kind);
}

void DxWindow::EnterDxScrollBack(int kind) {
  PaintPending();
  const int h = Height();
  display_.HideMousePointer();
  scrollBack_ = true;
  switch (kind) {
    case kEnterLineUp:
      top_ = count_ - h;
      break;
    case kEnterPageUp:
      top_ = count_ - 2 * h + 1;
      break;
    case kEnterFirst:
      top_ = 1;
      break;
    default:
      break;
  }
  // With 100 lines and 23 rows, Up starts at 77 and PgUp at 55; with few lines both fall below 1
  // and are raised to it.
  top_ = std::max(top_, 1);
  // Drawn here because a kScrollRepaint leaves the thumb alone when there is more than a page.
  if (count_ > h) {
    bar_.ComputeThumb(top_, count_, ThumbScale::Dx);
    bar_.DrawScrollBar(bar_.ThumbRow());
  } else {
    bar_.DrawScrollBar(0);
  }
  ScrollDx(kScrollRepaint);
  display_.ShowMousePointer();
}

bool DxWindow::LiveKey(KeyCode key) {
  switch (key) {
    case kKeyUp:
      EnterDxScrollBack(kEnterLineUp);
      return true;
    case kKeyPgUp:
      EnterDxScrollBack(kEnterPageUp);
      return true;
    case kKeyHome:
    case kKeyCtrlHome:
      EnterDxScrollBack(kEnterFirst);
      return true;
    default:
      return false;
  }
}

void DxWindow::ScrollBackKey(KeyCode key) {
  switch (key) {
    case kKeyEsc:
    case kKeyEnd:
    case kKeyCtrlEnd:
      // Leaves scroll-back from any position, whereas the Down keys do so only on reaching the
      // live page.
      ScrollDx(kScrollEnd);
      break;
    case kKeyHome:
    case kKeyCtrlHome:
      ScrollDx(kScrollFirst);
      break;
    case kKeyUp:
      ScrollDx(kScrollLineUp);
      break;
    case kKeyPgUp:
      ScrollDx(kScrollPageUp);
      break;
    case kKeyDown:
      ScrollDx(kScrollLineDown);
      break;
    case kKeyPgDn:
      ScrollDx(kScrollPageDown);
      break;
    default:
      break;
  }
}

void DxWindow::ClearDxWindow() {
  PaintPending();
  if (count_ == 0) return;
  if (!AskClearQuestion(display_, display_.messages()[kClearQuestion])) return;
  const uint8_t info = display_.ElementAttribute(kInfo);
  // infoStart_ and appended_ carry on: the ring may start at any slot, and serials are not reused.
  for (int i = 1; i <= count_; ++i) {
    lines_[i].Fill(' ', info);
    info_[InfoIndex(i)] = LineInfo{};
  }
  tuned_ = 0;
  // Emptied before the repaint, so that the bar shows no thumb over an empty window.
  count_ = 0;
  ScrollDx(kScrollEnd);
}

bool DxWindow::ScrollBarMouse(const MouseEvent& mouse) {
  PaintPending();
  // Qualified because this member hides the free function of the same name.
  return korval::ScrollBarMouse(display_, bar_, *this, mouse);
}

}  // namespace korval
