#include "ui/logs/log_notices.h"

#include <algorithm>

#include "ui/notice_box.h"

namespace korval {

namespace {
constexpr int kNoticeLeftBase = 38, kNoticeRightBase = 42, kScreenMiddle = 40;
// The error sound keeps a notice up for 1.5 s; with sound off the wait does it.
constexpr uint16_t kSilentNoticeMs = 1500;
// A notice box with its shadow must stay on the 80 columns.
constexpr std::size_t kNoticeTextMax = 73;

int Len(const std::string& text) { return static_cast<int>(text.size()); }

void ErrorWait(Display& display) {
  display.ErrorSound();
  if (!display.settings().soundOn) display.WaitKeyOrTimeout(kSilentNoticeMs);
}
}  // namespace

void TwoLineNotice(Display& display, int firstMessage, int slot) {
  const std::string& first = display.messages()[firstMessage];
  const std::string& second = display.messages()[firstMessage + 1];
  const int w = std::max(Len(first), Len(second));
  const int row = display.CentreRow();
  const ColourTable& colours = display.colours();
  display.SaveScreen(slot);
  display.DrawBox(kNoticeLeftBase - w / 2, row - 1, w / 2 + kNoticeRightBase, row + 2, kSingleFrame, kShadow,
                  colours.Text(kErr), colours.Back(kErr));
  display.WriteAt(kScreenMiddle - Len(first) / 2, row, first);
  display.WriteAt(kScreenMiddle - Len(second) / 2, row + 1, second);
  ErrorWait(display);
  display.RestoreScreen(slot);
}

void ErrorNotice(Display& display, const std::string& text, int slot) {
  Notice notice = NoticeIn(display, kErr, text.substr(0, kNoticeTextMax));
  notice.slot = slot;
  notice.sound = Notice::Sound::Error;
  // The error sound waits itself when sound is on.
  notice.waitMs = display.settings().soundOn ? 1 : kSilentNoticeMs;
  ShowNotice(display, notice);
}

void LogErrorNotice(Display& display, const LogIoError& error, int slot) {
  ErrorNotice(display, display.messages()[kLogUnchangedMessage] + " " + error.what(), slot);
}

}  // namespace korval
