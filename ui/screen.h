#pragma once
// The 80 x LINES text screen of the program: the cell buffer, and on top of it the text-window
// layer (a current window rectangle, a cursor inside it, the current colours, writing that wraps
// and scrolls inside the window). Everything on screen is drawn here; the console only presents it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace korval {

constexpr int kScreenColumns = 80;

// A whole screen of cells: a value type, so saving a screen is a copy and comparing is ==.
class CellBuffer {
 public:
  explicit CellBuffer(int rows = 25) : rows_(rows), cells_(static_cast<std::size_t>(rows) * kScreenColumns) {}
  int Rows() const { return rows_; }
  // row and column counted from 0
  Cell& At(int row, int column) { return cells_[static_cast<std::size_t>(row) * kScreenColumns + column]; }
  const Cell& At(int row, int column) const { return cells_[static_cast<std::size_t>(row) * kScreenColumns + column]; }
  bool Contains(int row, int column) const { return row >= 0 && row < rows_ && column >= 0 && column < kScreenColumns; }
  const std::vector<Cell>& Cells() const { return cells_; }
  friend bool operator==(const CellBuffer&, const CellBuffer&) = default;

 private:
  int rows_;
  std::vector<Cell> cells_;
};

// A window that leaves its painting for later. The screen calls it before its cells are next read
// or written, so whoever looks at them, presents them or draws over them finds them as if the
// window had painted at once; a window asked to paint many times between two looks paints once.
class DeferredPaint {
 public:
  virtual void PaintDeferred() = 0;

 protected:
  ~DeferredPaint() = default;
};

class Screen {
 public:
  Screen(int rows, bool colour);

  int Rows() const { return cells_.Rows(); }
  // A terminal without colours plays the monochrome adapter: no shadows.
  bool Monochrome() const { return !colour_; }
  void SetMonochrome(bool monochrome) { colour_ = !monochrome; }

  // The cells as they stand, with every deferred painting done.
  CellBuffer& Cells() {
    PaintDeferred();
    return cells_;
  }
  const CellBuffer& Cells() const {
    const_cast<Screen*>(this)->PaintDeferred();
    return cells_;
  }

  // `painter` paints before the cells are next touched (once, however often it asks before that).
  void DeferPaint(DeferredPaint& painter);
  // A painter that goes away before its turn.
  void CancelDeferredPaint(DeferredPaint& painter);
  void PaintDeferred() {
    if (!deferred_.empty()) PaintDeferredNow();
  }

  // Direct cell writes, row and column counted from 0; outside the screen they do nothing.
  void PutCell(int row, int column, uint8_t ch, uint8_t attr);
  void PutChar(int row, int column, uint8_t ch);
  void PutAttr(int row, int column, uint8_t attr);
  // Copies a text into consecutive cells of a row (cut at the right edge), with one attribute.
  void PutText(int row, int column, std::string_view text, uint8_t attr);

  // Text-window layer; all coordinates counted from 1 as the layer counts them.
  void SetWindow(int left, int top, int right, int bottom);  // screen columns and rows
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }
  void SetColours(uint8_t text, uint8_t background);
  uint8_t TextColour() const { return text_; }
  uint8_t Background() const { return back_; }
  // text colour + 16 * background, the text colour's blink bit (128) kept as the PC kept it
  uint8_t Attribute() const { return static_cast<uint8_t>((text_ & 0x8F) | ((back_ & 0x07) << 4)); }
  void ClearWindow();       // blanks in the current colours, cursor to (1, 1)
  void GotoXY(int x, int y);  // window-relative; outside the window it is ignored
  int WhereX() const { return curX_; }
  int WhereY() const { return curY_; }
  // Writes at the cursor: CR returns to column 1, LF moves a row down (scrolling the window on its
  // last row), BS moves left within the row, BEL writes nothing; every other byte is a glyph.
  // Writing past the right edge wraps to the next row.
  void Write(std::string_view text);
  void WriteChar(uint8_t ch);
  // Writes any byte as its glyph at the cursor (control codes included), wrapping like Write.
  void WriteGlyph(uint8_t ch);
  void WriteLine(std::string_view text);  // text, then CR LF
  void ScrollWindowUp();  // one row, the new last row blank in the current colours

  // The hardware cursor: screen position follows the window cursor; shape and visibility.
  void SetCursorShape(CursorShape shape) { shape_ = shape; }
  CursorShape CursorShapeNow() const { return shape_; }
  CursorState Cursor() const;

 private:
  void NewLine();
  void PaintDeferredNow();

  CellBuffer cells_;
  std::vector<DeferredPaint*> deferred_;  // in the order they asked
  bool colour_;
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_;
  int curX_ = 1, curY_ = 1;
  uint8_t text_ = 7, back_ = 0;
  CursorShape shape_ = CursorShape::Normal;
};

}  // namespace korval
