/*
 * Shows three IOTA references at a time with their status letters and lets the operator move,
 * change letters and save. Run feeds events to Key and Click, which answer false when the screen
 * is to close; Leave then has the last word and can keep it open. current_ decides what Show
 * paints, edit_ whether letters can change, and modified_ whether SaveIfModified asks. Changes go
 * straight into the caller's table; the question decides afterwards whether they are written to
 * file, dropped by reloading or left in memory.
 */
#include "ui/iota/iota_screen.h"

#include <algorithm>
#include <string>

#include "iota/iota_file.h"
#include "platform/ascii.h"
#include "ui/iota/iota_goto.h"
#include "ui/iota/iota_statistics_grid.h"
#include "ui/iota/iota_texts.h"
#include "ui/notice_box.h"
#include "ui/popup_text.h"
#include "ui/save_changes_question.h"

namespace korval {
namespace {

constexpr int kScreenSlot = 1;
// IotaGoto uses this slot too, which works because it and SaveIfModified run one after the other,
// never nested. Slot 1 holds the main screen until Leave.
constexpr int kPopupSlot = 2;
// The failure notice comes up while slot 2 still holds the screen that SaveIfModified restores
// afterwards, so it needs its own.
constexpr int kNoticeSlot = 3;

// Layout, columns counted from 1, rows from CentreRow.
constexpr int kOuterLeft = 29, kOuterRight = 49, kOuterTop = -6, kOuterBottom = 6;
constexpr int kTitleColumn = 35;
constexpr const char* kTitle = " I O T A ";
constexpr int kInnerLeft = 33, kInnerRight = 45, kInnerTop = -5, kInnerBottom = -1;
constexpr int kLinesColumn = 35, kFirstLineRow = -4;
constexpr int kDisplayLines = 3;
constexpr int kLetterColumn = 43;
constexpr int kLeftLabelColumn = 33, kRightLabelColumn = 42, kLabelEndColumn = 45;
constexpr int kKeyIndent = 1;
constexpr int kZoneWidth = 4;
constexpr int kGotoRow = 1, kGotoKeyRow = 2, kEditRow = 4, kEditKeyRow = 5;
constexpr const char* kEnterSymbol = "\x11\xD9";

constexpr int kPageStep = 10;

// The left zone covers columns 33 to 36 and the right one 42 to 45; a click between them does
// nothing.
bool InZone(int column, int first) { return column >= first && column < first + kZoneWidth; }

bool IsStatusLetter(char c) { return c == kNotWorked || c == kWorked || c == kConfirmed || c == kCredited; }

class IotaScreen {
 public:
  // A stray stored index is pulled into range, so 0 opens on 1; the table's own lastIotaIndex
  // stays as it was. startDir is kept by reference and must outlive the screen.
  IotaScreen(Display& display, IotaTable& table, const std::filesystem::path& startDir)
      : display_(display), table_(table), startDir_(startDir), centre_(display.CentreRow()),
        current_(std::clamp(table.lastIotaIndex, kFirstIotaIndex, kIotaEntryCount)) {}

  void Run() {
    display_.SaveScreen(kScreenSlot);
    DrawFrame();
    display_.ShowMousePointer();
    Show();
    InputEvent event;
    for (;;) {
      display_.WaitEvent(event, -1);
      bool open = true;
      if (event.type == InputEvent::Type::Key) {
        open = Key(event.key);
      } else if (event.type == InputEvent::Type::Mouse && event.mouse.kind == kMousePress) {
        open = Click(event.mouse);
      }
      if (!open && Leave()) return;
    }
  }

 private:
  void UseSearch() { display_.UseElementColours(2 * kSearch - 1, 2 * kSearch); }
  void UseInverted() { display_.UseElementColours(2 * kSearch, 2 * kSearch - 1); }

