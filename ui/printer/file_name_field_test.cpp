/*
 * Runs FileNameField over scripted keys and clicks on a fake console and checks the returned name,
 * the field's cells, the cursor and the screen left behind. A fixture draws the dialog over a
 * known pattern and hooks the tick service, so a picture of the field is stored before each key is
 * read. Picture 0 is therefore the empty field and picture k the result of key k, while the last
 * one is what stood there when the ending key arrived.
 */
#include "ui/printer/file_name_field.h"

#include <gtest/gtest.h>

#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::UiWorld;

// Cells 21 to 57, counted from 0: the 37 cells that begin at column 22.
constexpr int kFirstCell = kFileNameFieldColumn - 1;  // from 0
constexpr int kLastCell = kFirstCell + kFileNameFieldWidth - 1;

// A file dialog in connected mode, as the capture and send actions draw it.
struct FieldWorld : UiWorld {
  // Slot 1 has to be filled before the box is drawn, since a cancel in connected mode restores
  // that slot and the tests compare the result with `behind`.
  FieldWorld() {
    mode.EnterConnected();
    d().SelectMainWindow();
    FillPattern();
    behind = cells();
    d().SaveScreen(1);
    d().DrawBox(BoxColumns(20, row - 3, 60, row + 1), kSingleFrame, kShadow, 1, 3);
    PrepareFileNameField(d(), row);
    // What the field looks like before each key is read.
    d().SetTickService([this] {
      field.push_back(Row(row, kFirstCell, kLastCell));
      cursorShown.push_back(d().TextCursorVisible());
      cursorColumn.push_back(screen().Cursor().column);
    });
  }
  std::string Run() { return FileNameField(d(), row); }

  int row = d().CentreRow();
  CellBuffer behind;
  std::vector<std::string> field;
  std::vector<bool> cursorShown;
  std::vector<int> cursorColumn;
};

// Takes at most 37 characters: the subtraction is unsigned and would wrap for a longer text.
std::string Padded(const std::string& text) {
  return text + std::string(static_cast<std::size_t>(kFileNameFieldWidth) - text.size(), ' ');
}

TEST(FileNameCharacter, LinuxPathsKeepTheirCaseAndBackslashBecomesSlash) {
  for (uint8_t c : std::string("azAZ09!#$%&'()-.:@^_`{}~/")) EXPECT_EQ(FileNameCharacter(c), c) << c;
  EXPECT_EQ(FileNameCharacter('\\'), '/');
  for (uint8_t c : std::string(" +,;=*?\"<>|[]\t\x7F\x82\xE1")) EXPECT_EQ(FileNameCharacter(c), std::nullopt) << int{c};
  // Zero needs its own check, as a zero byte inside the literals above would end the string built
  // from them.
  EXPECT_EQ(FileNameCharacter(0), std::nullopt);
}

TEST(FileNameField, TypedNameKeepsItsCaseAndGetsSlashes) {
  FieldWorld w;
  w.fake.console.PushText("Logs\\Spots.Txt\r");
  EXPECT_EQ(w.Run(), "Logs/Spots.Txt");
  EXPECT_EQ(w.Row(w.row, kFirstCell, kLastCell), Padded("Logs/Spots.Txt"));
  EXPECT_EQ(AttrAt(w.cells(), w.row, kFirstCell), kFileNameFieldAttribute);
  // The last picture is from before Enter, with 14 characters typed, so the cursor is on the cell
  // after them.
  EXPECT_EQ(w.cursorColumn.back(), kFirstCell + 14);
  EXPECT_TRUE(w.cursorShown.back());
  EXPECT_FALSE(w.d().TextCursorVisible()) << "hidden when the field ends";
}

TEST(FileNameField, CharactersOutsideTheSetAndEnterOnAnEmptyNameAreIgnored) {
  FieldWorld w;
  w.fake.console.PushText("\r");
  w.fake.console.PushKey(kKeyF1);
  w.fake.console.PushKey(kKeyAltX);
  w.fake.console.PushText("a b+c*?|\x82\r");
  EXPECT_EQ(w.Run(), "abc");
}

TEST(FileNameField, LongNameScrollsSoTheLast36CharactersAndTheCursorStayVisible) {
  FieldWorld w;
  std::string name;
  for (int i = 0; i < 50; ++i) name += static_cast<char>('a' + i % 26);
  w.fake.console.PushText(name + "\r");
  EXPECT_EQ(w.Run(), name);
  // Of 50 characters the first 14 have scrolled out; the 36 left leave the 37th cell to the
  // cursor.
  EXPECT_EQ(w.field.back(), Padded(name.substr(50 - 36)));
  EXPECT_EQ(w.cursorColumn.back(), kLastCell);
}

