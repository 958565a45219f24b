/*
 * Lets the operator type over one log record on its screen row and then asks whether to save.
 * EditRecord brings the text to its fixed width and runs a RecordEditor, which takes keys and
 * mouse presses until the edit ends and puts the question only if it was not cancelled and
 * changed_ is set. Typing goes straight into the caller's RecordEdit, so after a false return it
 * may still hold typed characters.
 */
#include "ui/logs/record_editor.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/key_codes.h"
#include "ui/popup_text.h"

namespace korval {

namespace {

constexpr int kTitleMessage = 75;  // 75, 76 and 77: the three lines of the box
constexpr int kSaveQuestionMessage = 78;
constexpr int kBoxRows = 4;
constexpr int kQuestionExtra = 8;  // " [Y / N]" after the question
constexpr int kQuestionMiddle = 36;
constexpr int kQuestionLine = 3;  // the fourth line of the box
constexpr int kLastColumn = 79;
constexpr uint8_t kFirstTyped = 32, kLastTyped = 175;

int Len(const std::string& text) { return static_cast<int>(text.size()); }

class RecordEditor {
 public:
  RecordEditor(Display& display, int row, int column, RecordEdit& edit)
      : display_(display), row_(row), column_(std::clamp(column, 1, kLastColumn)), edit_(edit) {}

  bool Run() {
    DrawBox();
    display_.SelectMainWindow();
    const ColourTable& colours = display_.colours();
    // The kMon colours go in with text and background exchanged, so the typing shows reversed;
    // Type takes its attribute from the screen and depends on this call.
    display_.UseColours(colours.Back(kMon), colours.Text(kMon));
    display_.ShowTextCursor();
    display_.ShowMousePointer();
    if (!Edit() || !changed_) return false;
    return AskToSave();
  }

 private:
  void DrawBox() {
    const MessageTable& m = display_.messages();
    display_.SaveScreen(2);
    display_.HideTextCursor();
    display_.HideMousePointer();
    // The box also holds the save question that ends the edit, on its fourth line.
    DrawPopupText(display_, {m[kTitleMessage], m[kTitleMessage + 1], m[kTitleMessage + 2]}, kBoxRows,
                  Len(m[kSaveQuestionMessage]) + kQuestionExtra);
  }

  void PlaceCursor() { display_.screen().GotoXY(column_, row_); }

  void Type(uint8_t c) {
    const std::size_t at = static_cast<std::size_t>(column_ - 1);
    edit_.text[at] = static_cast<char>(c);
    // With a length of 40, a character typed at column 50 makes it 50, while one at column 10
    // leaves it at 40.
    edit_.length = std::max(edit_.length, column_);
    display_.screen().PutCell(row_, column_ - 1, c, display_.screen().Attribute());
    if (column_ < kLastColumn) ++column_;  // the last column is typed over again and again
  }

  // False when the edit was cancelled.
  bool Edit() {
    InputEvent event;
    for (;;) {
      PlaceCursor();
      display_.WaitEvent(event, -1);
      if (event.type == InputEvent::Type::Mouse) {
        const MouseEvent& mouse = event.mouse;
        if (mouse.kind != kMousePress) continue;
        // Tested before the row, so the right button cancels from anywhere on the screen.
        if (mouse.button == kMouseRight) return false;
        if (mouse.row != row_) continue;
        if (mouse.doubleClick) return true;
        // Mouse cells count from 0 and column_ from 1: a press in cell 79 would give 80 and is
        // held at 79.
        column_ = std::clamp(mouse.column + 1, 1, kLastColumn);
        continue;
      }
      if (event.type != InputEvent::Type::Key) continue;
      const KeyCode key = event.key;
      const uint8_t c = KeyCharacter(key);
      if (c == kEsc) return false;
      if (c == kCr) return true;
      switch (key) {
        case kKeyHome:
        case kKeyCtrlHome:
          column_ = 1;
          continue;
        case kKeyEnd:
        case kKeyCtrlEnd:
          column_ = kLastColumn;
          continue;
        case kKeyLeft:
          column_ = std::max(1, column_ - 1);
          continue;
        case kKeyRight:
          column_ = std::min(kLastColumn, column_ + 1);
          continue;
        default:
          break;
      }
      changed_ = true;
      if (c >= kFirstTyped && c <= kLastTyped) Type(c);
    }
  }

  bool AskToSave() {
    const MessageTable& m = display_.messages();
    const ColourTable& colours = display_.colours();
    display_.UseColours(colours.Text(kFile), colours.Back(kFile));
    display_.HideTextCursor();
    const std::string& question = m[kSaveQuestionMessage];
    // A question of 20 characters starts at column 36 - 10 = 26 and ends at 45; the yes letter
    // then stands in column 48, which is cell 26 + 20 + 2 - 1 = 47, and the no letter in cell 51.
    const int left = kQuestionMiddle - Len(question) / 2;
    const int row = PopupTextRow(display_, kQuestionLine);
    display_.WriteAt(AtColumn(left, row), question + " [" + m.yesLetter + " / " + m.noLetter + "]");
    // The letters' cells, counted from 0.
    const int yesCell = left + Len(question) + 2 - 1;
    return display_.AskYesNo({yesCell, row}, {yesCell + 4, row});
  }

  Display& display_;
  int row_;
  int column_;
  RecordEdit& edit_;
  bool changed_ = false;
};

}  // namespace

bool EditRecord(Display& display, int row, int column, RecordEdit& edit) {
  // Type writes to index column_ - 1, up to 78, without a check, so the text needs its 79
  // characters first.
  edit.text.resize(kLastColumn, ' ');
  return RecordEditor(display, row, column, edit).Run();
}

}  // namespace korval
