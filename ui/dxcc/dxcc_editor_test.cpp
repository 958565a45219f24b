#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ui/dxcc/dxcc_test_world.h"

namespace korval::testing {
namespace {

constexpr int kStatusRow = 24;  // 25 lines, from 0

// A short sorted table for the quick search.
DxccTable SearchTable() {
  DxccTable table;
  for (const char* prefix : {"3A", "9A", "DL", "H4", "HB9", "K", "KG4", "KH6", "VK"}) {
    table.Append(MakeDxccEntry(prefix, std::string("Land ") + prefix));
  }
  return table;
}

TEST(DxccEditorTest, OpensOnTheLastSpotsCountryAndLeavesWithoutAQuestion) {
  DxccWorld w;
  w.FillTable(400);
  w.ui.FillPattern();
  const CellBuffer before = w.ui.cells();
  w.console().PushKey(kKeyEsc);
  std::string heading, centre, status;
  w.onTick = [&] {
    if (heading.empty()) {
      heading = w.Row(0);
      centre = w.Row(12);
      status = w.Row(kStatusRow);
    }
  };
  w.Open("0200");
  EXPECT_EQ(heading.substr(0, 36), " Pfx   Country                CW SSB");
  EXPECT_EQ(centre.substr(0, 30), " 0200  Country 200            ");
  EXPECT_NE(status.find("DXCC  \x11\xD9:EDIT  INS  DEL  F2:SEARCH  F3:SCORE  F4:PRINT"), std::string::npos);
  EXPECT_EQ(w.ui.cells(), before);
  EXPECT_EQ(w.ui.d().StatusScreen(), ScreenState::Receive);
  EXPECT_FALSE(w.Saw("Save the changes"));
}

TEST(DxccEditorTest, QuickSearchTakesASecondLetterWithinOneSecond) {
  struct Case {
    const char* keys;
    uint64_t secondDelayMs;
    int row;  // highlighted screen row = table row in a short table
  };
  const Case cases[] = {
      {"kh", 500, 8},   // K then H: the first prefix beginning with KH
      {"kh", 1100, 4},  // the H alone after more than a second: H4
      {"k", 0, 6},
      {"q", 0, 12},     // no prefix begins with Q: nothing moves
  };
  for (const Case& c : cases) {
    DxccWorld w;
    w.table = SearchTable();
    w.console().PushKey(KeyForCharacter(static_cast<uint8_t>(c.keys[0])));
    if (c.keys[1] != 0) w.console().PushKey(KeyForCharacter(static_cast<uint8_t>(c.keys[1])), c.secondDelayMs);
    int row = -1;
    w.console().PushKey(kKeyEsc, c.secondDelayMs + 10);
    w.onTick = [&] { row = w.HighlightedRow(); };
    w.Open();
    EXPECT_EQ(row, std::min(c.row, 9)) << c.keys << " " << c.secondDelayMs;
  }
}

TEST(DxccEditorTest, InsertIntoAFullTableIsRefusedWithANotice) {
  DxccWorld w;
  w.FillTable(400);
  w.WriteDxccFile();
  const DxccTable before = w.table;
  w.console().PushKey(kKeyIns);
  w.console().PushKey(kKeyEsc, 5000);
  w.Open();
  EXPECT_TRUE(w.Saw("The DXCC table is full. Countries at most: 400"));
  EXPECT_TRUE(w.table.Count() == 400 && w.table.Row(400) == before.Row(400));
  const auto& tones = w.ui.fake.speaker.Tones();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones[0], (ToneRecord{1200, 150}));
  EXPECT_EQ(tones[1], (ToneRecord{1000, 150}));
  // Nothing changed, so Esc left without the save question.
  EXPECT_FALSE(w.Saw("Save the changes"));
}

// One accepted edit: Enter on the highlighted row, "c" into CW, Enter.
void EditCwOfHighlightedRow(DxccWorld& w) {
  w.console().PushKey(kKeyEnter);
  w.console().PushText("c");
  w.console().PushKey(kKeyEnter);
}

TEST(DxccEditorTest, YesSavesSortedWithTheBackupAndConfirms) {
  DxccWorld w;
  w.table = SearchTable();
  w.WriteDxccFile();
  const std::string original = w.dir.Read(kDxccFileName);
  // A new country typed at the top of the list sorts into its place on saving.
  w.console().PushKey(kKeyHome);
  w.console().PushKey(kKeyIns);
  w.console().PushText("JA\tJapan\r");
  w.console().PushKey(kKeyEsc);
  w.console().PushText("y");
  w.Open();
  EXPECT_EQ(w.dir.Read(kDxccBackupFileName), original);
  DxccTable saved;
  ASSERT_TRUE(LoadDxccTable(w.dir.path(), saved).Loaded());
  ASSERT_EQ(saved.Count(), 10);
  EXPECT_EQ(saved.Row(6).prefix, "JA  ");
  EXPECT_EQ(saved.Row(6).name, "Japan               ");
  EXPECT_TRUE(w.Saw("The file has been saved."));
}

// A save on a full disk fails like any failed save: DXCC.DAT is as it was, the edits stay, and
// the next save, once there is room, writes them.
TEST(DxccEditorTest, ASaveOnAFullDiskKeepsTheEditsForTheNextSave) {
  DxccWorld w;
  w.table = SearchTable();
  w.WriteDxccFile();
  const std::string original = w.dir.Read(kDxccFileName);
  w.dataFiles.spaceLeft = 100;
  int saves = 0;
  w.dataFiles.beforeStep = [&](int, const std::string& step) {
    if (step == "open-replace DXCC.NEW" && ++saves == 2) w.dataFiles.spaceLeft = -1;
  };
  w.console().PushKey(kKeyHome);
  w.console().PushKey(kKeyIns);
  w.console().PushText("JA\tJapan\r");
  w.console().PushKey(kKeyEsc);
  w.console().PushText("y");            // the disk is full
  w.console().PushKey(kKeyEsc, 5000);   // after the notice: still changed, asked again
  w.console().PushText("y", 6000);      // there is room now (the question takes no key typed ahead)
  w.Open();
  EXPECT_TRUE(w.Saw("DXCC.DAT not saved; the changes are kept."));
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(w.dir.Read(kDxccBackupFileName), original);
  DxccTable saved;
  ASSERT_TRUE(LoadDxccTable(w.dir.path(), saved).Loaded());
  EXPECT_TRUE(FindDxccRow(saved, "JA"));
  EXPECT_TRUE(w.Saw("The file has been saved."));
}

TEST(DxccEditorTest, NoReloadsTheFileAndAnInsertedCountryIsGone) {
  DxccWorld w;
  w.table = SearchTable();
  w.WriteDxccFile();
  w.console().PushKey(kKeyIns);
  w.console().PushText("ZZ\tNowhere\r");
  w.console().PushKey(kKeyDel);
  w.console().PushText("y");
  w.console().PushKey(kKeyEsc);
  w.console().PushText("n");
  w.Open();
  EXPECT_EQ(w.table.Count(), 9);
  EXPECT_FALSE(FindDxccRow(w.table, "ZZ"));
  EXPECT_FALSE(std::filesystem::exists(w.dir / kDxccBackupFileName));
}

TEST(DxccEditorTest, UnansweredQuestionStaysButTheEscLegendLeavesWithTheEditsInMemory) {
  DxccWorld w;
  w.table = SearchTable();
  w.WriteDxccFile();
  const std::string original = w.dir.Read(kDxccFileName);
  w.console().PushKey(kKeyHome);
  EditCwOfHighlightedRow(w);
  w.console().PushKey(kKeyEsc);
  w.console().PushKey(kKeyEsc);   // the question is not answered: the list stays
  w.console().PushKey(kKeyDown);  // and takes keys
  int rowAfterDown = -1;
  w.console().PushClick(76, kStatusRow);  // the Esc legend ("Quit:Esc" ends in column 79)
  w.console().PushMouse(kMousePress, kMouseRight, 40, 12);  // cancels the question
  w.onTick = [&] {
    if (w.Saw("Save the changes") && rowAfterDown < 0 && w.ui.fake.console.ScriptedEvents() == 3) {
      rowAfterDown = w.HighlightedRow();
    }
  };
  w.Open();
  EXPECT_EQ(rowAfterDown, 2);
  EXPECT_EQ(w.table.Row(1).Letter(DxccSlot::Cw), 'C');
  EXPECT_EQ(w.dir.Read(kDxccFileName), original);
  EXPECT_EQ(w.ui.d().StatusScreen(), ScreenState::Receive);
}

TEST(DxccEditorTest, AShutdownDuringTheQuestionLeavesWithoutSaving) {
  DxccWorld w;
  w.table = SearchTable();
  w.WriteDxccFile();
  const std::string original = w.dir.Read(kDxccFileName);
  EditCwOfHighlightedRow(w);
  w.console().PushKey(kKeyEsc);
  w.onTick = [&] {
    if (w.ScreenHas("Save the changes")) w.ui.fake.signals.RequestShutdown();
  };
  w.Open();  // returns instead of waiting for keys that never come
  EXPECT_EQ(w.dir.Read(kDxccFileName), original);
  EXPECT_FALSE(std::filesystem::exists(w.dir / kDxccBackupFileName));
}

TEST(DxccEditorTest, ConnectedModeComesBackToTheInputLine) {
  DxccWorld w;
  w.table = SearchTable();
  w.ui.mode.EnterConnected();
  w.console().PushKey(kKeyEsc);
  w.Open();
  EXPECT_EQ(w.ui.d().StatusScreen(), ScreenState::Connected);
  EXPECT_EQ(w.ui.screen().WindowTop(), w.ui.d().Lines() - 1);
}

TEST(DxccEditorTest, ScrollBarClicksAndDragMoveTheList) {
  DxccWorld w;
  w.FillTable(400);
  std::vector<std::string> centre;
  w.console().PushClick(79, 23);  // the down arrow: like Down
  w.console().PushMouse(kMousePress, kMouseLeft, 79, 12);  // the track: the list jumps there
  w.console().PushMouse(kMouseRelease, kMouseLeft, 79, 12);
  w.console().PushMouse(kMousePress, kMouseLeft, 79, 12);  // now the thumb: a drag
  w.console().PushMouse(kMouseMove, kMouseLeft, 79, 23);
  w.console().PushMouse(kMouseRelease, kMouseLeft, 79, 23);
  w.console().PushKey(kKeyEsc);
  w.onTick = [&] {
    if (w.HighlightedRow() > 0) centre.push_back(w.Row(w.HighlightedRow()).substr(1, 4));
  };
  w.Open();
  ASSERT_GE(centre.size(), 4u);
  EXPECT_EQ(centre.front(), "0012");
  EXPECT_NE(std::find(centre.begin(), centre.end(), "0013"), centre.end());
  EXPECT_EQ(centre.back(), "0400");
}

TEST(DxccEditorTest, RowsWithOddBytesAreDrawnAndCountedWithoutHarm) {
  DxccWorld w;
  w.table.Append(Country("\x01\xFE", "Ctrl\x07\x0A\x0D\xE1\xFF", "x\x01\xB0WCA--------?"));
  w.table.Append(Country("K", "*Gone"));
  w.console().PushKey(kKeyF3);
  w.console().PushKey(kKeyEsc);
  w.console().PushKey(kKeyF2);
  w.console().PushKey(kKeyEnter);
  // The no-match notice sounds and waits first.
  w.console().PushKey(kKeyEsc, 5000);
  w.console().PushKey(kKeyEsc, 5100);
  w.Open();
  EXPECT_TRUE(w.Saw(" 1 countries in the table "));
  EXPECT_EQ(w.table.Count(), 2);
}

}  // namespace
}  // namespace korval::testing
