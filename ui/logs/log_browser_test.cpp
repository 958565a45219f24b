/*
 * Drives the whole browser from a script of keys and mouse events and checks the screens it showed
 * and the files it left. Each test writes a log, pushes its events and then calls LogBrowser,
 * which returns once an event, a notice or a shutdown closes it. The world takes a snapshot of the
 * screen at each wait, so Before() is the screen that met the last event and Before(1) the one a
 * wait earlier. The script has to be complete before the call, because the call does not return in
 * between.
 */
#include "ui/logs/log_browser.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "ui/logs/log_screen_test_world.h"

namespace korval {
namespace {

using testing::LogScreenWorld;
using testing::NumberedText;
using testing::ReadFileBytes;
using testing::WriteLogFile;

// Pads to the 79 cells of a row, so a comparison also proves that the rest of the row is blank.
std::string Row79(const std::string& text) {
  std::string row = text;
  row.resize(79, ' ');
  return row;
}

// The parameter is the number of screen lines.
class LogBrowserTest : public ::testing::TestWithParam<int> {};

TEST_P(LogBrowserTest, OpensOnTheLastPageWithTheCentreRowHighlighted) {
  LogScreenWorld w(GetParam());
  w.WriteNumbered(1000);
  w.fake.console.PushKey(kKeyEsc);
  const CellBuffer before = w.cells();
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  const int h = GetParam() - 2, centre = (GetParam() - 1) / 2;
  EXPECT_EQ(RowText(w.Before(), 1, 0, 78), Row79(NumberedText(1000 - h + 1)));
  EXPECT_EQ(RowText(w.Before(), h, 0, 78), Row79(NumberedText(1000)));
  EXPECT_EQ(RowText(w.Before(), centre, 0, 78), Row79(NumberedText(1000 - h + centre)));
  EXPECT_EQ(AttrAt(w.Before(), centre, 0), w.colours.Attribute(kVidInv));
  EXPECT_EQ(AttrAt(w.Before(), centre + 1, 0), w.colours.Attribute(kShow));
  EXPECT_EQ(RowText(w.Before(), GetParam() - 1, 1, 19), "Record" + std::string(GetParam() == 25 ? "  978" : "  953") + " -  1000");
  EXPECT_NE(RowText(w.Before(), 0).find("kHz    DX call"), std::string::npos);
  // Closing puts back the screen the browser covered.
  EXPECT_EQ(w.cells(), before);
  EXPECT_EQ(w.d().StatusScreen(), ScreenState::Receive);
}

INSTANTIATE_TEST_SUITE_P(Lines, LogBrowserTest, ::testing::Values(25, 50));

TEST(LogBrowser, ShortLogShowsItsRecordsAndBlankRows) {
  LogScreenWorld w;
  w.WriteNumbered(5);
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_EQ(RowText(w.Before(), 5, 0, 78), Row79(NumberedText(5)));
  // The opening highlight would be row 12; with five records it is clamped to row 5.
  EXPECT_EQ(AttrAt(w.Before(), 5, 0), w.colours.Attribute(kVidInv));
  for (int r = 6; r <= 23; ++r) EXPECT_EQ(RowText(w.Before(), r, 0, 78), std::string(79, ' ')) << r;
  // Cells 7 to 19 are the two numbers without the label, 5 + 3 + 5 = 13 characters.
  EXPECT_EQ(RowText(w.Before(), 24, 7, 19), "    1 -     5");
}

TEST(LogBrowser, KeysAtTheEndsDoNothingAndScrollingPastTheCacheReloadsIt) {
  LogScreenWorld w;
  w.WriteNumbered(1000);
  w.fake.console.PushKey(kKeyHome);
  for (int i = 0; i < 3; ++i) w.fake.console.PushKey(kKeyUp);  // at the first record: nothing
  w.fake.console.PushKey(kKeyPgUp);
  for (int i = 0; i < 130; ++i) w.fake.console.PushKey(kKeyDown);
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  // After Home the three Ups and PgUp leave the screen exactly as it was.
  const std::size_t afterHome = w.seen.size() - 1 - 130 - 4;
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(w.seen[afterHome + i], w.seen[afterHome]);
  // 130 Downs: the highlight went to row 22 and the view on by 109 records.
  EXPECT_EQ(RowText(w.Before(), 22, 0, 78), Row79(NumberedText(131)));
  EXPECT_EQ(AttrAt(w.Before(), 22, 0), w.colours.Attribute(kVidInv));
  EXPECT_EQ(RowText(w.Before(), 1, 0, 78), Row79(NumberedText(110)));
}

TEST(LogBrowser, MarkTwiceLeavesABlankInColumn69) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  // The three presses set the mark, blank it and set it again, so both results of the toggle can
  // be seen.
  w.fake.console.PushKey(kKeyF3);
  w.fake.console.PushKey(kKeyF3);
  w.fake.console.PushKey(kKeyF3);
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  // The highlighted record is number 19 (row 12 of records 8-30).
  EXPECT_EQ(RowText(w.Before(1), 12, 68, 68), " ");
  EXPECT_EQ(RowText(w.Before(), 12, 68, 68), "^");
  const std::string bytes = ReadFileBytes(w.Dat());
  // A record takes 80 bytes with its length in byte 0, so column 69 is byte 69 of the record and
  // cell 68 on the screen. Record 19 starts at 18 * 80.
  EXPECT_EQ(bytes[18 * 80 + 69], '^');
  EXPECT_EQ(bytes.size(), 30u * 80);
}

TEST(LogBrowser, PurgeOfTwoMarkedRecordsKeepsTheFullLogAsBak) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  const std::string full = ReadFileBytes(w.Dat());
  // Marks record 19, moves up and marks record 18, then asks for the purge.
  w.fake.console.PushKey(kKeyF3);
  w.fake.console.PushKey(kKeyUp);
  w.fake.console.PushKey(kKeyF3);
  w.fake.console.PushKey(kKeyF4);
  w.fake.console.PushText("y");
  w.fake.console.PushKey(kKeyEsc, LogScreenWorld::kAfterNoticeMs);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  // The .BAK is the whole log as it was before the purge, marks and all.
  const std::string backup = ReadFileBytes(w.Bak());
  ASSERT_EQ(backup.size(), full.size());
  // The copy was taken by the test before the marks were set, so only its size is compared and the
  // marks are looked up in the backup.
  EXPECT_EQ(backup[17 * 80 + 69], '^');
  EXPECT_EQ(backup[18 * 80 + 69], '^');
  const std::string now = ReadFileBytes(w.Dat());
  ASSERT_EQ(now.size(), 28u * 80);
  EXPECT_EQ(now.find("record 19 "), std::string::npos);
  EXPECT_EQ(now.find("record 18 "), std::string::npos);
  EXPECT_TRUE(w.SeenAnywhere("Delete all marked records"));
  EXPECT_TRUE(w.SeenAnywhere("The file has been saved."));
  // The view goes back to the top after the rewrite; 28 records remain and 23 of them fit.
  EXPECT_EQ(RowText(w.Before(), 24, 7, 19), "    1 -    23");
}

