#pragma once
// The one way the calls of Display name a place on the screen: a cell counted from 0, as the cell
// buffer and the mouse count it (column 0 ... 79, row 0 ... Lines - 1, row 0 the legend line).
// The screens' layouts are drawn up in columns counted from 1, as a text window counts them;
// AtColumn and BoxColumns are where the two meet. Positions inside a text window (GotoXY,
// SetWindow) stay the window's own, counted from 1.
namespace korval {

struct CellPos {
  int column = 0;
  int row = 0;
  friend constexpr bool operator==(const CellPos&, const CellPos&) = default;
};

// The frame of a box: its top-left and bottom-right corner cells.
struct CellBox {
  CellPos topLeft;
  CellPos bottomRight;
};

// Layout column `column` (counted from 1) on screen row `row` (counted from 0).
constexpr CellPos AtColumn(int column, int row) { return {column - 1, row}; }

// The box between layout columns `left` and `right` (from 1) and rows `top` and `bottom` (from 0).
constexpr CellBox BoxColumns(int left, int top, int right, int bottom) {
  return {AtColumn(left, top), AtColumn(right, bottom)};
}

}  // namespace korval