  void DrawFrame() {
    const ColourTable& colours = display_.colours();
    const uint8_t text = colours.Text(kSearch), back = colours.Back(kSearch);
    display_.DrawBox(BoxColumns(kOuterLeft, centre_ + kOuterTop, kOuterRight, centre_ + kOuterBottom), kDoubleFrame, kShadow, text, back);
    display_.WriteAt(AtColumn(kTitleColumn, centre_ + kOuterTop), kTitle);
    display_.DrawBox(BoxColumns(kInnerLeft, centre_ + kInnerTop, kInnerRight, centre_ + kInnerBottom), kSingleFrame, kNoShadow, text, back);
    display_.WriteAt(AtColumn(kLeftLabelColumn, centre_ + kGotoRow), "Goto");
    display_.WriteAt(AtColumn(kRightLabelColumn, centre_ + kGotoRow), "Stat");
    display_.WriteAt(AtColumn(kLeftLabelColumn + kKeyIndent, centre_ + kGotoKeyRow), "F2");
    display_.WriteAt(AtColumn(kRightLabelColumn + kKeyIndent, centre_ + kGotoKeyRow), "F3");
    DrawEditLabel();
    const std::string& exit = display_.messages()[iota_texts::kExitLabel];
    // The label ends at column 45 whatever its length: four letters start at 45 - 4 + 1 = 42.
    display_.WriteAt(AtColumn(kLabelEndColumn - static_cast<int>(exit.size()) + 1, centre_ + kEditRow), exit);
    display_.WriteAt(AtColumn(kLeftLabelColumn + kKeyIndent, centre_ + kEditKeyRow), kEnterSymbol);
    display_.WriteAt(AtColumn(kRightLabelColumn + kKeyIndent, centre_ + kEditKeyRow), "Esc");
  }

  void DrawEditLabel() {
    UseSearch();
    display_.WriteAt(AtColumn(kLeftLabelColumn, centre_ + kEditRow), edit_ ? "Save" : "Edit");
  }

  // The three lines around the current index, the current one highlighted, the cursor on its letter.
  void Show() {
    int first = current_ - 1;
    display_.popup().FollowHighlight(2);
    if (current_ == kFirstIotaIndex) {
      first = kFirstIotaIndex;
      display_.popup().FollowHighlight(1);
    } else if (current_ == kIotaEntryCount) {
      first = kIotaEntryCount - kDisplayLines + 1;
      display_.popup().FollowHighlight(kDisplayLines);
    }
    display_.HideMousePointer();
    for (int line = 0; line < kDisplayLines; ++line) {
      const int index = first + line;
      if (index == current_) {
        UseInverted();
      } else {
        UseSearch();
      }
      display_.WriteAt(AtColumn(kLinesColumn, centre_ + kFirstLineRow + line),
                       FormatIotaReference(index) + "  " + std::string(1, table_.IotaStatus(index)));
    }
    UseSearch();
    display_.SelectMainWindow();
    display_.screen().GotoXY(kLetterColumn, centre_ + kFirstLineRow + display_.popup().HighlightRow() - 1);
    display_.ShowMousePointer();
  }

  void MoveTo(int index) {
    // Page Down from 1195 asks for 1205 and stops at 1200.
    current_ = std::clamp(index, kFirstIotaIndex, kIotaEntryCount);
    Show();
  }

  // After a pop-up: the cursor as edit mode wants it, on the current letter.
  void BackFromPopup() {
    UseSearch();
    Show();
    if (edit_) {
      display_.ShowTextCursor();
    } else {
      display_.HideTextCursor();
    }
  }

  void ToggleEdit() {
    if (!edit_) {
      edit_ = true;
      DrawEditLabel();
      Show();
      display_.ShowTextCursor();
      return;
    }
    // Edit mode goes off even after a failed save; modified_ then stays set, and Leave asks again.
    SaveIfModified();
    edit_ = false;
    DrawEditLabel();
    Show();
    display_.HideTextCursor();
  }

  void SetLetter(char letter) {
    // Typing the letter already there does not mark the table, so no needless question follows. A
    // change typed back to its old value still counts as modified.
    if (!edit_ || table_.IotaStatus(current_) == letter) return;
    table_.SetIotaStatus(current_, letter);
    modified_ = true;
    Show();
  }

  void ShowSaveFailed() {
    Notice notice = NoticeIn(display_, kErr, display_.messages()[iota_texts::kSaveFailed]);
    notice.slot = kNoticeSlot;
    notice.sound = Notice::Sound::Error;
    ShowNotice(display_, notice);
  }

