#include "ui/iota/iota_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ui/iota/iota_test_world.h"

namespace korval {
namespace {

using testing::IotaWorld;
using testing::kCentre;
using testing::kFirstDisplayRow;

constexpr int kEditRow = kCentre + 4;

TEST(IotaScreen, OpensOnTheLastSpottedReferenceAndLeavesTheScreenAsItWas) {
  IotaWorld t;
  t.w.FillPattern();
  const CellBuffer before = t.w.cells();
  t.Key(kKeyEsc);
  t.Open();
  ASSERT_EQ(t.frames.size(), 1u);
  const CellBuffer& f = t.frames[0];
  // Before any spot named a reference: EU-001 on the first line, highlighted.
  EXPECT_EQ(IotaWorld::DisplayLine(f, 1), "EU-001  -");
  EXPECT_EQ(IotaWorld::DisplayLine(f, 2), "EU-002  -");
  EXPECT_EQ(IotaWorld::DisplayLine(f, 3), "EU-003  -");
  EXPECT_EQ(t.Highlighted(f), 1);
  EXPECT_EQ(RowText(f, kCentre - 6, 28, 48), "\xC9\xCD\xCD\xCD\xCD\xCD I O T A \xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(f, kCentre - 5, 32, 44), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(RowText(f, kCentre + 1, 32, 44), "Goto     Stat");
  EXPECT_EQ(RowText(f, kCentre + 2, 32, 44), " F2       F3 ");
  EXPECT_EQ(RowText(f, kEditRow, 32, 44), "Edit     Exit");
  EXPECT_EQ(RowText(f, kEditRow + 1, 32, 44), " \x11\xD9       Esc");
  EXPECT_EQ(AttrAt(f, kCentre + 1, 32), t.w.colours.Attribute(kSearch));
  EXPECT_EQ(t.w.cells(), before);
  EXPECT_FALSE(t.w.d().TextCursorVisible());
}

TEST(IotaScreen, MovesCoverAllReferencesAndStopAtTheEnds) {
  struct Case {
    int start;
    KeyCode key;
    const char* current;
    const char* lines;  // the three display references
  };
  const Case cases[] = {
      {1200, kKeyEsc, "SA-100", "SA-098 SA-099 SA-100"},
      {1, kKeyEsc, "EU-001", "EU-001 EU-002 EU-003"},
      {1, kKeyUp, "EU-001", "EU-001 EU-002 EU-003"},
      {1, kKeyPgUp, "EU-001", "EU-001 EU-002 EU-003"},
      {1, kKeyDown, "EU-002", "EU-001 EU-002 EU-003"},
      {1, kKeyPgDn, "EU-011", "EU-010 EU-011 EU-012"},
      {1, kKeyEnd, "SA-100", "SA-098 SA-099 SA-100"},
      {1, kKeyCtrlEnd, "SA-100", "SA-098 SA-099 SA-100"},
      {1200, kKeyDown, "SA-100", "SA-098 SA-099 SA-100"},
      {1200, kKeyPgDn, "SA-100", "SA-098 SA-099 SA-100"},
      {1195, kKeyPgDn, "SA-100", "SA-098 SA-099 SA-100"},
      {1200, kKeyUp, "SA-099", "SA-098 SA-099 SA-100"},
      {1200, kKeyHome, "EU-001", "EU-001 EU-002 EU-003"},
      {1200, kKeyCtrlHome, "EU-001", "EU-001 EU-002 EU-003"},
      {5, kKeyPgUp, "EU-001", "EU-001 EU-002 EU-003"},
      {181, kKeyUp, "EU-180", "EU-179 EU-180 AF-001"},
      {365, kKeyDown, "AS-001", "AN-050 AS-001 AS-002"},
      {0, kKeyEsc, "EU-001", "EU-001 EU-002 EU-003"},  // a stray index still opens inside the range
  };
  for (const Case& c : cases) {
    IotaWorld t;
    t.table.lastIotaIndex = c.start;
    t.Key(c.key);
    t.Key(kKeyEsc);
    t.Open();
    ASSERT_FALSE(t.frames.empty());
    const CellBuffer& f = t.frames.back();
    EXPECT_EQ(t.Current(f), c.current) << c.start << " " << std::hex << c.key;
    EXPECT_EQ(IotaWorld::DisplayLine(f, 1).substr(0, 6) + " " + IotaWorld::DisplayLine(f, 2).substr(0, 6) + " " +
                  IotaWorld::DisplayLine(f, 3).substr(0, 6),
              c.lines)
        << c.start << " " << std::hex << c.key;
    // The cursor rests on the highlighted letter, hidden outside edit mode.
    const CursorState cursor = t.cursors.back();
    EXPECT_EQ(cursor.row, kFirstDisplayRow + t.Highlighted(f) - 1) << c.start << " " << std::hex << c.key;
    EXPECT_EQ(cursor.column, 42);
    EXPECT_EQ(cursor.shape, CursorShape::Hidden);
  }
}

TEST(IotaScreen, StatusLettersChangeOnlyInEditMode) {
  IotaWorld t;
  t.table.lastIotaIndex = 100;
  t.Text("w");        // outside edit mode: nothing
  t.Key(kKeyEnter);   // edit mode on
  t.Text("g");        // no status letter
  t.Text("w");        // stored upper case
  t.Key(kKeyEsc);     // leave: the question
  t.Key(kKeyEsc);     // not answered
  t.Open();
  ASSERT_GE(t.frames.size(), 4u);
  EXPECT_EQ(IotaWorld::DisplayLine(t.frames[0], 2), "EU-100  -");
  // "w" outside edit mode changed nothing on screen, so the next frame is edit mode itself.
  const CellBuffer& edit = t.frames[1];
  EXPECT_EQ(RowText(edit, kEditRow, 32, 35), "Save");
  EXPECT_EQ(IotaWorld::DisplayLine(edit, 2), "EU-100  -");
  EXPECT_EQ(IotaWorld::DisplayLine(t.frames[2], 2), "EU-100  W");
  EXPECT_EQ(t.table.IotaStatus(100), 'W');
  EXPECT_TRUE(t.SawText("Save the changes [Y / N]"));
}

TEST(IotaScreen, OtherBytesShowAsTheyAreAndALetterReplacesThem) {
  IotaWorld t;
  t.table.SetIotaStatus(1, 'x');
  t.table.SetIotaStatus(2, '\x01');
  t.Key(kKeyEnter);
  t.Text("a");
  t.Key(kKeyEnter);
  t.Key(kKeyEsc);  // the question, not answered
  t.Key(kKeyEsc);
  t.Open();
  EXPECT_EQ(IotaWorld::DisplayLine(t.frames[0], 1), "EU-001  x");
  EXPECT_EQ(IotaWorld::DisplayLine(t.frames[0], 2), "EU-002  \x01");
  EXPECT_EQ(t.table.IotaStatus(1), 'A');
}

TEST(IotaScreen, TheCursorShowsOnTheHighlightedLetterWhileEditing) {
  IotaWorld t;
  t.table.lastIotaIndex = 1200;
  t.Key(kKeyEnter);
  t.Key(kKeyUp);
  t.Key(kKeyF3);   // a pop-up and back: still edit mode
  t.Key(kKeyEsc);
  t.Key(kKeyEnter);
  t.Key(kKeyEsc);
  t.Open();
  const int last = kFirstDisplayRow + 2, middle = kFirstDisplayRow + 1;
  // The statistics grid hides the cursor while it is up; back on the screen it shows again.
  const std::vector<CursorState> expected = {
      {last, 42, CursorShape::Hidden},   {last, 42, CursorShape::Normal},   {middle, 42, CursorShape::Normal},
      {t.cursors.size() > 3 ? t.cursors[3].row : 0, t.cursors.size() > 3 ? t.cursors[3].column : 0, CursorShape::Hidden},
      {middle, 42, CursorShape::Normal}, {middle, 42, CursorShape::Hidden}};
  EXPECT_EQ(t.cursors, expected);
}

// One change, then the save question answered as given; what the table and the files hold after.
struct SaveOutcome {
  char tableLetter;
  std::string datFile;
  bool backupExists;
  bool sawSaved;
  int questions;
};

SaveOutcome ChangeAndAnswer(KeyCode answer, bool leaveByEditToggle) {
  IotaWorld t;
  t.fileBytes[364] = 'C';  // AN-050 confirmed on file
  t.dir.Write(kIotaFileName, t.fileBytes);
  t.table.SetBytes(t.fileBytes);
  t.table.lastIotaIndex = 365;
  t.Key(kKeyEnter);
  t.Text("a");
  if (leaveByEditToggle) {
    t.Key(kKeyEnter);  // edit mode off: the question
    t.Key(answer);
    t.Key(kKeyEsc, 2500);  // after the saved box's wait
  } else {
    t.Key(kKeyEsc);
    t.Key(answer);
  }
  t.Open();
  SaveOutcome outcome{t.table.IotaStatus(365), t.dir.Read(kIotaFileName), t.dir.Has(kIotaBackupFileName),
                      t.SawText("The file has been saved."), 0};
  for (const CellBuffer& frame : t.frames) {
    if (ScreenText(frame).find("Save the changes") != std::string::npos) ++outcome.questions;
  }
  return outcome;
}

TEST(IotaScreen, TheSaveQuestionSavesReloadsOrKeepsTheChangesUnmarked) {
  std::string saved(1200, '-');
  saved[364] = 'A';
  std::string previous(1200, '-');
  previous[364] = 'C';
  for (bool byToggle : {true, false}) {
    const SaveOutcome yes = ChangeAndAnswer(MakeKey(0x15, 'y'), byToggle);
    EXPECT_EQ(yes.tableLetter, 'A');
    EXPECT_EQ(yes.datFile, saved);
    EXPECT_TRUE(yes.backupExists);
    EXPECT_TRUE(yes.sawSaved);

    const SaveOutcome no = ChangeAndAnswer(MakeKey(0x31, 'n'), byToggle);
    EXPECT_EQ(no.tableLetter, 'C');  // read back from IOTA.DAT
    EXPECT_EQ(no.datFile, previous);
    EXPECT_FALSE(no.backupExists);
    EXPECT_FALSE(no.sawSaved);

    const SaveOutcome esc = ChangeAndAnswer(kKeyEsc, byToggle);
    EXPECT_EQ(esc.tableLetter, 'A');  // in memory only
    EXPECT_EQ(esc.datFile, previous);
    EXPECT_FALSE(esc.backupExists);
  }
}

TEST(IotaScreen, ChangesLeftUnansweredAreNotAskedForAgain) {
  IotaWorld t;
  t.Key(kKeyEnter);
  t.Text("c");
  t.Key(kKeyEnter);  // edit mode off: the question
  t.Key(kKeyEsc);    // not answered
  t.Key(kKeyEsc);    // leaving asks nothing now
  t.Open();
  EXPECT_EQ(t.table.IotaStatus(1), 'C');
  EXPECT_EQ(t.dir.Read(kIotaFileName), t.fileBytes);
  int questions = 0;
  for (std::size_t i = 1; i < t.frames.size(); ++i) {
    const bool now = ScreenText(t.frames[i]).find("Save the changes") != std::string::npos;
    const bool before = ScreenText(t.frames[i - 1]).find("Save the changes") != std::string::npos;
    if (now && !before) ++questions;
  }
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(t.w.fake.console.ScriptedEvents() == 0);
}

TEST(IotaScreen, TheSavedBoxConfirmsWithItsSound) {
  IotaWorld t;
  t.Key(kKeyEnter);
  t.Text("w");
  t.Key(kKeyEsc);
  t.Text("y");
  t.Open();
  EXPECT_EQ(t.w.fake.speaker.Tones(),
            (std::vector<ToneRecord>{{1000, 60}, {0, 25}, {1100, 60}, {0, 25}, {1200, 60}}));
  EXPECT_TRUE(t.SawText("The previous version is kept"));
  EXPECT_TRUE(t.SawText("as a .BAK file."));
  EXPECT_EQ(t.dir.Read(kIotaBackupFileName), std::string(1200, '-'));
}

TEST(IotaScreen, AFailedSaveSaysSoAndKeepsTheScreenOpen) {
  IotaWorld t;
  t.w.settings.soundOn = false;
  // The station directory has gone: nothing can be written.
  const std::filesystem::path gone = t.dir / "gone";
  t.Key(kKeyEnter);
  t.Text("w");
  t.Key(kKeyEsc);
  t.Text("y");       // the save fails
  t.Key(kKeyEsc, 2500);  // still open, still marked: asked again
  t.Key(kKeyEsc);    // not answered: leaves
  t.Open(gone);
  EXPECT_TRUE(t.SawText("IOTA.DAT could not be written."));
  EXPECT_FALSE(t.SawText("The file has been saved."));
  EXPECT_EQ(t.table.IotaStatus(1), 'W');
  int questions = 0;
  for (std::size_t i = 0; i < t.frames.size(); ++i) {
    const bool now = ScreenText(t.frames[i]).find("Save the changes") != std::string::npos;
    const bool before = i > 0 && ScreenText(t.frames[i - 1]).find("Save the changes") != std::string::npos;
    if (now && !before) ++questions;
  }
  EXPECT_EQ(questions, 2);
  EXPECT_FALSE(std::filesystem::exists(gone));
}

TEST(IotaScreen, GotoChecksEveryCharacterAndJumps) {
  struct Case {
    const char* typed;
    const char* current;  // after Enter
    int refusals;
  };
  const Case cases[] = {
      {"an050\r", "AN-050", 0},
      {"an1050\r", "AN-050", 1},        // "1" after AN- refused
      {"an0510\r", "AN-050", 1},        // 51 refused at the last digit
      {"as0001\r", "AS-001", 1},        // 000 refused at its last 0
      {"xsa100\r", "SA-100", 1},
      {"eu12\r", "EU-001", 0},          // Enter with fewer characters does nothing; Esc then
      {"oc285\x08" "4\r", "OC-284", 0},  // Backspace takes the last digit back
      {"na\x08\x08" "af001\r", "AF-001", 0},  // and back over the fixed "-"
  };
  for (const Case& c : cases) {
    IotaWorld t;
    t.w.settings.soundOn = false;  // the refusal tone sounds all the same
    t.Key(kKeyF2);
    t.Text(c.typed);
    t.Key(kKeyEsc);  // leaves Goto when Enter did not, else the screen
    t.Key(kKeyEsc);
    t.Open();
    ASSERT_FALSE(t.frames.empty());
    EXPECT_EQ(t.Current(t.frames.back()), c.current) << c.typed;
    const std::vector<ToneRecord> refusal(static_cast<std::size_t>(c.refusals), ToneRecord{1000, 100});
    EXPECT_EQ(t.w.fake.speaker.Tones(), refusal) << c.typed;
  }
}

TEST(IotaScreen, GotoDrawsItsFieldWithTheFixedDash) {
  IotaWorld t;
  t.Key(kKeyF2);
  t.Text("na");
  t.Key(kKeyEsc);
  t.Key(kKeyEsc);
  t.Open();
  ASSERT_GE(t.frames.size(), 3u);
  const CellBuffer& box = t.frames[1];
  // "IOTA reference" is 14 long: the box runs from 37 - 7 = 30 to 7 + 43 = 50.
  EXPECT_EQ(RowText(box, kCentre - 2, 29, 29), "\xDA");
  EXPECT_EQ(RowText(box, kCentre - 2, 49, 49), "\xBF");
  EXPECT_EQ(RowText(box, kCentre - 1, 31, 46), "IOTA reference :");
  EXPECT_EQ(RowText(t.frames[2], kCentre + 1, 36, 41), "N -   ");
  EXPECT_EQ(RowText(t.frames[3], kCentre + 1, 36, 41), "NA-   ");
  const uint8_t inverted = static_cast<uint8_t>(t.w.colours.Back(kSearch) + 16 * (t.w.colours.Text(kSearch) & 7));
  EXPECT_EQ(AttrAt(box, kCentre + 1, 36), inverted);
  EXPECT_EQ(AttrAt(box, kCentre + 1, 38), t.w.colours.Attribute(kSearch));
  // Esc in Goto puts the screen back and changes nothing.
  EXPECT_EQ(t.frames.back(), t.frames[0]);
}

TEST(IotaScreen, MouseZonesAndTheRightButton) {
  struct Case {
    int column, row;  // screen column counted from 1, row from CentreRow
    uint8_t button;
    const char* seen;  // a text that the click brings up
  };
  const Case cases[] = {
      {33, 1, kMouseLeft, "IOTA reference :"},
      {36, 2, kMouseLeft, "IOTA reference :"},
      {42, 1, kMouseLeft, "IOTA statistics"},
      {45, 2, kMouseLeft, "IOTA statistics"},
      {33, 4, kMouseLeft, "Save     Exit"},
      {36, 5, kMouseLeft, "Save     Exit"},
  };
  for (const Case& c : cases) {
    IotaWorld t;
    t.w.EnableMouse();
    t.Click(c.column - 1, kCentre + c.row, c.button);
    t.Key(kKeyEsc);
    t.Key(kKeyEsc);
    t.Open();
    EXPECT_TRUE(t.SawText(c.seen)) << c.column << " " << c.row;
  }
  for (const auto& [column, row, button] : {std::tuple{42, 4, kMouseLeft}, std::tuple{45, 5, kMouseLeft},
                                           std::tuple{10, 3, kMouseRight}}) {
    IotaWorld t;
    t.w.EnableMouse();
    t.Click(column - 1, kCentre + row, static_cast<uint8_t>(button));
    t.Open();  // leaves on the click alone
    EXPECT_EQ(t.frames.size(), 1u) << column;
  }
  // Beside the zones nothing happens.
  IotaWorld t;
  t.w.EnableMouse();
  t.Click(37 - 1, kCentre + 1);
  t.Click(41 - 1, kCentre + 4);
  t.Key(kKeyEsc);
  t.Open();
  EXPECT_EQ(t.frames.size(), 1u);
}

TEST(IotaScreen, AShutdownLeavesWithNothingSavedThatWasNotConfirmed) {
  // Pending while the screen waits with changes, and while the question waits.
  for (bool duringQuestion : {false, true}) {
    IotaWorld t;
    t.Key(kKeyEnter);
    t.Text("w");
    if (duringQuestion) t.Key(kKeyEsc);
    t.w.d().SetTickService([&t, duringQuestion] {
      if (t.w.fake.console.HasDueEvent() || t.w.fake.console.ScriptedEvents() > 0) return;
      const bool asking = ScreenText(t.w.cells()).find("Save the changes") != std::string::npos;
      if (asking == duringQuestion) t.w.fake.signals.RequestShutdown();
    });
    OpenIotaScreen(t.w.d(), t.table, t.dir.path());
    EXPECT_TRUE(t.w.fake.signals.ShutdownRequested());
    EXPECT_EQ(t.dir.Read(kIotaFileName), t.fileBytes) << duringQuestion;
    EXPECT_FALSE(t.dir.Has(kIotaBackupFileName)) << duringQuestion;
  }
}

}  // namespace
}  // namespace korval
