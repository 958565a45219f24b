/*
 * Runs the score box, the search grid and the country list on a fake console and compares what
 * they draw, character by character. Keys are queued before a screen function is called, because
 * the call returns only after the screen has closed; the onTick hook copies rows while the screen
 * waits, and the checks read those copies afterwards. The first two tests share one small table
 * whose letters are chosen so that the totals can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/dxcc/country_list.h"
#include "ui/dxcc/dxcc_score_box.h"
#include "ui/dxcc/dxcc_search_grid.h"
#include "ui/dxcc/dxcc_test_world.h"

namespace korval::testing {
namespace {

// CW, SSB, RTTY, 160, 80, 40, 30, 20, 17, 15, 12, 10, 6, SAT
DxccTable ScoreTable() {
  // C1 holds an A on 30 m and C on CW, SSB and 20 m. D1, with its starred name, has A everywhere
  // and yet adds to no total expected below: the box reports 3 countries, not 4.
  DxccTable table;
  table.Append(Country("A1", "One", "W-A----W------"));
  table.Append(Country("B1", "Two", "-------W-----C"));
  table.Append(Country("C1", "Three", "CC----AC------"));
  table.Append(Country("D1", "*Gone", "AAAAAAAAAAAAAA"));
  return table;
}

TEST(DxccScoreBoxTest, CumulativeScoresPerLineAndTheTwoTonesWithSoundOff) {
  DxccWorld w;
  w.ui.settings.soundOn = false;
  const DxccTable table = ScoreTable();
  w.console().PushKey(kKeyEsc);
  std::vector<std::string> rows;
  w.onTick = [&] {
    // Rows are appended without clearing, so indexes 0 to 24 stay those of the first tick, however
    // many follow.
    for (int r = 0; r < 25; ++r) rows.push_back(w.Row(r));
  };
  DxccScoreBox(w.ui.d(), table);
  // The box's top row is CentreRow - 11 = 1.
  EXPECT_NE(rows[1].find(" 3 countries in the table "), std::string::npos);
  EXPECT_EQ(rows[2].substr(18, 44), "D X C C       Worked     Confirmed      ARRL");
  // Worked includes C and A, and confirmed includes A. Mixed looks at the modes: A1 and C1 count,
  // while B1, with letters only on 20 m and SAT, does not.
  EXPECT_EQ(rows[4].substr(18, 43), "M i x e d         2           2           1");
  EXPECT_EQ(rows[5].substr(18, 43), "S S B             1           1           0");
  EXPECT_EQ(rows[6].substr(18, 43), "C W               2           1           0");
  EXPECT_EQ(rows[7].substr(18, 43), "R T T Y           1           1           1");
  EXPECT_EQ(rows[13].substr(18, 43), "20  m             3           1           0");
  // Band-slot counts added up over 160-10 m: 40 m A, 20 m W W C.
  EXPECT_EQ(rows[19].substr(18, 43), "160-10 m          4           2           1");
  EXPECT_EQ(rows[21].substr(18, 43), "SAT               1           1           0");
  // Both tones are expected although soundOn is false.
  const auto& tones = w.ui.fake.speaker.Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0], (ToneRecord{1200, 150}));
  EXPECT_EQ(tones[1], (ToneRecord{1000, 150}));
}

TEST(DxccSearchGridTest, CountsByLetterAndTheSelectedCellMoves) {
  DxccWorld w;
  const DxccTable table = ScoreTable();
  w.console().PushKey(kKeyRight);
  w.console().PushKey(kKeyDown);
  w.console().PushKey(kKeyEsc);
  std::vector<std::string> rows;
  std::vector<uint8_t> cwWorkedAttr;
  w.onTick = [&] {
    rows.clear();
    for (int r = 0; r < 25; ++r) rows.push_back(w.Row(r));
    // Collected on each tick without clearing, so the first entry shows the cell before the keys
    // and the last one after them.
    cwWorkedAttr.push_back(w.Attr(13, 15));  // screen row CentreRow + 2 (from 1), CW cell
  };
  DxccSearchGrid(w.ui.d(), table);
  // Screen rows from 1: the "-" row on CentreRow = 12, "W" on 14, "C" on 16, "A" on 18.
  EXPECT_EQ(rows[11].substr(8, 19), "- \xB3  1\xBA  1\xB3  2\xB3  2\xBA");
  EXPECT_EQ(rows[13].substr(8, 19), "W \xB3  0\xBA  1\xB3  0\xB3  0\xBA");
  EXPECT_EQ(rows[15].substr(8, 19), "C \xB3  1\xBA  1\xB3  1\xB3  0\xBA");
  EXPECT_EQ(rows[17].substr(8, 19), "A \xB3  1\xBA  0\xB3  0\xB3  1\xBA");
  EXPECT_EQ(rows[10].substr(8, 8), "  \xDA\xC4\xC4\xC4\xD2\xC4");
  const uint8_t err = w.ui.colours.Attribute(kErr);
  // Text and background swapped; the & 7 drops the bright bit, which has no place in a background
  // of three bits.
  const uint8_t inverted = static_cast<uint8_t>(w.ui.colours.Back(kErr) + 16 * (w.ui.colours.Text(kErr) & 7));
  ASSERT_GE(cwWorkedAttr.size(), 3u);
  EXPECT_EQ(cwWorkedAttr[0], err);
  EXPECT_EQ(cwWorkedAttr.back(), inverted);
}

TEST(CountryListTest, ManyPrefixesStartOnTheFirstRowInsideTheFrame) {
  // 330 entries fill 22 lines of 15 and can start on row 3; entry 331 needs a 23rd line, so the
  // list moves up to row 2.
  EXPECT_EQ(CountryListCell(1, 330).row, 3);
  EXPECT_EQ(CountryListCell(1, 331).row, 2);
  EXPECT_EQ(CountryListCell(16, 345).row, 3);
  EXPECT_EQ(CountryListCell(16, 345).column, 4);
  EXPECT_EQ(CountryListCell(15, 345).column, 74);

  DxccWorld w;
  w.FillTable(345);
  w.console().PushKey(kKeyEsc);
  std::vector<std::string> rows;
  w.onTick = [&] {
    rows.clear();
    for (int r = 0; r < 25; ++r) rows.push_back(w.Row(r));
  };
  w.ui.d().SaveScreen(2);
  CountryList(w.ui.d(), w.table, 7, '-');  // nothing worked on 30 m
  EXPECT_NE(rows[0].find(" Band : 30 m "), std::string::npos);
  EXPECT_NE(rows[0].find(" Status : - "), std::string::npos);
  EXPECT_EQ(rows[1].substr(0, 13), "\xB3  0001 0002 ");
  // The 23rd line starts with entry 22 * 15 + 1 = 331, so 345 entries fill the frame exactly.
  EXPECT_EQ(rows[23].substr(0, 13), "\xB3  0331 0332 ");
  EXPECT_EQ(rows[23].substr(73, 4), "0345");
}

TEST(CountryListTest, MoreThanAScreenComesAPageAtATimeAndNoMatchSaysSo) {
  DxccWorld w;
  w.FillTable(400);
  // Enter turns from the first 345 entries to the remaining 55, and Esc leaves.
  w.console().PushKey(kKeyEnter);
  w.console().PushKey(kKeyEsc);
  w.ui.d().SaveScreen(2);
  CountryList(w.ui.d(), w.table, 0, '-');
  EXPECT_TRUE(w.Saw("0345"));
  EXPECT_TRUE(w.Saw("0400"));

  DxccWorld none;
  none.FillTable(3);
  none.ui.settings.soundOn = false;
  none.ui.messages.text[65] = "Try again.";
  std::vector<std::string> notice;
  none.onTick = [&] {
    // Only the first sighting is kept, so later ticks cannot overwrite it.
    if (notice.empty() && none.Row(12).find("No matching") != std::string::npos) {
      for (int row = 11; row <= 14; ++row) notice.push_back(none.Row(row).substr(24, 31));
    }
  };
  none.ui.d().SaveScreen(2);
  const CellBuffer list = none.ui.cells();
  CountryList(none.ui.d(), none.table, 0, 'A');
  // Both lines in one box as wide as the longer, on rows CentreRow - 1 ... + 2, each centred.
  ASSERT_EQ(notice.size(), 4u);
  EXPECT_EQ(notice[0], "\xDA" + std::string(29, '\xC4') + "\xBF");
  EXPECT_EQ(notice[1], "\xB3 No matching entries found.  \xB3");
  EXPECT_EQ(notice[2], "\xB3         Try again.          \xB3");
  EXPECT_EQ(notice[3], "\xC0" + std::string(29, '\xC4') + "\xD9");
  // The notice must leave the screen as it found it.
  EXPECT_EQ(none.ui.cells(), list);
}

}  // namespace
}  // namespace korval::testing
