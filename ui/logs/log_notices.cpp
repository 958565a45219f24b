/*
 * Builds the error notices of the log screens: each public function puts its text together and
 * passes it to one helper, which sets colour, sound, waiting time and the slot for the covered
 * screen.
 */
#include "ui/logs/log_notices.h"

#include <vector>

#include "ui/notice_box.h"

namespace korval {

namespace {
// A notice box with its shadow must stay on the 80 columns.
constexpr std::size_t kNoticeTextMax = 73;

void ShowErrorNotice(Display& display, std::vector<std::string> lines, int slot) {
  Notice notice = NoticeIn(display, kErr, std::move(lines));
  notice.slot = slot;
  notice.sound = Notice::Sound::Error;
  notice.waitMs = AfterErrorSoundMs(display);
  ShowNotice(display, notice);
}
}  // namespace

void TwoLineNotice(Display& display, int firstMessage, int slot) {
  ShowErrorNotice(display, {display.messages()[firstMessage], display.messages()[firstMessage + 1]}, slot);
}

void ErrorNotice(Display& display, const std::string& text, int slot) {
  // Characters after the 73rd are dropped, so a long input/output reason loses its end and keeps
  // its beginning.
  ShowErrorNotice(display, {text.substr(0, kNoticeTextMax)}, slot);
}

void LogErrorNotice(Display& display, const LogIoError& error, int slot) {
  ErrorNotice(display, display.messages()[kLogUnchangedMessage] + " " + error.what(), slot);
}

}  // namespace korval
