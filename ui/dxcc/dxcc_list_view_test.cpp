/*
 * Checks how the list's top row, highlighted line and scroll thumb move together, without drawing
 * anything. A view is built with the height of its window and moved by calls that take the table's
 * current row count, so each call has to respect the ends of a table that may have shrunk. Rows
 * and window lines count from 1, and the expected positions fit current row = top + line - 1. The
 * tests on long tables mostly state positions relative to the window height and run for two
 * heights.
 */
#include <gtest/gtest.h>

#include "ui/dxcc/dxcc_list_view.h"

namespace korval {
namespace {

struct Position {
  int top, line;
};

void ExpectAt(const DxccListView& view, Position want, const char* what) {
  EXPECT_EQ(view.ListTop(), want.top) << what;
  EXPECT_EQ(view.HighlightRow(), want.line) << what;
}

// 25 lines: 23 window lines, centre line 12; 50 lines: 48 window lines, centre line 24.
struct Screen {
  int lines, centre;
};
constexpr Screen kScreens[] = {{23, 12}, {48, 24}};

TEST(DxccListViewTest, OpensOnTheRowOfTheLastSpotAsNearTheCentreAsTheEndsAllow) {
  for (const Screen s : kScreens) {
    DxccListView view(s.lines);
    view.OpenOn(200, s.centre, 400);
    ExpectAt(view, {200 - s.centre + 1, s.centre}, "middle");
    view.OpenOn(3, s.centre, 400);
    ExpectAt(view, {1, 3}, "near the start");
    view.OpenOn(398, s.centre, 400);
    ExpectAt(view, {400 - s.lines + 1, s.lines - 2}, "near the end");
    EXPECT_EQ(view.CurrentRow(), 398);
    view.OpenOn(std::nullopt, s.centre, 400);
    ExpectAt(view, {1, s.centre}, "not found");
    EXPECT_EQ(view.Thumb(), 2);
  }
}

TEST(DxccListViewTest, UpAndDownKeepOneLineOfContext) {
  for (const Screen s : kScreens) {
    DxccListView view(s.lines);
    view.OpenOn(std::nullopt, s.centre, 400);
    for (int i = 0; i < s.lines; ++i) view.Down(400);
    // The highlight stops on the second-last line and the list scrolls under it.
    ExpectAt(view, {s.centre + 2, s.lines - 1}, "down");
    view.End(400);
    ExpectAt(view, {400 - s.lines + 1, s.lines}, "end");
    EXPECT_EQ(view.Thumb(), s.lines - 1);
    view.Down(400);
    ExpectAt(view, {400 - s.lines + 1, s.lines}, "down at the end does nothing");
    view.Up(400);
    view.Up(400);
    for (int i = 0; i < s.lines - 4; ++i) view.Up(400);
    ExpectAt(view, {400 - s.lines + 1, 2}, "up to the second line");
    view.Up(400);
    ExpectAt(view, {400 - s.lines, 2}, "then the list scrolls");
    view.Home(400);
    ExpectAt(view, {1, 1}, "home");
    view.Up(400);
    ExpectAt(view, {1, 1}, "up at the top does nothing");
  }
}

TEST(DxccListViewTest, PagesStopAtTheEnds) {
  for (const Screen s : kScreens) {
    DxccListView view(s.lines);
    view.OpenOn(std::nullopt, s.centre, 400);
    view.PageDown(400);
    ExpectAt(view, {1 + s.lines, s.centre}, "one page down keeps the line");
    // Twenty pages of 23 lines are 460 rows, more than the table has, so the last calls run
    // against its end.
    for (int i = 0; i < 20; ++i) view.PageDown(400);
    ExpectAt(view, {400 - s.lines + 1, s.lines}, "the last page");
    view.PageUp(400);
    ExpectAt(view, {400 - 2 * s.lines + 1, s.lines}, "one page up");
    for (int i = 0; i < 20; ++i) view.PageUp(400);
    ExpectAt(view, {1, 1}, "the first page");
  }
}

TEST(DxccListViewTest, ThumbFollowsTheCurrentRow) {
  DxccListView view(23);
  view.OpenOn(1, 12, 400);
  EXPECT_EQ(view.Thumb(), 2);
  view.OpenOn(200, 12, 400);
  EXPECT_EQ(view.Thumb(), 12);  // 200 * 21 / 399 + 1.5 = 12.03
  view.OpenOn(400, 12, 400);
  EXPECT_EQ(view.Thumb(), 22);
  view.TrackTo(12, 400);
  // The thumb position gives 200.5 and the expected row is 201, so the half is rounded up. The
  // line is read back because only the row is fixed here.
  EXPECT_EQ(view.ListTop(), 201 - view.HighlightRow() + 1);  // (12 - 1.5) * 399 / 21 + 1 = 200.5
  EXPECT_EQ(view.Thumb(), 12);
}

TEST(DxccListViewTest, ShortTablesNeverReachBeyondTheirLastRow) {
  // None of these counts exceeds the 23 lines, so the list may never scroll; an empty table still
  // reports row 1.
  for (int count : {0, 1, 5, 22, 23}) {
    DxccListView view(23);
    view.OpenOn(std::nullopt, 12, count);
    EXPECT_LE(view.CurrentRow(), std::max(count, 1)) << count;
    view.End(count);
    view.Down(count);
    view.PageDown(count);
    view.ClickLine(23, count);
    // The row must still be the last one afterwards: a table that fits its window does not follow
    // the thumb.
    view.TrackTo(15, count);
    EXPECT_EQ(view.ListTop(), 1) << count;
    EXPECT_EQ(view.CurrentRow(), std::max(count, 1)) << count;
    EXPECT_GE(view.Thumb(), 2);
    EXPECT_LE(view.Thumb(), 22);
    view.SearchTo(count, count);
    EXPECT_EQ(view.ListTop(), 1);
  }
}

TEST(DxccListViewTest, DeletingNearTheEndKeepsTheLastPageFull) {
  DxccListView view(23);
  view.End(400);
  // The second argument is the count after the removal: 399 - 23 + 1 gives the top 377.
  view.RowRemovedAt(400, 399);
  EXPECT_EQ(view.ListTop(), 377);
  EXPECT_EQ(view.CurrentRow(), 399);
  view.OpenOn(100, 12, 399);
  // The row number stays at 100, which now holds the row that followed the removed one.
  view.RowRemovedAt(100, 398);
  EXPECT_EQ(view.CurrentRow(), 100);
}

TEST(DxccListViewTest, ClicksOnTheEdgeLinesScrollOneLine) {
  DxccListView view(23);
  view.OpenOn(200, 12, 400);
  const int top = view.ListTop();
  view.ClickLine(1, 400);
  EXPECT_EQ(view.ListTop(), top - 1);
  EXPECT_EQ(view.HighlightRow(), 2);
  view.ClickLine(23, 400);
  EXPECT_EQ(view.ListTop(), top);
  EXPECT_EQ(view.HighlightRow(), 22);
}

}  // namespace
}  // namespace korval
