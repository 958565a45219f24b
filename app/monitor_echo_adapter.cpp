/*
 * Draws an echoed macro in the monitor window, stores it among the monitor's lines and returns the
 * screen to the input line.
 */
#include "app/monitor_echo_adapter.h"

namespace korval {

void MonitorEchoAdapter::EchoMacro(std::string_view text) {
  Screen& screen = display_.screen();
  // While scrolled back nothing is drawn, but the text is still stored below.
  if (!monitor_.ScrollBack()) {
    display_.HideTextCursor();
    monitor_.SelectMonitorWindow();
    display_.UseElementColours(2 * kTx - 1, 2 * kTx);
    screen.GotoXY(monitor_.CursorX(), monitor_.CursorY());
    screen.Write(text);
    display_.UseElementColours(2 * kMon - 1, 2 * kMon);
    screen.WriteChar(13);
    screen.WriteChar(10);
    monitor_.SetCursor(screen.WhereX(), screen.WhereY());
  }
  display_.SelectInputWindow();
  display_.UseElementColours(2 * kInput - 1, 2 * kInput);
  display_.ShowTextCursor();
  std::string_view stored = text;
  // Only one final CR goes: "73\r" is stored as "73".
  if (!stored.empty() && stored.back() == 13) stored.remove_suffix(1);
  monitor_.StoreTransmitText(stored);
  monitor_.MonitorNewLine();
  monitor_.Lines()[monitor_.Count()].attr = monitor_.MonAttribute();
}

std::string MonitorEchoAdapter::PreviousLineText() const {
  if (monitor_.Count() < 2) return std::string(kWindowLineChars, '\0');
  return std::string(monitor_.Lines()[monitor_.Count() - 1].Text());
}

}  // namespace korval
