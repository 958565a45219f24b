#include "ui/dxcc/country_list.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dxcc/dxcc_counts.h"
#include "ui/dxcc/dxcc_messages.h"
#include "ui/entry_list.h"

namespace korval {

namespace {

namespace msg = dxcc_messages;

// The list of a count names prefixes and stands on the second line inside the frame, one line
// higher past this many, where the screen would not hold them otherwise.
constexpr int kFirstEntryRow = 2;
constexpr int kManyEntries = 330;
constexpr int kNoticeSlot = 3;

constexpr std::array<const char*, 15> kColumnNames = {"MIX", "CW", "SSB", "RTTY", "160", "80", "40", "30",
                                                      "20", "17", "15", "12", "10", "6", "SAT"};
constexpr int kSatColumn = 14;
constexpr int kLastModeColumn = 3;

std::string ColumnTitle(const MessageTable& messages, int column) {
  const std::string name = kColumnNames[static_cast<std::size_t>(column)];
  if (column <= kLastModeColumn || column == kSatColumn) return " " + messages[msg::kModeLabel] + " : " + name + " ";
  return " " + messages[msg::kBandLabel] + " : " + name + " m ";
}

int FirstEntryRow(int found) { return found > kManyEntries ? kFirstEntryRow - 1 : kFirstEntryRow; }

// Shows one page of the prefixes; false when the user ended the list early (Esc or a right click).
bool ShowPage(Display& display, const EntryListTitles& titles, const std::vector<std::string>& page, int found) {
  const InputEvent event = ShowEntryList(display, titles, page, FirstEntryRow(found));
  if (event.type == InputEvent::Type::Key) return KeyCharacter(event.key) != MessageTable::kCancelKey;
  return event.mouse.button != kMouseRight;
}

}  // namespace

ListCell CountryListCell(int n, int found) {
  const EntryCell cell = EntryListCell(n - 1, FirstEntryRow(found));
  // Screen rows counted from 1 here.
  return {cell.row + 1, cell.column};
}

void CountryList(Display& display, const DxccTable& table, int column, char letter) {
  const std::vector<std::string> prefixes = CountryListPrefixes(table, column, letter);
  if (prefixes.empty()) {
    ShowNothingToList(display, kNoticeSlot);
  } else {
    const int found = static_cast<int>(prefixes.size());
    // Rows inside the frame from the first entry row down to the row above the bottom border.
    const int rows = display.MainBottom() + 1 - FirstEntryRow(found);
    const std::size_t perPage = static_cast<std::size_t>(rows * kEntryListPerLine);
    const EntryListTitles titles{0, ColumnTitle(display.messages(), column),
                                 " " + display.messages()[msg::kStatusLabel] + " : " + letter + " "};
    for (std::size_t first = 0; first < prefixes.size(); first += perPage) {
      const std::size_t count = std::min(perPage, prefixes.size() - first);
      const std::vector<std::string> page(prefixes.begin() + static_cast<std::ptrdiff_t>(first),
                                          prefixes.begin() + static_cast<std::ptrdiff_t>(first + count));
      if (!ShowPage(display, titles, page, found)) break;
    }
  }
  display.HideMousePointer();
  display.RestoreScreen(2);
}

}  // namespace korval
