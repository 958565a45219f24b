/*
 * Lets the user change one table row directly on its list line. The session writes each accepted
 * character into the table and onto the screen at once, so cancelling means copying back the row
 * the editor put aside earlier. A loop places the cursor, waits for a key or mouse event and turns
 * it into an outcome; accepting or cancelling ends the loop. The field number and the cursor
 * column are the shared state, and they must change together, since the position within a text is
 * worked out from both.
 */
#include "ui/dxcc/row_editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dxcc/dxcc_table.h"
#include "platform/ascii.h"
#include "ui/dxcc/dxcc_editor.h"
#include "ui/dxcc/dxcc_messages.h"
#include "ui/popup_text.h"

namespace korval {

namespace {

namespace msg = dxcc_messages;

constexpr int kHelpLines = 3;

constexpr uint8_t kFirstNameChar = 32, kLastNameChar = 168;
constexpr std::string_view kStatusLetters = "-ACW";


std::string Blank(std::size_t length) { return std::string(length, ' '); }

class RowEditSession {
 public:
  RowEditSession(DxccEditor& editor, int field, bool insertMode)
      : editor_(editor), display_(editor.display()), insertMode_(insertMode), field_(field),
        column_(FieldStartColumn(field)) {}

  void Run() {
    ShowHelp();
    // Counted before anything is typed; Cancel, and Accept when it removes the row, take it back
    // with AddChange(-1).
    editor_.AddChange(1);
    for (;;) {
      PlaceCursor();
      InputEvent event;
      display_.WaitEvent(event, -1);
      Outcome outcome = Outcome::Editing;
      if (event.type == InputEvent::Type::Key) {
        outcome = Key(event.key);
      } else if (event.type == InputEvent::Type::Mouse) {
        outcome = Mouse(event.mouse);
      }
      if (outcome == Outcome::Accept) return Accept();
      if (outcome == Outcome::Cancel) return Cancel();
    }
  }

 private:
  enum class Outcome { Editing, Accept, Cancel };

  // Looked up anew on each call. A reference from here must not be used after the table has been
  // sorted or a row removed.
  DxccEntry& Row() { return editor_.table().Row(editor_.view().CurrentRow()); }
  int Line() const { return editor_.view().HighlightRow(); }
  uint8_t Attribute() const { return display_.ElementAttribute(kVidInv); }

  void ShowHelp() {
    const MessageTable& messages = display_.messages();
    std::vector<std::string> help;
    for (int n = 0; n < kHelpLines; ++n) help.push_back(messages[msg::kEditHelpFirst + n]);
    // Saved before the help and any typing appear, so that Cancel can wipe out both with one
    // restore.
    display_.SaveScreen(2);
    DrawPopupText(display_, help, kHelpLines);
    display_.SelectMainWindow();
    display_.ShowTextCursor();
    display_.ShowMousePointer();
    display_.UseElementColours(2 * kVidInv - 1, 2 * kVidInv);
  }

  void PlaceCursor() {
    // The list window starts on the second screen row: window line y is screen row y from 0.
    display_.SelectMainWindow();
    display_.screen().GotoXY(column_, Line());
  }

  void GoToField(int field) {
    field_ = field;
    column_ = FieldStartColumn(field);
  }

  // Text fields: the prefix or the name, with the first column of each.
  bool InTextField() const { return field_ == kPrefixField || field_ == kNameField; }
  std::string& TextField() { return field_ == kPrefixField ? Row().prefix : Row().name; }
  int FieldIndex() const { return column_ - FieldStartColumn(field_); }
  // With the prefix at column 2 and 4 long, this is 2 + 4 - 1 = 5; for the name, 8 + 20 - 1 = 27.
  int LastTextColumn() const {
    const std::size_t length = field_ == kPrefixField ? kDxccPrefixLength : kDxccNameLength;
    return FieldStartColumn(field_) + static_cast<int>(length) - 1;
  }

  // Columns count from 1 here but from 0 in the screen's cells, hence the - 1.
  void Echo(int column, uint8_t ch) { display_.screen().PutCell(Line(), column - 1, ch, Attribute()); }
  void RewriteField() {
    display_.screen().PutText(Line(), FieldStartColumn(field_) - 1, TextField(), Attribute());
  }
  // Removes the character at `index` of the text field; the rest moves left, a blank fills the end.
  void RemoveAt(int index) {
    std::string& text = TextField();
    text.erase(static_cast<std::size_t>(index), 1);
    // Keeps the text at its fixed length, on which the indexing in PutInTextField and the
    // comparison with blanks in Accept depend.
    text.push_back(' ');
    RewriteField();
  }

