#include "ui/dxcc/country_list.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dxcc/dxcc_counts.h"
#include "ui/dxcc/dxcc_messages.h"
#include "ui/dxcc/mouse_leftovers.h"

namespace korval {

namespace {

namespace msg = dxcc_messages;

constexpr uint8_t kListText = 14, kListBack = 2;
constexpr int kPerLine = 15;
constexpr int kEntryWidth = 5;
constexpr int kFirstEntryColumn = 4;
constexpr int kFirstEntryRow = 3;
// Past this many prefixes the list starts one row higher, on the first row inside the frame.
constexpr int kManyEntries = 330;
constexpr int kColumnTitleColumn = 20, kLetterTitleColumn = 50;
constexpr int kNoticeLeftBase = 38, kNoticeRightBase = 42, kCentreColumn = 40;
constexpr uint16_t kNoticeWaitMs = 1500;

constexpr std::array<const char*, 15> kColumnNames = {"MIX", "CW", "SSB", "RTTY", "160", "80", "40", "30",
                                                      "20", "17", "15", "12", "10", "6", "SAT"};
constexpr int kSatColumn = 14;
constexpr int kLastModeColumn = 3;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

void NoMatch(Display& display) {
  const MessageTable& messages = display.messages();
  const std::string& first = messages[msg::kNoMatchFirst];
  const std::string& second = messages[msg::kNoMatchSecond];
  const int longest = std::max(Length(first), Length(second));
  const int centre = display.CentreRow();
  display.DrawBox(kNoticeLeftBase - longest / 2, centre - 1, longest / 2 + kNoticeRightBase, centre + 2, kSingleFrame,
                  kShadow, kListText, kListBack);
  display.WriteAt(kCentreColumn - Length(first) / 2, centre, first);
  display.WriteAt(kCentreColumn - Length(second) / 2, centre + 1, second);
  display.ShowMousePointer();
  display.ErrorSound();
  // Without sound the error sound does not wait: the notice still stays long enough to be read.
  if (!display.settings().soundOn) display.WaitKeyOrTimeout(kNoticeWaitMs);
}

std::string ColumnTitle(const MessageTable& messages, int column) {
  const std::string name = kColumnNames[static_cast<std::size_t>(column)];
  if (column <= kLastModeColumn || column == kSatColumn) return " " + messages[msg::kModeLabel] + " : " + name + " ";
  return " " + messages[msg::kBandLabel] + " : " + name + " m ";
}

// Shows the prefixes page by page; false when the user ended it early (Esc or a right click).
bool ShowPage(Display& display, const std::vector<std::string>& prefixes, std::size_t first, std::size_t count,
              int found, const std::string& columnTitle, const std::string& letterTitle) {
  display.DrawBox(1, 0, kScreenColumns, display.MainBottom() + 1, kSingleFrame, kNoShadow, kListText, kListBack);
  display.WriteAt(kColumnTitleColumn, 0, columnTitle);
  display.WriteAt(kLetterTitleColumn, 0, letterTitle);
  for (std::size_t i = 0; i < count; ++i) {
    const ListCell cell = CountryListCell(static_cast<int>(i) + 1, found);
    display.WriteAt(cell.column, cell.row - 1, prefixes[first + i]);
  }
  display.ShowMousePointer();
  const InputEvent event = display.WaitKeyOrClick();
  DropMouseLeftover(display);
  if (event.type == InputEvent::Type::Key) return KeyCharacter(event.key) != MessageTable::kCancelKey;
  return event.mouse.button != kMouseRight;
}

}  // namespace

ListCell CountryListCell(int n, int found) {
  const int firstRow = found > kManyEntries ? kFirstEntryRow - 1 : kFirstEntryRow;
  return {(n - 1) / kPerLine + firstRow, ((n - 1) * kEntryWidth) % (kPerLine * kEntryWidth) + kFirstEntryColumn};
}

void CountryList(Display& display, const DxccTable& table, int column, char letter) {
  const std::vector<std::string> prefixes = CountryListPrefixes(table, column, letter);
  if (prefixes.empty()) {
    NoMatch(display);
  } else {
    const int found = static_cast<int>(prefixes.size());
    // Rows inside the frame from the first entry row down to the row above the bottom border.
    const int firstRow = CountryListCell(1, found).row;
    const int rows = display.Lines() - firstRow;
    const std::size_t perPage = static_cast<std::size_t>(rows * kPerLine);
    const std::string columnTitle = ColumnTitle(display.messages(), column);
    const std::string letterTitle = " " + display.messages()[msg::kStatusLabel] + " : " + letter + " ";
    for (std::size_t first = 0; first < prefixes.size(); first += perPage) {
      const std::size_t count = std::min(perPage, prefixes.size() - first);
      if (!ShowPage(display, prefixes, first, count, found, columnTitle, letterTitle)) break;
    }
  }
  display.HideMousePointer();
  display.RestoreScreen(2);
}

}  // namespace korval