TEST(FileNameField, EightiethCharacterFillsTheFieldHidesTheCursorAndBackspaceShowsItAgain) {
  FieldWorld w;
  std::string name;
  for (int i = 0; i < 80; ++i) name += static_cast<char>('A' + i % 26);
  w.fake.console.PushText(name + "x");  // the 81st is ignored
  w.fake.console.PushKey(kKeyBackspace);
  w.fake.console.PushText("\r");
  EXPECT_EQ(w.Run(), name.substr(0, 79));
  // field[k] is the picture before key k + 1: after the 79th, 80th, 81st key and Backspace.
  ASSERT_EQ(w.field.size(), 83u);
  EXPECT_EQ(w.field[79], Padded(name.substr(79 - 36, 36)));
  EXPECT_TRUE(w.cursorShown[79]);
  // Both 79 and 80 characters show from index 43 (79 - 36 and 80 - 37): the last one fills the
  // cursor's cell instead of scrolling the field.
  EXPECT_EQ(w.field[80], name.substr(80 - 37));
  EXPECT_FALSE(w.cursorShown[80]);
  EXPECT_EQ(w.field[81], name.substr(80 - 37));
  EXPECT_FALSE(w.cursorShown[81]);
  EXPECT_EQ(w.field[82], Padded(name.substr(79 - 36, 36)));
  EXPECT_TRUE(w.cursorShown[82]);
  EXPECT_EQ(w.cursorColumn[82], kLastCell);
}

TEST(FileNameField, BackspaceBlanksOrScrollsBackAndDoesNothingOnAnEmptyName) {
  struct Case {
    int typed;
    std::string expectedField;  // after one Backspace
    int expectedCursorCell;
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // With 40 typed, Backspace leaves 39 and the field shows the last 36, from index 3; with 37
  // typed, the 36 left just fit.
  const std::vector<Case> cases = {
      {0, Padded(""), kFirstCell},
      {3, Padded("ab"), kFirstCell + 2},
      {36, Padded(letters.substr(0, 35)), kFirstCell + 35},
      {37, Padded(letters.substr(0, 36)), kLastCell},
      {40, Padded(letters.substr(3, 36)), kLastCell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FieldWorld w;
    w.fake.console.PushText(letters.substr(0, static_cast<std::size_t>(c.typed)));
    w.fake.console.PushKey(kKeyBackspace);
    w.fake.console.PushKey(kKeyEsc);
    EXPECT_EQ(w.Run(), "");
    // One more than the typed count, because picture 0 precedes the first key; this picture is
    // taken before Esc is read.
    const std::size_t afterBackspace = static_cast<std::size_t>(c.typed) + 1;
    ASSERT_GT(w.field.size(), afterBackspace);
    EXPECT_EQ(w.field[afterBackspace], c.expectedField);
    EXPECT_EQ(w.cursorColumn[afterBackspace], c.expectedCursorCell);
  }
}

TEST(FileNameField, EscInConnectedModeRestoresTheScreenInMonitorColours) {
  FieldWorld w;
  w.fake.console.PushText("half");
  w.fake.console.PushKey(kKeyEsc);
  EXPECT_EQ(w.Run(), "");
  EXPECT_TRUE(w.cells() == w.behind);
  EXPECT_EQ(w.d().CurrentText(), w.colours.Text(kMon));
  EXPECT_EQ(w.d().CurrentBackground(), w.colours.Back(kMon));
}

TEST(FileNameField, EscOverTheDxccScreensRestoresSlotTwoInShowColours) {
  FieldWorld w;
  w.mode.LeaveConnected();
  w.d().OpenScreen(ScreenState::DxccScreens);
  // Takes the fixture's box off the screen again, so that slot 2, which a cancel here restores, is
  // saved without a dialog in it.
  w.d().RestoreScreen(1);
  w.d().SaveScreen(2);
  const CellBuffer dxccScreen = w.cells();
  w.d().DrawBox(BoxColumns(20, w.row - 1, 60, w.row + 1), kSingleFrame, kShadow, 1, 3);
  PrepareFileNameField(w.d(), w.row);
  w.fake.console.PushText("REPORT");
  w.fake.console.PushKey(kKeyEsc);
  EXPECT_EQ(w.Run(), "");
  EXPECT_TRUE(w.cells() == dxccScreen);
  EXPECT_EQ(w.d().CurrentText(), w.colours.Text(kShow));
  EXPECT_FALSE(w.d().TextCursorVisible());
}

TEST(FileNameField, RightClickCancelsAndALeftClickDoesNot) {
  FieldWorld w;
  w.EnableMouse();
  w.fake.console.PushText("keep");
  w.fake.console.PushClick(30, w.row);
  w.fake.console.PushText("\r");
  EXPECT_EQ(w.Run(), "keep");

  FieldWorld v;
  v.EnableMouse();
  v.fake.console.PushText("gone");
  v.fake.console.PushClick(30, v.row, kMouseRight);
  EXPECT_EQ(v.Run(), "");
  EXPECT_TRUE(v.cells() == v.behind);
}

}  // namespace
}  // namespace korval
