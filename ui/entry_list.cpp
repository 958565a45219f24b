/*
 * Shows a list of short texts over the whole screen until a key or click, or a notice when there
 * is nothing to show. The caller picks the first row and must pass no more entries than fit, as
 * they are not counted here.
 */
#include "ui/entry_list.h"

#include "ui/mouse_leftovers.h"
#include "ui/notice_box.h"

namespace korval {

namespace {

constexpr uint8_t kListText = 14, kListBack = 2;  // yellow on green
constexpr int kLeftTitleColumn = 20, kRightTitleColumn = 50;
constexpr int kEntryWidth = 5;
constexpr int kFirstEntryColumn = 4;
constexpr int kNothingFirstMessage = 64;  // and 65

}  // namespace

// Whole lines go into the row, and the remainder, five columns per entry, into the column: k = 16
// with firstRow 2 gives row 16 / 15 + 2 = 3 and column 80 % 75 + 4 = 9.
EntryCell EntryListCell(int k, int firstRow) {
  return {k / kEntryListPerLine + firstRow, (k * kEntryWidth) % (kEntryListPerLine * kEntryWidth) + kFirstEntryColumn};
}

InputEvent ShowEntryList(Display& display, const EntryListTitles& titles, const std::vector<std::string>& entries,
                         int firstRow) {
  display.DrawBox(BoxColumns(1, 0, kScreenColumns, display.MainBottom() + 1), kSingleFrame, kNoShadow, kListText, kListBack);
  display.WriteAt(AtColumn(kLeftTitleColumn, titles.row), titles.left);
  display.WriteAt(AtColumn(kRightTitleColumn, titles.row), titles.right);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const EntryCell cell = EntryListCell(static_cast<int>(k), firstRow);
    display.WriteAt(AtColumn(cell.column, cell.row), entries[k]);
  }
  display.ShowMousePointer();
  const InputEvent event = display.WaitKeyOrClick();
  DropMouseLeftover(display);
  return event;
}

void ShowNothingToList(Display& display, int slot) {
  const MessageTable& messages = display.messages();
  Notice notice;
  notice.lines = {messages[kNothingFirstMessage], messages[kNothingFirstMessage + 1]};
  notice.textColour = kListText;
  notice.background = kListBack;
  notice.slot = slot;
  notice.sound = Notice::Sound::Error;
  notice.waitMs = AfterErrorSoundMs(display);
  ShowNotice(display, notice);
}

}  // namespace korval
