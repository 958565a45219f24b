/*
 * Drives ShowQuery from start to end with scripted keys and clicks on a log of 300 made-up spots,
 * then compares screen rows with the records written. The events must be pushed before the call,
 * since ShowQuery returns only when the query is over. Record i is texts[i - 1], and a page holds
 * 23 records, in rows 1 to 23.
 */
#include "ui/logs/show_query_list.h"

#include <gtest/gtest.h>

#include "ui/logs/log_screen_test_world.h"

namespace korval {
namespace {

using testing::LogScreenWorld;
using testing::SpotText;
using testing::WriteLogFile;

class ShowQueryTest : public ::testing::Test {
 protected:
  ShowQueryTest() {
    for (int i = 1; i <= 300; ++i) {
      const bool k1 = i % 50 == 0;  // six spots of K1ABC, the newest record 300
      // Odd records are on 14025.0 and even ones on 7012.5. The K1ABC records, 50 to 300, are thus
      // all even, and theirs are the only comments without "cq".
      texts.push_back(SpotText(i % 2 ? "14025.0" : "7012.5", k1 ? "K1ABC" : "DL" + std::to_string(i),
                               k1 ? "up 2 Big Signal" : "cq", "W" + std::to_string(i)));
    }
    WriteLogFile(w.Dat(), texts);
  }
  LogScreenWorld w;
  std::vector<std::string> texts;
};

TEST_F(ShowQueryTest, CallsignQueryListsItsSpotsNewestFirst) {
  const CellBuffer before = w.cells();
  w.fake.console.PushText("k1abc\r");
  w.fake.console.PushKey(kKeyEsc);
  ShowQuery(w.d(), w.station.path(), 1);
  EXPECT_TRUE(w.SeenAnywhere("Callsign to look for (* as wildcard):"));
  EXPECT_EQ(RowText(w.Before(), 1, 0, 78), texts[299]);
  EXPECT_EQ(RowText(w.Before(), 6, 0, 78), texts[49]);
  EXPECT_EQ(RowText(w.Before(), 7), std::string(80, ' '));
  EXPECT_NE(RowText(w.Before(), 24).find("Matching spots, newest first"), std::string::npos);
  EXPECT_EQ(w.cells(), before);
  EXPECT_EQ(w.d().StatusScreen(), ScreenState::Receive);
}

TEST_F(ShowQueryTest, EscAtThePromptLeavesTheScreenAsItWas) {
  // A pattern in the cells makes any cell that is not put back show up in the comparison.
  w.FillPattern();
  const CellBuffer before = w.cells();
  w.fake.console.PushText("K1");
  w.fake.console.PushKey(kKeyEsc);
  ShowQuery(w.d(), w.station.path(), 1);
  EXPECT_EQ(w.cells(), before);
}

TEST_F(ShowQueryTest, BandInputInNoBandIsAskedAgain) {
  // The 5 names no band, so the same prompt must take the 7 as well.
  w.fake.console.PushText("5\r");
  w.fake.console.PushText("7\r");
  w.fake.console.PushKey(kKeyEsc);
  ShowQuery(w.d(), w.station.path(), 2);
  // The newest 40 m spot first: record 300.
  EXPECT_EQ(RowText(w.Before(), 1, 0, 78), texts[299]);
  // Every second record matches: row 2 is record 298, and row 23 is record 300 - 2 * 22 = 256.
  EXPECT_EQ(RowText(w.Before(), 2, 0, 78), texts[297]);
  EXPECT_EQ(RowText(w.Before(), 23, 0, 78), texts[255]);
}

TEST_F(ShowQueryTest, CommentQueryInLowerCaseAndPagesWithEnter) {
  w.fake.console.PushText("cq\r");
  w.fake.console.PushText("\r");
  // Cell 78 is column 79, the last of the zone, and row 24 is the status line.
  w.fake.console.PushClick(78, 24);  // the Esc zone
  ShowQuery(w.d(), w.station.path(), 3);
  // Second page: the 24th newest "cq" spot first.
  EXPECT_EQ(RowText(w.Before(), 1, 0, 78), texts[299 - 24]);
}

TEST_F(ShowQueryTest, NoMatchShowsTheNotice) {
  w.fake.console.PushText("zz9zz\r");
  ShowQuery(w.d(), w.station.path(), 4);
  EXPECT_TRUE(w.SeenAnywhere("No matching entries found."));
}

TEST_F(ShowQueryTest, ExactlyOnePageOfMatchesEndsAfterEnter) {
  std::vector<std::string> page;
  for (int i = 0; i < 23; ++i) page.push_back(SpotText("14025.0", "VK0XX"));
  // The newest record does not match, so the search has to pass over it to fill the page with the
  // 23 others.
  page.push_back(SpotText("14025.0", "K1ABC"));
  WriteLogFile(w.Dat(), page);
  w.fake.console.PushText("VK0*\r");
  w.fake.console.PushText("\r");  // no further events: the query must end here
  ShowQuery(w.d(), w.station.path(), 1);
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 0u);
}

TEST_F(ShowQueryTest, EmptyLogAndDiskOff) {
  WriteLogFile(w.Dat(), {});
  ShowQuery(w.d(), w.station.path(), 1);
  EXPECT_TRUE(w.SeenAnywhere("No spots in the log DXINFO.DAT yet."));
  // The log is still empty here, so this also shows that the notice for logging switched off comes
  // before the one for an empty log.
  w.settings.diskOn = false;
  ShowQuery(w.d(), w.station.path(), 1);
  EXPECT_TRUE(w.SeenAnywhere("logging is off (DISK=0) or the file is missing."));
}

}  // namespace
}  // namespace korval
