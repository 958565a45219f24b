/*
 * Checks the view's movements and scroll bar arithmetic as plain numbers, without a screen, and
 * the fixed width of the record numbers text. Views are mostly built directly from count, rows,
 * top and highlight row, so a case can start anywhere in a log.
 */
#include "ui/logs/browser_view.h"

#include <gtest/gtest.h>

#include "ui/logs/log_browser.h"

namespace korval {
namespace {

// A movement from a view, and the view it gives (top, highlight row).
struct MoveCase {
  const char* what;
  int64_t count;
  int rows;
  int64_t top;
  int row;
  // A pointer to the member function lets one loop run all the movements.
  void (BrowserView::*move)();
  int64_t wantTop;
  int wantRow;
};

TEST(BrowserView, MovementsOnA25And50LineScreen) {
  using V = BrowserView;
  // Most cases sit on either side of a rule's boundary. With 1000 records and 23 rows the last
  // page starts at 977, so Next on row 22 scrolls from 500 but moves to row 23 from 977.
  const std::vector<MoveCase> cases = {
      {"first", 1000, 23, 500, 7, &V::First, 0, 1},
      {"previous inside", 1000, 23, 500, 7, &V::Previous, 500, 6},
      {"previous stays on row 2", 1000, 23, 500, 2, &V::Previous, 499, 2},
      {"previous to row 1 at the top", 1000, 23, 0, 2, &V::Previous, 0, 1},
      {"next inside", 1000, 23, 500, 7, &V::Next, 500, 8},
      {"next stays on row H-1", 1000, 23, 500, 22, &V::Next, 501, 22},
      {"next to row H at the end", 1000, 23, 977, 22, &V::Next, 977, 23},
      {"last", 1000, 23, 500, 7, &V::Last, 977, 23},
      {"page up", 1000, 23, 500, 23, &V::PageUp, 477, 22},
      {"page up to the top", 1000, 23, 20, 5, &V::PageUp, 0, 5},
      {"page up at the top", 1000, 23, 0, 5, &V::PageUp, 0, 1},
      {"page down", 1000, 23, 500, 1, &V::PageDown, 523, 2},
      {"page down to the end", 1000, 23, 960, 5, &V::PageDown, 977, 23},
      {"50 lines: next stays on row H-1", 1000, 48, 100, 47, &V::Next, 101, 47},
      {"50 lines: page down", 1000, 48, 100, 10, &V::PageDown, 148, 10},
      {"50 lines: page up", 1000, 48, 100, 48, &V::PageUp, 52, 47},
      {"short log: last", 5, 23, 0, 2, &V::Last, 0, 5},
      {"short log: page down", 5, 23, 0, 1, &V::PageDown, 0, 5},
  };
  for (const MoveCase& c : cases) {
    BrowserView view{c.count, c.rows, c.top, c.row};
    (view.*c.move)();
    EXPECT_EQ(view.top, c.wantTop) << c.what;
    EXPECT_EQ(view.highlightRow, c.wantRow) << c.what;
  }
}

TEST(BrowserView, OpensOnTheLastPageWithTheCentreRowHighlighted) {
  // The top is 1000 - 23 = 977, so row 12 holds record 977 + 12 = 989 counted from 1.
  BrowserView view = BrowserView::Opening(1000, 23, 12);
  EXPECT_EQ(view.FirstShown(), 978);
  EXPECT_EQ(view.LastShown(), 1000);
  EXPECT_EQ(view.Highlighted() + 1, 989);
  BrowserView tall = BrowserView::Opening(1000, 48, 24);
  EXPECT_EQ(tall.FirstShown(), 953);
  EXPECT_EQ(tall.Highlighted() + 1, 976);
  BrowserView shortLog = BrowserView::Opening(5, 23, 12);
  EXPECT_EQ(shortLog.top, -1);
}

TEST(BrowserView, EndsAreRecognised) {
  BrowserView view{1000, 23, 0, 1};
  EXPECT_TRUE(view.FirstHighlightedAtTop());
  view.Last();
  EXPECT_TRUE(view.LastHighlightedAtBottom());
  EXPECT_FALSE(view.FirstHighlightedAtTop());
}

TEST(BrowserView, ScrollBarJumpAndThumb) {
  BrowserView view{1000, 23, 977, 12};
  // The highlight keeps row 12 here, so the top becomes 525 - 12 = 513.
  view.JumpToTrackRow(12);  // t = round(10.5 * 1000 / 20) = 525
  EXPECT_EQ(view.Highlighted() + 1, 525);
  EXPECT_EQ(view.top, 513);
  view = BrowserView{1000, 23, 977, 12};
  view.JumpToTrackRow(3);  // t = 75: the top would be 63
  EXPECT_EQ(view.Highlighted() + 1, 75);
  view = BrowserView{30, 23, 0, 1};
  view.JumpToTrackRow(21);  // t = 29 lies on the last page: the highlight moves down instead
  EXPECT_EQ(view.top, 7);
  EXPECT_EQ(view.Highlighted() + 1, 29);
  // The first record gives 1.5, which rounds to 2. The last gives 21 + 1.5 = 22.5, rounds to 23
  // and is held at row 22, one less than the number of rows.
  EXPECT_EQ((BrowserView{1000, 23, 0, 1}.ThumbRow()), 2);
  EXPECT_EQ((BrowserView{1000, 23, 977, 23}.ThumbRow()), 22);
  EXPECT_EQ((BrowserView{23, 23, 0, 1}.ThumbRow()), 0);
}

TEST(BrowserRecordNumbers, KeepEveryColumnFrom21OnWhateverTheNumbers) {
  // Each expected text is 19 characters long. Up to five digits the label stays, even with no
  // blank after it; with a six-digit number it gives way to blanks.
  EXPECT_EQ(BrowserRecordNumbers("Record", 978, 1000), "Record  978 -  1000");
  EXPECT_EQ(BrowserRecordNumbers("Record", 99977, 99999), "Record99977 - 99999");
  EXPECT_EQ(BrowserRecordNumbers("Record", 99990, 100012), "     99990 - 100012");
  EXPECT_EQ(BrowserRecordNumbers("Record", 9999978, 10000000), " 9999978 - 10000000");
  // These two numbers and their dash would need 22 characters, so only the length is checked.
  EXPECT_EQ(BrowserRecordNumbers("Record", 999999978, 1000000000).size(), 19u);
}

}  // namespace
}  // namespace korval
