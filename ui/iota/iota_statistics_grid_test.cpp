/*
 * Runs the grid on scripted keys and clicks and compares the screens recorded while it waited for
 * input. Each test queues its whole script first and then calls Grid or Open, so the script must
 * end with the events that close every screen it opened. A frame is stored only when the picture
 * or cursor has changed, which means ignored input adds none and frame indexes follow visible
 * steps. Columns passed to RowText and AttrAt count from 0, one less than the columns in the
 * grid's own code.
 */
#include "ui/iota/iota_statistics_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/iota/iota_test_world.h"
#include "ui/iota/reference_list.h"

namespace korval {
namespace {

using testing::IotaWorld;

// 25 lines: the box's top row is CentreRow - 10 = 2.
constexpr int T = 2;
// The odd rows between these hold the separator rules.
constexpr int kCountRow[] = {T + 6, T + 8, T + 10, T + 12};

// Puts entries on both sides of a limit and one of each status into the table, so the expected
// counts can be worked out by hand. EU has 174 numbers within its limit, of which one is worked
// and one confirmed, leaving 172 for "-".
struct GridWorld : IotaWorld {
  GridWorld() {
    w.settings.iotaLimit[0] = 174;  // LASTIOTA with EU at 174
    table.SetIotaStatus(IotaIndexOf(1, 1), 'W');
    table.SetIotaStatus(IotaIndexOf(1, 174), 'C');
    table.SetIotaStatus(IotaIndexOf(1, 175), 'W');  // above the limit
    table.SetIotaStatus(IotaIndexOf(2, 1), 'A');
    table.SetIotaStatus(IotaIndexOf(7, 100), 'A');
    table.SetIotaStatus(IotaIndexOf(4, 7), 'x');    // a stray byte
  }
  void Grid() {
    Record([this] { IotaStatistics(w.d(), table); });
  }
  // Repeats the colour swap of the grid's highlight, including the dropped bright bit, so the two
  // must change together.
  uint8_t Inverted() const {
    return static_cast<uint8_t>(w.colours.Back(kErr) + 16 * (w.colours.Text(kErr) & 7));
  }
  // The selected cell of a frame as "EU -", "AS W", ...; empty when none.
  std::string Selected(const CellBuffer& frame) const {
    for (int status = 0; status < 4; ++status) {
      for (int continent = 1; continent <= 7; ++continent) {
        // Looking at the first column of a cell is enough to find the highlight; its width is
        // checked separately in the first test.
        if (AttrAt(frame, kCountRow[status], 24 + 4 * (continent - 1)) == Inverted()) {
          return std::string(kContinentCodes[static_cast<std::size_t>(continent - 1)]) + " " + "-WCA"[status];
        }
      }
    }
    return "";
  }
};

TEST(IotaStatisticsGrid, CountsUpToTheLimitsWithTotalsAndTheLimitRow) {
  GridWorld t;
  t.Key(kKeyEsc);
  // A patterned background makes anything the grid fails to put back show up in the last
  // comparison.
  t.w.FillPattern();
  const CellBuffer before = t.w.cells();
  t.Grid();
  ASSERT_EQ(t.frames.size(), 1u);
  const CellBuffer& f = t.frames[0];
  EXPECT_EQ(RowText(f, T, 19, 19), "\xDA");
  EXPECT_EQ(RowText(f, T, 59, 59), "\xBF");
  EXPECT_EQ(RowText(f, T + 19, 59, 59), "\xD9");
  EXPECT_EQ(RowText(f, T + 2, 32, 46), "IOTA statistics");
  EXPECT_EQ(RowText(f, T + 4, 25, 55), "EU  AF  AN  AS  NA  OC  SA  TOT");
  EXPECT_EQ(RowText(f, T + 5, 21, 56),
            "  \xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2"
            "\xC4\xC4\xC4\xD2\xC4\xC4\xC4\xC4\xBF");
  // The literals are split because a hex escape takes in every hex digit that follows: "\xB3172"
  // would be read as one oversized character. The "-" row adds up to 172 + 134 + 50 + 199 + 250 +
  // 285 + 99 = 1189.
  EXPECT_EQ(RowText(f, kCountRow[0], 21, 56), "- \xB3" "172\xB3" "134\xB3 50\xB3" "199\xB3" "250\xB3" "285\xB3 99\xBA" "1189\xB3");
  EXPECT_EQ(RowText(f, kCountRow[1], 21, 56), "W \xB3  1\xB3  0\xB3  0\xB3  0\xB3  0\xB3  0\xB3  0\xBA   1\xB3");
  EXPECT_EQ(RowText(f, kCountRow[2], 21, 56), "C \xB3  1\xB3  0\xB3  0\xB3  0\xB3  0\xB3  0\xB3  0\xBA   1\xB3");
  EXPECT_EQ(RowText(f, kCountRow[3], 21, 56), "A \xB3  0\xB3  1\xB3  0\xB3  0\xB3  0\xB3  0\xB3  1\xBA   2\xB3");
  EXPECT_EQ(RowText(f, T + 7, 21, 56),
            "  \xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC5"
            "\xC4\xC4\xC4\xD7\xC4\xC4\xC4\xC4\xB4");
  EXPECT_EQ(RowText(f, T + 13, 21, 56),
            "  \xC6\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xD8"
            "\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xCD\xB5");
  // The "#" row: the limits, and under TOT every counted entry.
  EXPECT_EQ(RowText(f, T + 14, 21, 56), "# \xB3" "174\xB3" "135\xB3 50\xB3" "200\xB3" "250\xB3" "285\xB3" "100\xBA" "1193\xB3");
  EXPECT_EQ(RowText(f, T + 15, 21, 56),
            "  \xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1"
            "\xC4\xC4\xC4\xD0\xC4\xC4\xC4\xC4\xD9");
  // Worked from column 24; confirmed ending at column 20 + 31.
  EXPECT_EQ(RowText(f, T + 17, 23, 50), "Worked:   4   Confirmed:   3");
  EXPECT_EQ(t.Selected(f), "EU -");
  // Column 27 is the bar just after the EU cell, so the highlight must end after three columns.
  EXPECT_EQ(AttrAt(f, kCountRow[0], 27), t.w.colours.Attribute(kErr));
  EXPECT_EQ(t.w.cells(), before);
}

TEST(IotaStatisticsGrid, KeysMoveTheSelectionWithinTheGrid) {
  struct Case {
    std::vector<KeyCode> keys;
    const char* selected;
  };
  // Most scripts push past an edge, where the selection has to stop instead of wrapping round; the
  // fourth Down, for example, stays on "A".
  const std::vector<Case> cases = {
      {{kKeyLeft, kKeyUp}, "EU -"},
      {{kKeyRight, kKeyRight, kKeyRight, kKeyDown}, "AS W"},
      {{kKeyEnd, kKeyRight}, "SA -"},  // TOT cannot be selected
      {{kKeyEnd, kKeyHome}, "EU -"},
      {{kKeyDown, kKeyDown, kKeyDown, kKeyDown}, "EU A"},
  };
  for (const Case& c : cases) {
    GridWorld t;
    for (KeyCode key : c.keys) t.Key(key);
    t.Key(kKeyEsc);
    t.Grid();
    // The last frame is the grid as it stood before Esc closed it.
    EXPECT_EQ(t.Selected(t.frames.back()), c.selected) << c.selected;
  }
}

TEST(IotaStatisticsGrid, AReferenceListHoldsExactlyTheCellsCount) {
  GridWorld t;
  t.Key(kKeyEnter);  // EU "-": 172 numbers
  t.Key(kKeyEsc);    // the list
  t.Key(kKeyEsc);    // the grid
  t.Grid();
  // The grid, the list over it, and the grid again.
  ASSERT_EQ(t.frames.size(), 3u);
  const CellBuffer& list = t.frames[1];
  EXPECT_EQ(RowText(list, 1, 19, 33), " Continent : EU");
  EXPECT_EQ(RowText(list, 1, 49, 60), " Status : - ");
  EXPECT_EQ(AttrAt(list, 5, 5), 14 + 16 * 2);
  // Fifteen to a line from column 4, the first line holding 002 ... 016 (001 is worked).
  EXPECT_EQ(RowText(list, 3, 3, 75), "002  003  004  005  006  007  008  009  010  011  012  013  014  015  016");
  int numbers = 0;
  for (int row = 3; row < 24; ++row) {
    for (int k = 0; k < 15; ++k) {
      const std::string cell = RowText(list, row, 3 + 5 * k, 5 + 5 * k);
      if (cell != "   ") {
        ++numbers;
        // 174 is confirmed and 175 lies above the limit, so 173 is the highest number that may
        // appear.
        EXPECT_LE(std::stoi(cell), 173) << cell;
      }
    }
  }
  EXPECT_EQ(numbers, 172);
  // Eleven full lines hold 11 * 15 = 165 numbers, so the twelfth, on row 14, starts with 167 and
  // holds the remaining seven.
  EXPECT_EQ(RowText(list, 14, 3, 11), "167  168 ");
  // Back on the grid, the same cell.
  EXPECT_EQ(t.frames[2], t.frames[0]);
}

TEST(IotaStatisticsGrid, AnEmptyCellGivesTheNoticeAndTheErrorSound) {
  GridWorld t;
  // A second line shorter than the first shows that each line is centred by its own length.
  t.w.messages.text[65] = "Try again.";
  t.Key(kKeyDown);
  t.Key(kKeyDown);
  t.Key(kKeyDown);  // EU "A": none
  t.Key(kKeyEnter);
  t.Key(kKeyEsc, 1000);  // the error sound waits for a key
  t.Key(kKeyEsc);
  t.Grid();
  // Two lines in a box as wide as the longer (26: columns 25 ... 55), rows CentreRow - 1 ... + 2,
  // each line centred on column 40, yellow on green.
  const CellBuffer* notice = nullptr;
  // Searched by text, since the moves before it add frames of their own.
  for (const CellBuffer& frame : t.frames) {
    if (RowText(frame, 12, 26, 51) == "No matching entries found.") notice = &frame;
  }
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(RowText(*notice, 13, 24, 54), "\xB3         Try again.          \xB3");
  EXPECT_EQ(RowText(*notice, 11, 24, 24), "\xDA");
  EXPECT_EQ(RowText(*notice, 14, 54, 54), "\xD9");
  EXPECT_EQ(AttrAt(*notice, 13, 34), 14 + 16 * 2);
  EXPECT_EQ(t.w.fake.speaker.Tones(), (std::vector<ToneRecord>{{1200, 150}, {1000, 150}}));
  EXPECT_EQ(t.Selected(t.frames.back()), "EU A");
}

TEST(IotaStatisticsGrid, AZeroLimitLeavesAnEmptyColumnWithoutAList) {
  GridWorld t;
  // Index 2 is the third continent, AN, which two steps to the right reach.
  t.w.settings.iotaLimit[2] = 0;
  t.w.settings.soundOn = false;
  t.Key(kKeyRight);
  t.Key(kKeyRight);
  t.Key(kKeyEnter);  // AN "-": nothing
  t.Key(kKeyEsc, 2000);
  t.Grid();
  const CellBuffer& f = t.frames.front();
  // The AF cell, the bar and then the AN cell, which shows 0 instead of staying blank.
  EXPECT_EQ(RowText(f, kCountRow[0], 28, 34), "134\xB3  0");
  EXPECT_EQ(RowText(f, T + 14, 31, 34), "\xB3  0");
  EXPECT_TRUE(t.SawText("No matching entries found."));
  EXPECT_TRUE(t.w.fake.speaker.Tones().empty());
}

TEST(IotaStatisticsGrid, ClicksSelectCellsAndADoubleClickOpensTheList) {
  GridWorld t;
  t.w.EnableMouse();
  t.Click(44 - 1, kCountRow[1]);        // a bar column: nothing
  t.Click(41 - 1, kCountRow[1]);        // NA W
  t.Click(41 - 1, kCountRow[1] + 1);    // a rule: nothing
  // The press selects and opens in one step without waiting between, so the next frame is already
  // the list.
  t.Click(25 - 1, kCountRow[2], kMouseLeft, true);  // EU C, opened: 174
  t.Key(kKeyEsc);
  t.Click(10, 10, kMouseRight);         // closes
  t.Grid();
  // First view, NA W, the list and the grid again; the clicks on a bar and on a rule leave no
  // frame.
  ASSERT_GE(t.frames.size(), 4u);
  EXPECT_EQ(t.Selected(t.frames[1]), "NA W");
  EXPECT_EQ(RowText(t.frames[2], 3, 3, 5), "174");
  EXPECT_EQ(RowText(t.frames[2], 3, 8, 10), "   ");
  EXPECT_EQ(t.Selected(t.frames.back()), "EU C");
}

TEST(IotaStatisticsGrid, ListsLeaveTheCurrentReferenceOfTheScreen) {
  GridWorld t;
  // Runs through the IOTA screen itself: F3 opens the grid, Enter the list, and the three Esc keys
  // close the list, the grid and the screen in turn. The current reference must be the same before
  // and after.
  t.table.lastIotaIndex = 400;
  t.Key(kKeyF3);
  t.Key(kKeyEnter);
  t.Key(kKeyEsc);
  t.Key(kKeyEsc);
  t.Key(kKeyEsc);
  t.Open();
  EXPECT_EQ(t.Current(t.frames.back()), "AS-035");
  EXPECT_EQ(t.Current(t.frames.front()), "AS-035");
}

}  // namespace
}  // namespace korval
