/*
 * Keeps the cell buffer and a text window over it, with a cursor counted from 1 inside the window.
 * Text goes from Write through WriteChar and WriteGlyph to PutCell, which checks bounds and stores
 * the cell. The entry points that touch cells first run the deferred painters, so older pending
 * painting cannot land on top of newer writing.
 */
#include "ui/screen.h"

#include <algorithm>

namespace korval {

Screen::Screen(int rows, bool colour) : cells_(rows), colour_(colour), bottom_(rows) {}

// Holds a plain pointer, so a painter must cancel before it is destroyed. Asking twice keeps the
// first place in the list.
void Screen::DeferPaint(DeferredPaint& painter) {
  if (std::find(deferred_.begin(), deferred_.end(), &painter) == deferred_.end()) deferred_.push_back(&painter);
}

void Screen::CancelDeferredPaint(DeferredPaint& painter) { std::erase(deferred_, &painter); }

void Screen::PaintDeferredNow() {
  // Taken out first: the painters write through this screen themselves.
  std::vector<DeferredPaint*> painters;
  painters.swap(deferred_);
  // PutCell calls PaintDeferred again from inside a painter; with the list already emptied that
  // call returns at once instead of recursing.
  for (DeferredPaint* painter : painters) painter->PaintDeferred();
  // The list's room serves the next turn, unless a painter deferred another meanwhile.
  painters.clear();
  if (deferred_.empty()) deferred_.swap(painters);
}

void Screen::PutCell(int row, int column, uint8_t ch, uint8_t attr) {
  PaintDeferred();
  if (!cells_.Contains(row, column)) return;
  cells_.At(row, column) = Cell{ch, attr};
}

void Screen::PutChar(int row, int column, uint8_t ch) {
  PaintDeferred();
  if (cells_.Contains(row, column)) cells_.At(row, column).ch = ch;
}

void Screen::PutAttr(int row, int column, uint8_t attr) {
  PaintDeferred();
  if (cells_.Contains(row, column)) cells_.At(row, column).attr = attr;
}

void Screen::PutText(int row, int column, std::string_view text, uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutCell(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
  }
}

void Screen::SetWindow(int left, int top, int right, int bottom) {
  // An impossible rectangle is refused, as the PC's text-window layer refused it.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > Rows() || left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  // The cursor is relative to the window, so the old position could lie outside the new rectangle.
  curX_ = 1;
  curY_ = 1;
}

void Screen::SetColours(uint8_t text, uint8_t background) {
  text_ = text;
  back_ = background;
}

void Screen::ClearWindow() {
  PaintDeferred();
  const uint8_t attr = Attribute();
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) PutCell(r - 1, c - 1, ' ', attr);
  }
  curX_ = 1;
  curY_ = 1;
}

void Screen::GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1) return;
  curX_ = x;
  curY_ = y;
}

void Screen::ScrollWindowUp() {
  PaintDeferred();
  // Goes from top to bottom so that each row is read before it is overwritten. At does no bounds
  // check; the limits that SetWindow enforces keep these indexes inside the buffer.
  for (int r = top_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) cells_.At(r - 1, c - 1) = cells_.At(r, c - 1);
  }
  const uint8_t attr = Attribute();
  for (int c = left_; c <= right_; ++c) PutCell(bottom_ - 1, c - 1, ' ', attr);
}

void Screen::NewLine() {
  if (curY_ < bottom_ - top_ + 1) {
    ++curY_;
  } else {
    ScrollWindowUp();
  }
}

void Screen::WriteChar(uint8_t ch) {
  switch (ch) {
    case 13:
      curX_ = 1;
      return;
    case 10:
      NewLine();
      return;
    case 8:
      if (curX_ > 1) --curX_;
      return;
    case 7:
      return;
    default:
      WriteGlyph(ch);
      return;
  }
}

void Screen::WriteGlyph(uint8_t ch) {
  // Window edge and cursor both count from 1, hence the 2: left edge 10 and cursor column 3 give
  // cell 11, which is screen column 12.
  PutCell(top_ + curY_ - 2, left_ + curX_ - 2, ch, Attribute());
  // Wrapping happens right after the last column is filled, not before the next glyph, so a glyph
  // in the bottom right cell of the window scrolls it at once.
  if (curX_ < right_ - left_ + 1) {
    ++curX_;
  } else {
    curX_ = 1;
    NewLine();
  }
}

void Screen::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  WriteChar(13);
  WriteChar(10);
}

CursorState Screen::Cursor() const {
  CursorState state;
  state.row = std::clamp(top_ + curY_ - 2, 0, Rows() - 1);
  state.column = std::clamp(left_ + curX_ - 2, 0, kScreenColumns - 1);
  state.shape = shape_;
  return state;
}

}  // namespace korval