TEST(LogBrowser, PurgeWithNothingMarkedAndNoAnswerChangesNothing) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  const std::string full = ReadFileBytes(w.Dat());
  // The first question is answered with no, the second with yes. A purge that finds no mark still
  // rewrites the log, which is why a backup equal to the log is expected.
  w.fake.console.PushKey(kKeyF4);
  w.fake.console.PushText("n");
  w.fake.console.PushKey(kKeyF4);
  w.fake.console.PushText("y");
  w.fake.console.PushKey(kKeyEsc, LogScreenWorld::kAfterNoticeMs);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_EQ(ReadFileBytes(w.Dat()), full);
  EXPECT_EQ(ReadFileBytes(w.Bak()), full);
}

TEST(LogBrowser, TrimOnTheLastRecordLeavesAnEmptyLogAndEmptyRows) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  // The highlighted record is trimmed together with those before it, so from the last record
  // nothing is left.
  w.fake.console.PushKey(kKeyEnd);
  w.fake.console.PushKey(kKeyF5);
  w.fake.console.PushText("Y");
  w.fake.console.PushKey(kKeyEsc, LogScreenWorld::kAfterNoticeMs);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_EQ(std::filesystem::file_size(w.Dat()), 0u);
  EXPECT_EQ(std::filesystem::file_size(w.Bak()), 30u * 80);
  // The browser stays open on the emptied log; the notice for an empty log belongs to opening it.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(RowText(w.Before(), r, 0, 78), std::string(79, ' ')) << r;
}

TEST(LogBrowser, BrokenTailIsDroppedAndTheNoticeSaysSo) {
  LogScreenWorld w;
  // Two whole records and 40 bytes of a third: 200 bytes in the file, of which 2 * 80 = 160 may
  // remain.
  WriteLogFile(w.Dat(), {NumberedText(1), NumberedText(2)}, std::string(40, 'x'));
  w.fake.console.PushKey(kKeyF4);
  w.fake.console.PushText("y");
  w.fake.console.PushKey(kKeyEsc, LogScreenWorld::kAfterNoticeMs);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_EQ(std::filesystem::file_size(w.Dat()), 160u);
  EXPECT_TRUE(w.SeenAnywhere("A broken last record was dropped."));
}

