/*
 * Keeps three numbers in step, the top row, the highlighted line and the thumb, and draws nothing
 * itself. The class does not store the row count, so callers pass the current one with each move.
 * Moves stay within LastTop and EndLine and then set the thumb, mostly through ComputeThumb. After
 * rows come or go, FitToCount or RowRemovedAt must run before CurrentRow is used again.
 */
#include "ui/dxcc/dxcc_list_view.h"

#include <algorithm>
#include <cmath>

namespace korval {

namespace {

constexpr int kFirstTrackLine = 2;
constexpr double kThumbOffset = 1.5;

}  // namespace

int DxccListView::LastTop(int count) const { return std::max(1, count - lines_ + 1); }

int DxccListView::EndLine(int count) const { return std::clamp(count, 1, lines_); }

void DxccListView::Place(int row, int line, int count) {
  listTop_ = std::clamp(row - line + 1, 1, LastTop(count));
  highlightRow_ = std::clamp(row - listTop_ + 1, 1, EndLine(count));
}

void DxccListView::OpenOn(std::optional<int> row, int centreLine, int count) {
  if (row) {
    Place(*row, centreLine, count);
    ComputeThumb(count);
    return;
  }
  listTop_ = 1;
  highlightRow_ = std::min(centreLine, EndLine(count));
  thumb_ = kFirstTrackLine;
}

void DxccListView::SearchTo(int row, int count) {
  Place(row, 2, count);
  ComputeThumb(count);
}

void DxccListView::Home(int) {
  if (AtTop()) return;
  listTop_ = 1;
  highlightRow_ = 1;
  thumb_ = kFirstTrackLine;
}

void DxccListView::End(int count) {
  if (AtEnd(count)) return;
  listTop_ = LastTop(count);
  highlightRow_ = EndLine(count);
  thumb_ = lines_ - 1;
}

void DxccListView::Up(int count) {
  if (AtTop()) return;
  // One line of context stays above the highlight while the list can scroll.
  if (highlightRow_ <= 2) {
    if (listTop_ < 2) {
      highlightRow_ = 1;
    } else {
      --listTop_;
      highlightRow_ = 2;
    }
  } else {
    --highlightRow_;
  }
  ComputeThumb(count);
}

void DxccListView::Down(int count) {
  if (AtEnd(count)) return;
  ++highlightRow_;
  // The bottom line is used only on the last page; before that the list scrolls and one line stays
  // visible below the highlight.
  if (highlightRow_ > lines_ - 1) {
    if (listTop_ < LastTop(count)) {
      ++listTop_;
      highlightRow_ = lines_ - 1;
    } else {
      highlightRow_ = lines_;
    }
  }
  highlightRow_ = std::min(highlightRow_, EndLine(count));
  ComputeThumb(count);
}

void DxccListView::PageUp(int count) {
  if (AtTop()) return;
  listTop_ -= lines_;
  if (listTop_ <= 0) {
    listTop_ = 1;
    highlightRow_ = 1;
  }
  ComputeThumb(count);
}

void DxccListView::PageDown(int count) {
  if (AtEnd(count)) return;
  listTop_ += lines_;
  if (listTop_ > LastTop(count)) {
    listTop_ = LastTop(count);
    highlightRow_ = EndLine(count);
  }
  ComputeThumb(count);
}

void DxccListView::ClickLine(int y, int count) {
  highlightRow_ = y;
  if (y == 1 && listTop_ > 1) {
    highlightRow_ = 2;
    --listTop_;
  }
  if (y == lines_ && listTop_ < LastTop(count)) {
    highlightRow_ = lines_ - 1;
    ++listTop_;
  }
  // Below the last row of a short table the last row is the nearest country.
  highlightRow_ = std::min(highlightRow_, EndLine(count));
  ComputeThumb(count);
}

void DxccListView::TrackTo(int y, int count) {
  const double row = (y - kThumbOffset) * (count - 1) / (lines_ - 2) + 1;
  // The highlight keeps its line and the list moves under it. With 23 lines and 400 rows, y = 12
  // gives 200.5, rounded to row 201; highlight 12 then needs top 190.
  listTop_ = std::clamp(static_cast<int>(std::lround(row)) - highlightRow_ + 1, 1, LastTop(count));
  // In a table that fits the window nothing scrolls: the thumb keeps telling where the highlight is.
  if (count > lines_) {
    thumb_ = y;
  } else {
    ComputeThumb(count);
  }
}

void DxccListView::RowRemovedAt(int row, int count) {
  if (row > count - lines_ + 2 && listTop_ > 1) --listTop_;
  FitToCount(count);
}

void DxccListView::FitToCount(int count) {
  listTop_ = std::clamp(listTop_, 1, LastTop(count));
  highlightRow_ = std::clamp(highlightRow_, 1, EndLine(count));
  ComputeThumb(count);
}

void DxccListView::ComputeThumb(int count) {
  // A table of one row (or none) has no proportions to show: the thumb stays at the top.
  if (count <= 1) {
    thumb_ = kFirstTrackLine;
    return;
  }
  const double p = static_cast<double>(CurrentRow()) * (lines_ - 2) / (count - 1) + kThumbOffset;
  // Row 400 of 400 on 23 lines gives 22.55, rounded to 23; the clamp keeps it at 22, off the down
  // arrow.
  thumb_ = std::clamp(static_cast<int>(std::lround(p)), kFirstTrackLine, lines_ - 1);
}

}  // namespace korval
