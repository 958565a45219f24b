/*
 * Checks how MouseTracker turns terminal mouse reports into press, move, release and repeat
 * events. Each test feeds one tracker reports stamped with made-up millisecond times that run
 * forward, so nothing waits on a real clock. The tracker carries the held button, pointer cell and
 * last press between calls, so the order of the steps matters.
 */
#include "platform/mouse_tracker.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

// The first flag marks motion and the second a release; a press sets neither.
MouseReport Press(int button, int column, int row) { return {button, false, false, column, row}; }
MouseReport Release(int button, int column, int row) { return {button, false, true, column, row}; }
MouseReport Drag(int button, int column, int row) { return {button, true, false, column, row}; }

TEST(MouseTracker, PressMoveReleaseInCells) {
  MouseTracker tracker;
  MouseEvent e;
  ASSERT_TRUE(tracker.Report(Press(0, 79, 10), 1000, e));
  EXPECT_EQ(e.kind, kMousePress);
  EXPECT_EQ(e.button, kMouseLeft);
  EXPECT_EQ(e.column, 79);
  EXPECT_EQ(e.row, 10);
  EXPECT_FALSE(e.doubleClick);
  ASSERT_TRUE(tracker.Report(Drag(0, 79, 11), 1010, e));
  EXPECT_EQ(e.kind, kMouseMove);
  EXPECT_EQ(e.row, 11);
  ASSERT_TRUE(tracker.Report(Release(0, 79, 11), 1020, e));
  EXPECT_EQ(e.kind, kMouseRelease);
  EXPECT_EQ(e.button, kMouseLeft);
  EXPECT_FALSE(tracker.NextRepeatDueMs().has_value());

  ASSERT_TRUE(tracker.Report(Press(2, 3, 4), 5000, e));
  EXPECT_EQ(e.button, kMouseRight);
  // Code 3 names no button, so the expected right button can only come from the press before it.
  ASSERT_TRUE(tracker.Report(Release(3, 3, 4), 5010, e));  // X10: "a button went up"
  EXPECT_EQ(e.button, kMouseRight);

  EXPECT_FALSE(tracker.Report(Press(64, 1, 1), 6000, e));  // wheel
  EXPECT_FALSE(tracker.Report(Press(1, 1, 1), 6000, e));   // middle button
  EXPECT_FALSE(tracker.Report(Drag(3, 1, 1), 6000, e));    // a move with no button
}

TEST(MouseTracker, AutoRepeatWhileHeld) {
  MouseTracker tracker;
  MouseEvent e;
  tracker.Report(Press(0, 79, 5), 1000, e);
  EXPECT_EQ(tracker.NextRepeatDueMs(), 1000 + MouseTracker::kRepeatDelayMs);
  // The literal times pin the delay at 250 ms: a press at 1000 first repeats at 1250.
  EXPECT_FALSE(tracker.Repeat(1249, e));
  ASSERT_TRUE(tracker.Repeat(1250, e));
  EXPECT_EQ(e.kind, kMouseRepeat);
  EXPECT_EQ(e.column, 79);
  EXPECT_EQ(e.row, 5);
  // Later repeats come 55 ms apart: 1250 + 55 = 1305.
  EXPECT_FALSE(tracker.Repeat(1304, e));
  EXPECT_TRUE(tracker.Repeat(1305, e));
  tracker.Report(Drag(0, 79, 7), 1320, e);  // repeats follow the pointer
  // Due at 1305 + 55 = 1360, so the drag at 1320 moved the cell without starting the delay again.
  ASSERT_TRUE(tracker.Repeat(1360, e));
  EXPECT_EQ(e.row, 7);
  // A long stall gives one repeat, not a burst of the missed ones.
  EXPECT_TRUE(tracker.Repeat(5000, e));
  EXPECT_FALSE(tracker.Repeat(5001, e));
  tracker.Report(Release(0, 79, 7), 5002, e);
  EXPECT_FALSE(tracker.Repeat(9000, e));
}

TEST(MouseTracker, DoubleClickSameCellSameButtonInTime) {
  MouseTracker tracker;
  MouseEvent e;
  auto click = [&](int button, int column, uint64_t at) {
    tracker.Report(Press(button, column, 2), at, e);
    // Read before the release is reported, because that call writes to the same event.
    const bool isDouble = e.doubleClick;
    tracker.Report(Release(button, column, 2), at + 10, e);
    return isDouble;
  };
  EXPECT_FALSE(click(0, 5, 1000));
  // The limit is inclusive: a gap of exactly kDoubleClickMs still counts.
  EXPECT_TRUE(click(0, 5, 1000 + MouseTracker::kDoubleClickMs));
  EXPECT_FALSE(click(0, 5, 1500));  // a third press starts afresh
  EXPECT_FALSE(click(0, 6, 1600));  // another cell
  EXPECT_FALSE(click(2, 6, 1700));  // another button
  EXPECT_FALSE(click(2, 6, 1700 + MouseTracker::kDoubleClickMs + 1));  // too late
}

TEST(MouseTracker, ABareMoveIsAnEventOnlyWhenAskedFor) {
  MouseTracker tracker;
  MouseEvent e;
  MouseReport bare;
  bare.motion = true;
  bare.button = 3;  // no button
  bare.column = 4;
  bare.row = 2;
  EXPECT_FALSE(tracker.Report(bare, 0, e));
  tracker.PassBareMoves(true);
  ASSERT_TRUE(tracker.Report(bare, 0, e));
  EXPECT_EQ(e.kind, kMouseMove);
  EXPECT_EQ(e.button, 0);
  EXPECT_EQ(e.column, 4);
  EXPECT_EQ(e.row, 2);
  // At 1000 ms a held button would be well past its 250 ms delay.
  EXPECT_FALSE(tracker.Repeat(1000, e)) << "a bare move holds no button";
  tracker.PassBareMoves(false);
  EXPECT_FALSE(tracker.Report(bare, 0, e));
}

}  // namespace
}  // namespace korval