TEST(LogBrowser, EditorTypesOverTheLastColumnAndSavesAfterYes) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  w.fake.console.PushKey(kKeyEnter);
  // End goes to the last column, where X, Y and Z overwrite one another, so Z is what stays in
  // column 79.
  w.fake.console.PushKey(kKeyEnd);
  w.fake.console.PushText("XYZ");
  w.fake.console.PushKey(kKeyHome);
  w.fake.console.PushText("7");
  w.fake.console.PushKey(kKeyEnter);
  // Enter ends the editing with a question, and this answer lets the record be written.
  w.fake.console.PushText("y");
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  std::string want = NumberedText(19);
  want[0] = '7';
  want[78] = 'Z';
  const std::string bytes = ReadFileBytes(w.Dat());
  // The text starts after the length byte, hence the + 1.
  EXPECT_EQ(bytes.substr(18 * 80 + 1, 79), want);
  EXPECT_EQ(RowText(w.Before(), 12, 0, 78), want);
  EXPECT_TRUE(w.SeenAnywhere("Save the changes [Y / N]"));
}

TEST(LogBrowser, DoubleClickEditsFromTheClickedColumnAndEscCancels) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  const std::string full = ReadFileBytes(w.Dat());
  // Row 5 of a view that starts at record 8 is record 12. Cell 40 is column 41 for the editor, as
  // mouse cells count from 0.
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 40, 5, true);
  w.fake.console.PushText("abc");
  // The first Esc leaves the editor, the second the browser.
  w.fake.console.PushKey(kKeyEsc);
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  // Typed from column 41 on the clicked row, then cancelled.
  EXPECT_EQ(RowText(w.Before(1), 5, 40, 42), "abc");
  EXPECT_EQ(RowText(w.Before(), 5, 0, 78), Row79(NumberedText(12)));
  EXPECT_EQ(ReadFileBytes(w.Dat()), full);
}

TEST(LogBrowser, StatusLineZonesAndTheRightButton) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  // Cell 33 is column 34, inside the mark zone of columns 32 to 38; cell 78 is column 79, the last
  // of the exit zone.
  w.fake.console.PushClick(33, 24);  // F3:MARK
  w.fake.console.PushClick(78, 24);  // Exit:Esc
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_EQ(ReadFileBytes(w.Dat())[18 * 80 + 69], '^');
  w.fake.console.PushMouse(kMousePress, kMouseRight, 10, 10);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  // An empty script shows that the second browser did take the right button.
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 0u);
}

TEST(LogBrowser, ScrollBarJumpAndArrow) {
  LogScreenWorld w;
  w.WriteNumbered(1000);
  // A row y on the track gives record (y - 1.5) * 1000 / 20, so row 12 gives 10.5 * 50 = 525. Row
  // 1 is the up arrow, which moves the highlight to record 524 without scrolling.
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 79, 12);
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 79, 1);
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  // The jump highlights record 525 with the thumb on the clicked row.
  EXPECT_EQ(RowText(w.Before(1), 12, 0, 78), Row79(NumberedText(525)));
  EXPECT_EQ(w.Before(1).At(12, 79).ch, 0xFE);
  EXPECT_EQ(RowText(w.Before(), 11, 0, 78), Row79(NumberedText(524)));
}

TEST(LogBrowser, ThumbDragFollowsThePointerAndKeepsTheKeysTypedMeanwhile) {
  LogScreenWorld w;
  w.WriteNumbered(1000);
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 79, 12);  // a jump: the thumb goes to row 12
  w.fake.console.PushMouse(kMousePress, kMouseLeft, 79, 12);  // on the thumb: a drag
  w.fake.console.PushMouse(kMouseMove, kMouseLeft, 79, 6);
  // Placed between two moves on purpose: handled at once, Home would be undone by the move to row
  // 22 and the last record would be highlighted at the end.
  w.fake.console.PushKey(kKeyHome);  // waits until the button is let go
  w.fake.console.PushMouse(kMouseMove, kMouseLeft, 79, 22);
  w.fake.console.PushMouse(kMouseRelease, kMouseLeft, 79, 22);
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  // Row 6: record (6 - 1.5) x 1000 / 20 = 225 highlighted, the thumb under the pointer; row 22:
  // the last record on the last row.
  bool sawRow6 = false, sawLast = false;
  // A drag passes through many screens, so the snapshots are searched for the two positions. Both
  // the highlighted record and the thumb's row have to match in the same snapshot.
  for (const CellBuffer& screen : w.seen) {
    for (int r = 1; r <= 23; ++r) {
      if (AttrAt(screen, r, 0) != w.colours.Attribute(kVidInv)) continue;
      if (RowText(screen, r, 0, 78) == Row79(NumberedText(225)) && screen.At(6, 79).ch == 0xFE) sawRow6 = true;
      if (r == 23 && RowText(screen, r, 0, 78) == Row79(NumberedText(1000)) && screen.At(22, 79).ch == 0xFE) sawLast = true;
    }
  }
  EXPECT_TRUE(sawRow6);
  EXPECT_TRUE(sawLast);
  // Home came after the release: the first record is highlighted when Esc is read.
  EXPECT_EQ(RowText(w.Before(), 1, 0, 78), Row79(NumberedText(1)));
  EXPECT_EQ(AttrAt(w.Before(), 1, 0), w.colours.Attribute(kVidInv));
}