  void SaveIfModified() {
    display_.SaveScreen(kPopupSlot);
    if (!modified_) return;
    const SaveChangesAnswer answer = SaveChangesQuestion(display_);
    // Cleared before the answer is looked at, so yes, no and unanswered all count as settled; a
    // failed save sets it again.
    modified_ = false;
    display_.RestoreScreen(kPopupSlot);
    UseSearch();
    if (!answer.answered) return;  // the changes stay in memory, no longer marked
    if (!answer.yes) {
      // Reading the table back from file also drops earlier changes that were left unanswered.
      ReloadIotaTable(startDir_, table_);
      Show();
      return;
    }
    if (!SaveIotaTable(startDir_, table_)) {
      // Nothing was written: the changes stay marked, so leaving asks again.
      modified_ = true;
      ShowSaveFailed();
    } else {
      ShowSavedNotice(display_);
    }
    UseSearch();
    // Second restore from the same slot, this time to take away the saved or failure notice.
    display_.RestoreScreen(kPopupSlot);
  }

  // False when a save failed: the screen stays open with the changes, so that they can still be
  // saved or given up on purpose.
  bool Leave() {
    SaveIfModified();
    if (modified_) {
      BackFromPopup();
      return false;
    }
    display_.RestoreScreen(kScreenSlot);
    if (display_.StatusScreen() == ScreenState::Receive) display_.HideTextCursor();
    return true;
  }

  // False when the screen is to close.
  bool Key(KeyCode key) {
    switch (key) {
      case kKeyF2:
        // Set without a repaint, because BackFromPopup calls Show; after Esc the index stays where
        // it was.
        if (std::optional<int> index = IotaGoto(display_)) current_ = *index;
        BackFromPopup();
        return true;
      case kKeyF3:
        IotaStatistics(display_, table_);
        BackFromPopup();
        return true;
      case kKeyHome:
      case kKeyCtrlHome:
        MoveTo(kFirstIotaIndex);
        return true;
      case kKeyUp:
        MoveTo(current_ - 1);
        return true;
      case kKeyPgUp:
        MoveTo(current_ - kPageStep);
        return true;
      case kKeyEnd:
      case kKeyCtrlEnd:
        MoveTo(kIotaEntryCount);
        return true;
      case kKeyDown:
        MoveTo(current_ + 1);
        return true;
      case kKeyPgDn:
        MoveTo(current_ + kPageStep);
        return true;
      default:
        break;
    }
    const uint8_t c = KeyCharacter(key);
    if (c == MessageTable::kCancelKey) return false;
    if (c == '\r') {
      ToggleEdit();
    } else if (IsStatusLetter(static_cast<char>(AsciiUpper(c)))) {
      SetLetter(static_cast<char>(AsciiUpper(c)));
    }
    return true;
  }

  bool Click(const MouseEvent& mouse) {
    if (mouse.button == kMouseRight) return false;
    if (mouse.button != kMouseLeft) return true;
    // Mouse columns count from 0 and the layout from 1: a click at 32 is column 33, the first of
    // the left zone. Rows need no such shift.
    const int column = mouse.column + 1;
    const int row = mouse.row - centre_;
    if (row == kGotoRow || row == kGotoKeyRow) {
      if (InZone(column, kLeftLabelColumn)) return Key(kKeyF2);
      if (InZone(column, kRightLabelColumn)) return Key(kKeyF3);
    } else if (row == kEditRow || row == kEditKeyRow) {
      if (InZone(column, kLeftLabelColumn)) ToggleEdit();
      if (InZone(column, kRightLabelColumn)) return false;
    }
    return true;
  }

  Display& display_;
  IotaTable& table_;
  const std::filesystem::path& startDir_;
  const int centre_;
  int current_;
  bool edit_ = false;
  bool modified_ = false;
};

}  // namespace

void OpenIotaScreen(Display& display, IotaTable& table, const std::filesystem::path& startDir) {
  IotaScreen(display, table, startDir).Run();
}

}  // namespace korval
