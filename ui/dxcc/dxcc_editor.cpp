/*
 * Runs a modal, full-screen table list: Run waits for one event at a time, and the key and mouse
 * handlers turn it into a move of the list view, a change to the table or a sub-screen. DrawList
 * then repaints from the view and the table, so a handler that moves the view has to call it.
 * Edits go straight into the shared table in memory; changeCount_ only decides whether leaving
 * asks to save, after which SaveTable writes the file or ReloadTable reads it back. Screen slot 1
 * holds what was behind the list, slot 2 what is behind questions and row editing, slot 3 what is
 * behind error notices.
 */
#include "ui/dxcc/dxcc_editor.h"

#include <array>
#include <memory>
#include <string>

#include "dxcc/dxcc_file.h"
#include "dxcc/dxcc_report.h"
#include "platform/ascii.h"
#include "ui/dxcc/dxcc_messages.h"
#include "ui/dxcc/dxcc_report_dialog.h"
#include "ui/dxcc/dxcc_score_box.h"
#include "ui/dxcc/dxcc_search_grid.h"
#include "ui/dxcc/row_editor.h"
#include "ui/notice_box.h"
#include "ui/popup_text.h"
#include "ui/save_changes_question.h"
#include "ui/status_line.h"

namespace korval {

namespace {

namespace msg = dxcc_messages;

// Colour slots come in pairs: element 1 has its text in slot 1 and its background in slot 2,
// element 2 uses slots 3 and 4.
constexpr int TextSlot(ColourElement e) { return 2 * e - 1; }
constexpr int BackSlot(ColourElement e) { return 2 * e; }

constexpr std::string_view kHeadingIndent = " ";
// One less than the full width, so blanking a line leaves the scroll bar's cell alone.
constexpr int kListColumns = 79;
constexpr int kListFirstCell = 1;  // the list line starts in column 2
constexpr int kBarCell = kScreenColumns - 1;
constexpr uint64_t kSearchWindowMs = 1000;  // the second letter must follow within a second

// Field zones and start columns (screen columns from 1), fields 1 ... 16.
struct FieldZone {
  // Both ends are inclusive. A slot's zone takes in the column on either side of its letter, and
  // the gaps between groups (30, 40-41, 54-55, 71-72) belong to no field.
  int first, last, start;
};
constexpr std::array<FieldZone, kLastField> kFieldZones = {{
    {1, 6, 2},    {7, 29, 8},   {31, 33, 32}, {34, 36, 35}, {37, 39, 38}, {42, 44, 43},
    {45, 47, 46}, {48, 50, 49}, {51, 53, 52}, {56, 58, 57}, {59, 61, 60}, {62, 64, 63},
    {65, 67, 66}, {68, 70, 69}, {73, 75, 74}, {76, 78, 77},
}};

// Status-line zones of the DXCC legend (columns from 1).
constexpr int kEditZoneFirst = 21, kEditZoneLast = 27;
constexpr int kInsZoneFirst = 30, kInsZoneLast = 32;
constexpr int kDelZoneFirst = 35, kDelZoneLast = 37;
constexpr int kSearchZoneFirst = 40, kSearchZoneLast = 48;
constexpr int kScoreZoneFirst = 51, kScoreZoneLast = 58;
constexpr int kPrintZoneFirst = 61, kPrintZoneLast = 68;
constexpr int kEscLegendBase = 76;
constexpr int kExitLabelMessage = 7;

// The answers read "[ Y / N ]" from column 36, which puts the yes letter in column 38 and the no
// letter in column 42. The cells below must move with this start column.
constexpr int kDeleteAnswersColumn = 36;
constexpr int kDeleteYesCell = 37, kDeleteNoCell = 41;  // columns 38 and 42, counted from 0

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

// `field` must be 1 to kLastField; the 0 that FieldAtColumn returns for a gap is not a valid
// argument.
int FieldStartColumn(int field) { return kFieldZones[static_cast<std::size_t>(field - 1)].start; }

// Column 32 gives field 3, while column 30 lies between two zones and gives 0.
int FieldAtColumn(int column) {
  for (int field = 1; field <= kLastField; ++field) {
    const FieldZone& zone = kFieldZones[static_cast<std::size_t>(field - 1)];
    if (column >= zone.first && column <= zone.last) return field;
  }
  return 0;
}

DxccEditor::DxccEditor(DxccScreens& screens)
    : screens_(screens), view_(screens.display.MainBottom()), bar_(screens.display) {}

void DxccEditor::Run(std::string_view lastSpotPrefix) {
  Display& d = display();
  Open(lastSpotPrefix);
  for (;;) {
    // A shutdown leaves at once; nothing the user did not confirm is saved.
    if (d.ShutdownPending()) break;
    InputEvent event;
    // The wait is limited only while a first search letter is pending. When it ends without an
    // event, the loop goes round again and so repeats the shutdown test.
    if (!d.WaitEvent(event, SearchTimeoutMs())) {
      ExpireSearch();
      continue;
    }
    // This has to come before the dispatch: a letter arriving too late must start a new search
    // instead of completing the old one.
    ExpireSearch();
    Next next = Next::Stay;
    if (event.type == InputEvent::Type::Key) {
      next = Key(event.key);
    } else if (event.type == InputEvent::Type::Mouse) {
      next = Mouse(event.mouse);
    }
    if (next == Next::Leave) break;
  }
  Leave();
}

void DxccEditor::Open(std::string_view lastSpotPrefix) {
  Display& d = display();
  Screen& screen = d.screen();
  // Saved before anything is drawn, because Leave brings the previous screen back from slot 1.
  d.SaveScreen(1);
  screen.SetWindow(1, 1, kScreenColumns, 1);
  d.UseElementColours(TextSlot(kSta), BackSlot(kSta));
  d.HideTextCursor();
  d.HideMousePointer();
  screen.ClearWindow();
  screen.PutText(0, 0, std::string(kHeadingIndent) + DxccColumnHeading(d.messages().countryHeading),
                 screen.Attribute());
  d.OpenScreen(ScreenState::DxccScreens);
  DrawStatusLine(d);
  d.HideMousePointer();
  d.SelectMainWindow();
  d.UseElementColours(TextSlot(kShow), BackSlot(kShow));
  screen.ClearWindow();
  d.HideTextCursor();

  std::optional<int> row;
  if (!lastSpotPrefix.empty()) {
    // Cut or padded to the full prefix width, so that "K" is looked up as "K" plus blanks and does
    // not stop at a longer prefix such as "KG4".
    std::string padded(lastSpotPrefix.substr(0, kDxccPrefixLength));
    padded.resize(kDxccPrefixLength, ' ');
    row = FindDxccRow(table(), padded);
  }
  view_.OpenOn(row, d.CentreRow(), table().Count());
  DrawList();
}

// Puts the saved screen back first and then chooses where output continues: at the input line when
// connected, otherwise in the main window with its own colours and no text cursor.
void DxccEditor::Leave() {
  Display& d = display();
  d.RestoreScreen(1);
  d.CloseScreen();
  if (d.Connected()) {
    d.RestoreInputCursor();
  } else {
    d.SelectMainWindow();
    d.UseElementColours(TextSlot(kInfo), BackSlot(kInfo));
    d.HideTextCursor();
  }
}

void DxccEditor::DrawList() {
  Display& d = display();
  Screen& screen = d.screen();
  const DxccTable& t = table();
  const uint8_t show = d.ElementAttribute(kShow);
  const uint8_t highlighted = d.ElementAttribute(kVidInv);
  d.HideMousePointer();
  const std::string blank(kListColumns, ' ');
  for (int y = 1; y <= view_.Lines(); ++y) {
    const int row = view_.ListTop() + y - 1;
    // Every line is blanked before its text, which also clears lines below the last row of a short
    // table.
    screen.PutText(y, 0, blank, show);
    if (row > t.Count()) continue;
    const uint8_t attr = y == view_.HighlightRow() ? highlighted : show;
    screen.PutText(y, kListFirstCell, DxccListLine(t.Row(row)), attr);
  }
  d.popup().FollowHighlight(view_.HighlightRow());
  // Pop-ups may have covered column 80: paint it whatever it showed last.
  bar_.Invalidate();
  bar_.DrawScrollBar(view_.Thumb());
  d.UseElementColours(TextSlot(kShow), BackSlot(kShow));
  d.ShowMousePointer();
}

// Neither counts a change nor repaints; both are left to the caller.
void DxccEditor::RemoveCurrentRow() {
  table().RemoveRow(view_.CurrentRow());
  view_.FitToCount(table().Count());
}

int DxccEditor::SearchTimeoutMs() {
  if (searchFirst_ == 0) return -1;
  const uint64_t elapsed = display().platform().clock.MonotonicMs() - searchStartMs_;
  // The extra millisecond matches the strict comparison in ExpireSearch. With 400 ms gone the wait
  // is 601 ms and ends at 1001, when the letter really has expired; ending at 1000 would find it
  // still valid.
  return elapsed > kSearchWindowMs ? 0 : static_cast<int>(kSearchWindowMs - elapsed + 1);
}

void DxccEditor::ExpireSearch() {
  if (searchFirst_ == 0) return;
  if (display().platform().clock.MonotonicMs() - searchStartMs_ > kSearchWindowMs) searchFirst_ = 0;
}

// The first letter searches at once and is remembered, even if nothing matches. The second
// searches for both together and clears the memory, so a third letter starts afresh: K goes to the
// first K prefix, then H to the first KH. searchFirst_ being 0 means that no letter is waiting.
void DxccEditor::QuickSearch(uint8_t letter) {
  std::string text;
  if (searchFirst_ == 0) {
    searchFirst_ = letter;
    searchStartMs_ = display().platform().clock.MonotonicMs();
    text.push_back(static_cast<char>(letter));
  } else {
    text = {static_cast<char>(searchFirst_), static_cast<char>(letter)};
    searchFirst_ = 0;
  }
  const std::optional<int> row = FindDxccRow(table(), text);
  if (!row) return;
  view_.SearchTo(*row, table().Count());
  DrawList();
}

// Keys that carry a character are settled first: Enter, the cancel key, and anything else as a
// search letter. Only keys without a character reach the switch, where the list moves break out to
// the shared DrawList and the other cases return because they have already drawn.
DxccEditor::Next DxccEditor::Key(KeyCode key) {
  const int count = table().Count();
  const uint8_t character = KeyCharacter(key);
  if (character == '\r') {
    // In an empty table the view still reports row 1, so this test keeps the editor from opening
    // on a row that does not exist.
    if (view_.CurrentRow() <= count) EditRow(kFirstSlotField, false);
    return Next::Stay;
  }
  if (character == MessageTable::kCancelKey) {
    if (changeCount_ <= 0) return Next::Leave;
    return AskToSave(false);
  }
  if (character != 0) {
    QuickSearch(AsciiUpper(character));
    return Next::Stay;
  }
  switch (key) {
    case kKeyF2:
      DxccSearchGrid(display(), table());
      AfterSubScreen();
      return Next::Stay;
    case kKeyF3:
      DxccScoreBox(display(), table());
      AfterSubScreen();
      return Next::Stay;
    case kKeyF4:
      DxccReport(screens_);
      AfterSubScreen();
      return Next::Stay;
    case kKeyIns:
      InsertRow();
      return Next::Stay;
    case kKeyDel:
      if (count > 0) DeleteRow();
      return Next::Stay;
    case kKeyHome:
    case kKeyCtrlHome:
      view_.Home(count);
      break;
    case kKeyEnd:
    case kKeyCtrlEnd:
      view_.End(count);
      break;
    case kKeyUp:
      view_.Up(count);
      break;
    case kKeyDown:
      view_.Down(count);
      break;
    case kKeyPgUp:
      view_.PageUp(count);
      break;
    case kKeyPgDn:
      view_.PageDown(count);
      break;
    default:
      return Next::Stay;
  }
  DrawList();
  return Next::Stay;
}

void DxccEditor::AfterSubScreen() {
  // The sub-screens put back what they covered; a printer notice over the progress box may not.
  display().UseElementColours(TextSlot(kShow), BackSlot(kShow));
  DrawList();
}

DxccEditor::Next DxccEditor::Mouse(const MouseEvent& mouse) {
  Display& d = display();
  const int count = table().Count();
  if (mouse.kind == kMousePress && mouse.button == kMouseRight) {
    if (changeCount_ <= 0) return Next::Leave;
    return AskToSave(false);
  }
  // From here only the left button counts. The scroll bar also accepts repeats, so holding an
  // arrow keeps scrolling; everywhere else a single press acts.
  if (mouse.button != kMouseLeft) return Next::Stay;
  if (mouse.column == kBarCell) {
    if (mouse.kind == kMousePress || mouse.kind == kMouseRepeat) ScrollBarPress(mouse);
    return Next::Stay;
  }
  if (mouse.kind != kMousePress) return Next::Stay;
  // Mouse cells count from 0, but the field and legend zones count from 1.
  const int column = mouse.column + 1;
  if (mouse.row == d.MainBottom() + 1) return StatusLineClick(column);
  if (mouse.row < 1 || mouse.row > view_.Lines() || count == 0) return Next::Stay;
  // ClickLine may scroll by a line, so the edit below takes its row from the view afterwards and
  // not from the mouse position.
  view_.ClickLine(mouse.row, count);
  DrawList();
  const int field = FieldAtColumn(column);
  if (mouse.doubleClick && field != 0 && view_.CurrentRow() <= count) EditRow(field, false);
  return Next::Stay;
}

DxccEditor::Next DxccEditor::StatusLineClick(int column) {
  Display& d = display();
  const int count = table().Count();
  // The legend's left edge depends on the length of its label: four letters give 76 - 4 = 72.
  // Everything from there to the right edge counts as the legend.
  const int escLegend = kEscLegendBase - Length(d.messages()[kExitLabelMessage]);
  if (column >= escLegend) {
    // The Esc legend leaves also when the question is not answered: the edits stay in memory.
    if (changeCount_ > 0) AskToSave(true);
    return Next::Leave;
  }
  if (column >= kEditZoneFirst && column <= kEditZoneLast) {
    if (count > 0 && view_.CurrentRow() <= count) EditRow(kFirstSlotField, false);
  } else if (column >= kInsZoneFirst && column <= kInsZoneLast) {
    d.SaveScreen(2);
    InsertRow();
  } else if (column >= kDelZoneFirst && column <= kDelZoneLast) {
    if (count > 0) DeleteRow();
  } else if (column >= kSearchZoneFirst && column <= kSearchZoneLast) {
    // Passed on as the function key, so click and key share one path including the redraw
    // afterwards.
    return Key(kKeyF2);
  } else if (column >= kScoreZoneFirst && column <= kScoreZoneLast) {
    return Key(kKeyF3);
  } else if (column >= kPrintZoneFirst && column <= kPrintZoneLast) {
    return Key(kKeyF4);
  }
  return Next::Stay;
}

void DxccEditor::ScrollBarPress(const MouseEvent& mouse) {
  const int count = table().Count();
  const BarPart part = ScrollBarPart(mouse.row, view_.Lines());
  // Only a fresh press on the thumb starts a drag. This must be tested before the switch, which
  // would treat the same spot as a click on the track.
  if (OnTrack(part) && mouse.row == view_.Thumb() && mouse.kind == kMousePress) {
    DragThumb();
    return;
  }
  switch (part) {
    case BarPart::UpArrow:
      view_.Up(count);
      break;
    case BarPart::TrackFirst:
      view_.Home(count);
      break;
    case BarPart::Track:
      view_.TrackTo(mouse.row, count);
      break;
    case BarPart::TrackLast:
      view_.End(count);
      break;
    case BarPart::DownArrow:
      view_.Down(count);
      break;
    case BarPart::Outside:
      return;
  }
  DrawList();
}

void DxccEditor::DragThumb() {
  // The count can be taken once, since dragging moves the view and leaves the table alone.
  const int count = table().Count();
  const int lines = view_.Lines();
  // The list follows the formula over the whole track, its ends included; only beyond it does
  // the thumb stop at the first or the last row.
  FollowThumbDrag(display(), [&](int y) {
    if (y <= 1) {
      view_.Home(count);
    } else if (y < lines) {
      view_.TrackTo(y, count);
    } else {
      view_.End(count);
    }
    DrawList();
  });
}

void DxccEditor::EditRow(int field, bool insertMode) {
  display().SaveScreen(2);
  // Refreshed before each edit, as RowCopy() would otherwise still hold the row of the previous
  // one. The current row must exist; callers check that or have just inserted it.
  rowCopy_ = table().Row(view_.CurrentRow());
  RowEditor(*this, field, insertMode);
}

// Puts a blank row at the highlight and opens the editor on its prefix. No change is counted here:
// the row editor reports changes through AddChange and can take the row out again with
// RemoveCurrentRow.
void DxccEditor::InsertRow() {
  Display& d = display();
  DxccTable& t = table();
  if (t.Full()) {
    // No row beyond the capacity is ever written: the insertion is refused, nothing changes.
    Notice notice = NoticeIn(d, kErr, d.messages()[msg::kTableFull] + " " + std::to_string(DxccTable::kCapacity));
    notice.slot = 3;
    notice.sound = Notice::Sound::Error;
    notice.coloursBeforeRestore = kShow;
    ShowNotice(d, notice);
    return;
  }
  // Row count + 1 is the furthest place for a new row. In an empty table both values are 1, so the
  // first country becomes row 1.
  const int row = std::min(view_.CurrentRow(), t.Count() + 1);
  t.InsertBlankRow(row);
  // The larger count leaves the current row number as it was, so the highlight now stands on the
  // new blank row, which EditRow relies on.
  view_.FitToCount(t.Count());
  DrawList();
  EditRow(kPrefixField, true);
}

void DxccEditor::DeleteRow() {
  Display& d = display();
  DxccTable& t = table();
  const int row = view_.CurrentRow();
  if (row > t.Count()) return;
  const MessageTable& messages = d.messages();
  d.SaveScreen(2);
  DrawPopupText(d, {messages[msg::kDeleteQuestion]}, 2);
  const int answersRow = PopupTextRow(d, 1);
  d.WriteAt(AtColumn(kDeleteAnswersColumn, answersRow),
            std::string("[ ") + messages.yesLetter + " / " + messages.noLetter + " ]");
  d.ShowMousePointer();
  // Only a refusal restores slot 2. After a yes, DrawList repaints the whole list area and with it
  // the place where the question stood.
  if (!d.AskYesNo({kDeleteYesCell, answersRow}, {kDeleteNoCell, answersRow})) {
    d.RestoreScreen(2);
    return;
  }
  t.RemoveRow(row);
  ++changeCount_;
  // Called after the removal, with the count already reduced, as RowRemovedAt expects.
  view_.RowRemovedAt(row, t.Count());
  DrawList();
}

// Returns Leave once the edits are written or given up. A failed save returns Stay with
// changeCount_ untouched, so the next attempt to leave asks again.
DxccEditor::Next DxccEditor::AskToSave(bool leaveAnyway) {
  Display& d = display();
  d.SaveScreen(2);
  const SaveChangesAnswer answer = SaveChangesQuestion(d);
  // The question is taken off before the answer is acted on, so later notices appear over the list
  // and not over the question.
  d.RestoreScreen(2);
  if (!answer.answered) {
    DrawList();
    return leaveAnyway || d.ShutdownPending() ? Next::Leave : Next::Stay;
  }
  if (answer.yes) {
    if (!SaveTable()) return Next::Stay;
  } else {
    ReloadTable();
  }
  return Next::Leave;
}

bool DxccEditor::SaveTable() {
  Display& d = display();
  if (!SaveDxccTable(screens_.stationDir, table(), prefixTyped_, screens_.dataFiles)) {
    // The previous DXCC.DAT is still there and the edits are still here: the user may try again.
    Notice notice = NoticeIn(d, kErr, d.messages()[msg::kTableNotSaved]);
    notice.slot = 3;
    notice.sound = Notice::Sound::Error;
    notice.coloursBeforeRestore = kShow;
    ShowNotice(d, notice);
    DrawList();
    return false;
  }
  DrawList();
  ShowSavedNotice(d);
  return true;
}

void DxccEditor::ReloadTable() {
  Display& d = display();
  // Loaded into a separate table, so that a failed read cannot damage the edited one.
  auto fresh = std::make_unique<DxccTable>();
  if (LoadDxccTable(screens_.stationDir, *fresh).Loaded()) {
    table() = *fresh;
    return;
  }
  // Without a readable DXCC.DAT the edits are all the table there is: they stay.
  Notice notice = NoticeIn(d, kErr, d.messages()[msg::kFileNotFound] + ": " + kDxccFileName);
  notice.slot = 3;
  notice.sound = Notice::Sound::Error;
  ShowNotice(d, notice);
}

// Each opening builds a new editor, so the position, the pending letter and the change count start
// afresh, while the table lives in `screens` and carries over.
void OpenDxccEditor(DxccScreens& screens, std::string_view lastSpotPrefix) {
  DxccEditor editor(screens);
  editor.Run(lastSpotPrefix);
}

}  // namespace korval
