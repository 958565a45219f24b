#pragma once
// Where the pop-up boxes of the list screens go: the columns of the next box, the list row the
// highlight stands on, and how far the last box was moved down to keep the highlight in view.
// One instance, kept with the screen; the list screens say where their highlight is, the pop-up
// helpers place the box and the text rows inside it.
namespace korval {

class PopupPlacement {
 public:
  static constexpr int kShiftRows = 10;

  // The columns (from 1) of the frame of the next box.
  void SetColumns(int left, int right) {
    left_ = left;
    right_ = right;
  }
  int Left() const { return left_; }
  int Right() const { return right_; }

  // The screen row (from 0) of a list screen's highlight, 0 while none is shown.
  void FollowHighlight(int row) { highlightRow_ = row; }
  int HighlightRow() const { return highlightRow_; }

  // A box opened while the highlight is above the middle row goes ten rows down, so that it
  // does not cover the highlighted line; returns (and keeps, for the text rows) that shift.
  int PlaceBelowHighlight(int centreRow) {
    shift_ = highlightRow_ < centreRow ? kShiftRows : 0;
    return shift_;
  }
  // The rows the last placed box was moved down (0 or 10).
  int Shift() const { return shift_; }

 private:
  int left_ = 20, right_ = 60;
  int highlightRow_ = 0;
  int shift_ = 0;
};

}  // namespace korval