  Outcome Key(KeyCode key) {
    const uint8_t character = KeyCharacter(key);
    switch (character) {
      case kEsc: return Outcome::Cancel;
      case kCr: return Outcome::Accept;
      case kTab:
        GoToField(field_ == kLastField ? 1 : field_ + 1);
        return Outcome::Editing;
      case kBs:
        // At the first column nothing happens: Backspace does not reach into the field before.
        if (InTextField() && FieldIndex() > 0) {
          RemoveAt(FieldIndex() - 1);
          --column_;
        }
        return Outcome::Editing;
      default: break;
    }
    // The control characters have been dealt with above, so what arrives here is text; keys
    // without a character go on to the second switch.
    if (character != 0) {
      Type(character);
      return Outcome::Editing;
    }
    switch (key) {
      case kKeyShiftTab: GoToField(field_ == 1 ? kLastField : field_ - 1); break;
      case kKeyHome:
      case kKeyCtrlHome: GoToField(kPrefixField); break;
      case kKeyEnd:
      case kKeyCtrlEnd: GoToField(kLastField); break;
      case kKeyLeft: Left(); break;
      case kKeyRight: Right(); break;
      case kKeyDel:
        if (InTextField()) RemoveAt(FieldIndex());
        break;
      default: break;
    }
    return Outcome::Editing;
  }

  // Stepping back into a text field lands on its last column, not its start: from CW the cursor
  // goes to column 27 of the name. At the start of the prefix it stays.
  void Left() {
    if (field_ == kPrefixField) {
      if (FieldIndex() > 0) --column_;
    } else if (field_ == kNameField) {
      if (FieldIndex() > 0) {
        --column_;
      } else {
        field_ = kPrefixField;
        column_ = LastTextColumn();
      }
    } else if (field_ == kFirstSlotField) {
      field_ = kNameField;
      column_ = LastTextColumn();
    } else {
      GoToField(field_ - 1);
    }
  }

  void Right() {
    if (InTextField()) {
      if (column_ < LastTextColumn()) {
        ++column_;
      } else {
        GoToField(field_ + 1);
      }
    } else if (field_ < kLastField) {
      GoToField(field_ + 1);
    }
  }

  void Type(uint8_t typed) {
    if (field_ == kPrefixField) {
      const uint8_t c = AsciiUpper(typed);
      if (!IsDxccPrefixCharacter(static_cast<char>(c))) return;
      editor_.NotePrefixTyped();
      PutInTextField(c);
    } else if (field_ == kNameField) {
      // Names keep what was typed, lower case included.
      if (typed < kFirstNameChar || typed > kLastNameChar) return;
      PutInTextField(typed);
    } else {
      const uint8_t c = AsciiUpper(typed);
      if (kStatusLetters.find(static_cast<char>(c)) == std::string_view::npos) return;
      // Slots count from 1: field 3 gives slot 1 and field 16 slot 14.
      Row().Letter(static_cast<DxccSlot>(field_ - kFirstSlotField + 1)) = static_cast<char>(c);
      Echo(column_, c);
      // On the last field the cursor stays, so a further letter overwrites the one just typed.
      if (field_ < kLastField) GoToField(field_ + 1);
    }
  }

  void PutInTextField(uint8_t c) {
    TextField()[static_cast<std::size_t>(FieldIndex())] = static_cast<char>(c);
    Echo(column_, c);
    // A full field runs over into the next: a fifth prefix character is taken as the first of the
    // name.
    if (column_ < LastTextColumn()) {
      ++column_;
    } else {
      GoToField(field_ + 1);
    }
  }

  Outcome Mouse(const MouseEvent& mouse) {
    if (mouse.kind != kMousePress) return Outcome::Editing;
    if (mouse.button == kMouseRight) return Outcome::Cancel;
    if (mouse.button != kMouseLeft || mouse.row != Line()) return Outcome::Editing;
    // Mouse columns count from 0, fields from 1. A result of 0 means a press between fields, which
    // keeps the field but sends the cursor back to its start.
    const int field = FieldAtColumn(mouse.column + 1);
    GoToField(field != 0 ? field : field_);
    return mouse.doubleClick ? Outcome::Accept : Outcome::Editing;
  }

  void Accept() {
    display_.HideTextCursor();
    const DxccEntry& row = Row();
    // Sorting or removal happens only if the prefix differs from the copy. A new row whose prefix
    // was left blank therefore stays, whereas one with a prefix but no name goes.
    if (row.prefix != editor_.RowCopy().prefix) {
      if (row.prefix != Blank(kDxccPrefixLength) && row.name != Blank(kDxccNameLength)) {
        SortDxccTable(editor_.table());
      } else {
        // A country without prefix or name is no country: it goes, and so does its change.
        editor_.RemoveCurrentRow();
        editor_.AddChange(-1);
      }
    }
    editor_.DrawList();
  }

  void Cancel() {
    display_.HideTextCursor();
    editor_.AddChange(-1);
    Row() = editor_.RowCopy();
    // A new row has to leave the table, so the list is drawn again; an existing one is unchanged
    // after the copy back, and the saved screen is enough.
    if (insertMode_) {
      editor_.RemoveCurrentRow();
      editor_.DrawList();
    } else {
      display_.RestoreScreen(2);
      display_.UseElementColours(2 * kShow - 1, 2 * kShow);
    }
  }

  DxccEditor& editor_;
  Display& display_;
  bool insertMode_;
  int field_;
  int column_;
};

}  // namespace

void RowEditor(DxccEditor& editor, int field, bool insertMode) {
  RowEditSession session(editor, field, insertMode);
  session.Run();
}

}  // namespace korval
