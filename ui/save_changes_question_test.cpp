#include "ui/save_changes_question.h"

#include <gtest/gtest.h>

#include "ui/notice_box.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using korval::RowText;
using testing::UiWorld;

struct SaveCase {
  const char* name;
  bool key;  // a key, else a click at (column, 12 + shift - 6)
  KeyCode code;
  int button, column;
  SaveChangesAnswer expected;
};

TEST(SaveChangesQuestion, YesNoAndNotAnsweredByKeysAndClicks) {
  // "Save the changes" is 16 long: the text starts at column 36 - 8 = 28 (cell 27), so the yes
  // letter stands in cell 27 + 18 = 45 and the no letter four cells further.
  const std::vector<SaveCase> cases = {
      {"yes key", true, MakeKey(0x15, 'y'), 0, 0, {true, true}},
      {"no key", true, MakeKey(0x31, 'N'), 0, 0, {true, false}},
      {"esc", true, kKeyEsc, 0, 0, {false, false}},
      {"click yes", false, 0, kMouseLeft, 45, {true, true}},
      {"click no", false, 0, kMouseLeft, 49, {true, false}},
      {"right click", false, 0, kMouseRight, 10, {false, false}},
  };
  for (const SaveCase& c : cases) {
    UiWorld w(25);
    w.EnableMouse();
    w.messages.text[78] = "Save the changes";
    w.d().popup().FollowHighlight(20);  // lower half: no shift
    if (c.key) {
      w.fake.console.PushKey(c.code);
    } else {
      w.fake.console.PushMouse(kMousePress, c.button, c.column, 12 - 6);
    }
    const SaveChangesAnswer answer = SaveChangesQuestion(w.d());
    EXPECT_EQ(answer.answered, c.expected.answered) << c.name;
    EXPECT_EQ(answer.yes, c.expected.yes) << c.name;
    EXPECT_EQ(w.Row(6, 27, 50), "Save the changes [Y / N]") << c.name;
    EXPECT_EQ(w.d().popup().Left(), 38 - 12) << c.name;
    EXPECT_EQ(w.d().popup().Right(), 12 + 42) << c.name;
  }
}

TEST(NoticeBox, DrawsCentredWaitsAndPutsTheScreenBack) {
  UiWorld w(25);
  const CellBuffer before = w.cells();
  Notice notice = NoticeIn(w.d(), kErr, "Disk full");
  notice.tones = {{440, 100}};
  const uint64_t start = w.fake.clock.MonotonicMs();
  ShowNotice(w.d(), notice);
  // The last screen presented is the one with the box: len 9, columns 34 .. 46, text at 36.
  EXPECT_EQ(RowText(w.fake.console.Presented(), 12, 35, 43), "Disk full");
  EXPECT_EQ(RowText(w.fake.console.Presented(), 11, 33, 33), "\xDA");
  EXPECT_EQ(w.cells(), before);
  EXPECT_EQ(w.fake.speaker.Tones(), (std::vector<ToneRecord>{{440, 100}}));
  EXPECT_GE(w.fake.clock.MonotonicMs() - start, 100u + Notice::kDefaultWaitMs);
}

TEST(NoticeBox, SeveralLinesShareOneBoxAsWideAsTheLongest) {
  UiWorld w(25);
  w.settings.soundOn = false;
  Notice notice = NoticeIn(w.d(), kErr, std::vector<std::string>{"Short", "A much longer line", "Mid line"});
  notice.rowFromCentre = -3;
  ShowNotice(w.d(), notice);
  // Longest 18: columns 29 ... 51; the lines on rows 9, 10, 11, the frame on rows 8 and 12.
  const CellBuffer& shown = w.fake.console.Presented();
  EXPECT_EQ(RowText(shown, 8, 28, 50), "\xDA" + std::string(21, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(shown, 9, 28, 50), "\xB3        Short        \xB3");
  EXPECT_EQ(RowText(shown, 10, 28, 50), "\xB3 A much longer line  \xB3");
  EXPECT_EQ(RowText(shown, 11, 28, 50), "\xB3      Mid line       \xB3");
  EXPECT_EQ(RowText(shown, 12, 28, 50), "\xC0" + std::string(21, '\xC4') + "\xD9");
  // The shadow: two columns right of the frame and the row below it.
  EXPECT_EQ(AttrAt(shown, 10, 52), 8);
  EXPECT_EQ(AttrAt(shown, 13, 30), 8);
}

}  // namespace
}  // namespace korval
