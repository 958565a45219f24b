#include "ui/logs/log_screen.h"

#include "ui/logs/log_notices.h"

namespace korval {

namespace {
// The notices stand over the saved screen; slot 1 keeps the screen to go back to.
constexpr int kNoticeSlot = 2;
}  // namespace

std::optional<LogRecordFile> OpenLogScreen(Display& display, const std::filesystem::path& path, int emptyMessage) {
  display.SaveScreen(1);
  std::optional<LogRecordFile> file;
  if (display.settings().diskOn) file = LogRecordFile::Open(path);
  if (!file) {
    TwoLineNotice(display, kLogUnavailableMessage, kNoticeSlot);
  } else if (file->Count() == 0) {
    ErrorNotice(display, display.messages()[emptyMessage], kNoticeSlot);
    file.reset();
  }
  return file;
}

void LeaveLogScreen(Display& display) {
  display.SelectMainWindow();
  display.UseElementColours(2 * kInfo - 1, 2 * kInfo);
  display.CloseScreen();
  display.RestoreScreen(1);
  display.HideTextCursor();
}

}  // namespace korval
