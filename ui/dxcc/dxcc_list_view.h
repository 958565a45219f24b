#pragma once
// Where the DXCC list stands: the table row on the first window line, the highlighted window line
// and the scroll-bar thumb, and the rules by which keys, clicks, the scroll bar and the quick
// search move them. A table shorter than the window stays at its top, and the highlight never
// goes below its last row, so no row above the count is shown or edited as a country.
#include <optional>

namespace korval {

class DxccListView {
 public:
  // `lines`: the window lines of the list (MainBottom).
  explicit DxccListView(int lines) : lines_(lines) {}

  int ListTop() const { return listTop_; }
  int HighlightRow() const { return highlightRow_; }
  int Thumb() const { return thumb_; }
  int CurrentRow() const { return listTop_ + highlightRow_ - 1; }
  int Lines() const { return lines_; }

  // The first row of the last page, and the window line of the last row when the list is there.
  int LastTop(int count) const;
  int EndLine(int count) const;
  bool AtTop() const { return listTop_ == 1 && highlightRow_ == 1; }
  bool AtEnd(int count) const { return listTop_ == LastTop(count) && highlightRow_ == EndLine(count); }

  // The opening position: `row` on the centre line (or as near as the ends allow), else the top
  // of the list with the centre line highlighted.
  void OpenOn(std::optional<int> row, int centreLine, int count);
  // The quick-search move: `row` on the second line (or as near as the ends allow).
  void SearchTo(int row, int count);

  void Home(int count);
  void End(int count);
  void Up(int count);
  void Down(int count);
  void PageUp(int count);
  void PageDown(int count);
  // A press on window line y: the highlight goes there, scrolling one line at either edge.
  void ClickLine(int y, int count);
  // The thumb dragged or the track clicked at window line y (2 ... lines - 1).
  void TrackTo(int y, int count);

  // After the deletion of `row`: near the end the list moves back one row to keep its last page
  // full.
  void RowRemovedAt(int row, int count);
  // After rows were added or removed: the view stays within the table.
  void FitToCount(int count);
  void ComputeThumb(int count);

 private:
  // `row` on window line `line`, moved as far as the ends of the table ask.
  void Place(int row, int line, int count);

  int lines_;
  int listTop_ = 1;
  int highlightRow_ = 1;
  int thumb_ = 2;
};

}  // namespace korval
