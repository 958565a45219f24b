/*
 * Collects the reference numbers of one continent and status and shows them as a full-screen list,
 * or a notice when there are none. Both paths use the same save slot, which has to differ from the
 * grid's because the grid still holds its own saved screen.
 */
#include "ui/iota/reference_list.h"

#include <cstdio>
#include <string>
#include <vector>

#include "iota/iota_statistics.h"
#include "ui/entry_list.h"
#include "ui/iota/iota_texts.h"

namespace korval {
namespace {

constexpr int kListSlot = 3;
// The titles stand on the first line inside the frame, the numbers from the third.
constexpr int kTitleRow = 1;
constexpr int kFirstNumberRow = 3;

// Pads with zeros, so 7 becomes "007" and the columns of the list line up.
std::string ThreeDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", number);
  return text;
}

void ShowNumbers(Display& display, const std::vector<int>& numbers, int continent, char letter) {
  const MessageTable& messages = display.messages();
  const EntryListTitles titles{
      kTitleRow,
      " " + messages[iota_texts::kContinentLabel] + " : " + kContinentCodes[static_cast<std::size_t>(continent - 1)],
      " " + messages[iota_texts::kStatusLabel] + " : " + std::string(1, letter) + " "};
  std::vector<std::string> entries;
  entries.reserve(numbers.size());
  for (const int number : numbers) entries.push_back(ThreeDigits(number));
  display.SaveScreen(kListSlot);
  ShowEntryList(display, titles, entries, kFirstNumberRow);
  // The pointer is hidden before the saved screen goes back; the caller has to show it again.
  display.HideMousePointer();
  display.RestoreScreen(kListSlot);
}

}  // namespace

void ReferenceList(Display& display, const IotaTable& table, int continent, char letter) {
  const std::vector<int> numbers = IotaReferenceNumbers(table, display.settings(), continent, letter);
  if (numbers.empty()) {
    ShowNothingToList(display, kListSlot);
  } else {
    ShowNumbers(display, numbers, continent, letter);
  }
}

}  // namespace korval
