#include "ui/iota/reference_list.h"

#include <cstdio>
#include <string>
#include <vector>

#include "iota/iota_statistics.h"
#include "ui/iota/iota_texts.h"
#include "ui/notice_box.h"

namespace korval {
namespace {

// The list fills the screen in yellow on green.
constexpr uint8_t kListText = 14, kListBack = 2;
constexpr int kListSlot = 3;
constexpr int kTitleRow = 1;
constexpr int kContinentTitleColumn = 20, kStatusTitleColumn = 50;
constexpr int kNumbersPerLine = 15;
constexpr int kNumberWidth = 5;
constexpr int kFirstNumberColumn = 4;
constexpr int kFirstNumberRow = 3;
// ErrorSound waits for a key itself; without sound the notice still has to be seen.
constexpr uint16_t kAfterErrorSoundMs = 1;
constexpr uint16_t kSilentNoticeMs = 1500;

std::string ThreeDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", number);
  return text;
}

void ShowNumbers(Display& display, const std::vector<int>& numbers, int continent, char letter) {
  const MessageTable& messages = display.messages();
  display.SaveScreen(kListSlot);
  display.DrawBox(1, 0, kScreenColumns, display.MainBottom() + 1, kSingleFrame, kNoShadow, kListText, kListBack);
  display.WriteAt(kContinentTitleColumn, kTitleRow,
                  " " + messages[iota_texts::kContinentLabel] + " : " +
                      kContinentCodes[static_cast<std::size_t>(continent - 1)]);
  display.WriteAt(kStatusTitleColumn, kTitleRow,
                  " " + messages[iota_texts::kStatusLabel] + " : " + std::string(1, letter) + " ");
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const int n = static_cast<int>(k);
    display.WriteAt((n * kNumberWidth) % (kNumbersPerLine * kNumberWidth) + kFirstNumberColumn,
                    n / kNumbersPerLine + kFirstNumberRow, ThreeDigits(numbers[k]));
  }
  display.ShowMousePointer();
  display.WaitKeyOrClick();
  DropOneMouseEvent(display);
  display.HideMousePointer();
  display.RestoreScreen(kListSlot);
}

void ShowNothingFound(Display& display) {
  const MessageTable& messages = display.messages();
  Notice notice;
  notice.text = messages[iota_texts::kNothingFound] + " " + messages[iota_texts::kTryAnother];
  notice.textColour = kListText;
  notice.background = kListBack;
  notice.slot = kListSlot;
  notice.sound = Notice::Sound::Error;
  notice.waitMs = display.settings().soundOn ? kAfterErrorSoundMs : kSilentNoticeMs;
  ShowNotice(display, notice);
}

}  // namespace

void DropOneMouseEvent(Display& display) {
  InputEvent event;
  if (display.ReadEvent(event) && event.type != InputEvent::Type::Mouse) display.UnreadEvent(event);
}

void ReferenceList(Display& display, const IotaTable& table, int continent, char letter) {
  const std::vector<int> numbers = IotaReferenceNumbers(table, display.settings(), continent, letter);
  if (numbers.empty()) {
    ShowNothingFound(display);
  } else {
    ShowNumbers(display, numbers, continent, letter);
  }
}

}  // namespace korval