TEST(LogBrowser, ControlBytesAreDrawnAsGlyphsAndLongLengthBytesAs79Characters) {
  LogScreenWorld w;
  // The text before the z characters is 15 long, so 85 characters are offered and the record keeps
  // 79; the last cell is still a z.
  LogRecord record = MakeLogRecord(std::string("bell\a esc\x1b nul") + '\0' + std::string(70, 'z'));
  // A length byte beyond the 79 characters a record can hold.
  record[0] = 250;
  std::ofstream(w.Dat(), std::ios::binary).write(reinterpret_cast<const char*>(record.data()), 80);
  w.fake.console.PushKey(kKeyEsc);
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  const CellBuffer& screen = w.Before();
  // The bell byte is the fifth character, cell 4, and reaches the screen buffer unchanged.
  EXPECT_EQ(screen.At(1, 4).ch, 0x07);
  EXPECT_EQ(screen.At(1, 78).ch, 'z');
  for (int c = 0; c < 79; ++c) EXPECT_GE(Cp437ToUnicode(screen.At(1, c).ch), U' ') << c;
}

TEST(LogBrowser, NoticesForDiskOffAMissingLogAndAnEmptyOne) {
  LogScreenWorld w;
  const CellBuffer before = w.cells();
  LogBrowser(w.d(), w.station.path(), LogName::Dx);  // no DXINFO.DAT
  EXPECT_TRUE(w.SeenAnywhere("The log file cannot be read:"));
  EXPECT_EQ(w.cells(), before);
  // The snapshots are dropped between the runs, so a notice from an earlier run cannot satisfy the
  // next search.
  w.seen.clear();
  WriteLogFile(w.station.path() / "WWVINFO.DAT", {});
  LogBrowser(w.d(), w.station.path(), LogName::Wwv);
  EXPECT_TRUE(w.SeenAnywhere("No reports in the log WWVINFO.DAT yet."));
  EXPECT_EQ(w.cells(), before);
  w.seen.clear();
  // This log has records, so the notice can come only from logging being switched off.
  w.WriteNumbered(3);
  w.settings.diskOn = false;
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_TRUE(w.SeenAnywhere("logging is off (DISK=0) or the file is missing."));
  EXPECT_EQ(w.cells(), before);
}

TEST(LogBrowser, LogShortenedFromOutsideShowsTheReasonAndCloses) {
  LogScreenWorld w;
  w.WriteNumbered(1000);
  const CellBuffer before = w.cells();
  // Another terminal cuts the log down while the browser shows it.
  w.d().SetTickService([&w, cut = false]() mutable {
    if (!cut) std::filesystem::resize_file(w.Dat(), 80);
    cut = true;
    w.seen.push_back(w.cells());
  });
  // No Esc follows: the failed load throws out of the loop and Run closes the browser.
  w.fake.console.PushKey(kKeyHome);  // needs records the cache does not hold
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_TRUE(w.SeenAnywhere("Log file unchanged: cannot read DXINFO.DAT: the file has been shortened"));
  EXPECT_EQ(w.cells(), before);
  EXPECT_EQ(w.d().StatusScreen(), ScreenState::Receive);
}

TEST(LogBrowser, ShutdownWithTheBrowserOpenClosesIt) {
  LogScreenWorld w;
  w.WriteNumbered(30);
  // Requested before the browser opens and with no key in the script, so the call returns only if
  // the loop notices the shutdown.
  w.fake.signals.RequestShutdown();
  const CellBuffer before = w.cells();
  LogBrowser(w.d(), w.station.path(), LogName::Dx);
  EXPECT_EQ(w.cells(), before);
}

}  // namespace
}  // namespace korval
