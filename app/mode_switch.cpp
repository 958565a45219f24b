/*
 * Repaints the screen for each side of the switch between receive and connected mode, keeping the
 * mouse pointer hidden until the new picture is drawn.
 */
#include "app/mode_switch.h"

#include "ui/status_line.h"

namespace korval {

void EnterConnectedMode(Program& program) {
  Display& display = *program.display;
  Screen& screen = display.screen();
  display.HideMousePointer();
  screen.ClearWindow();
  DrawLegendLine(display, program.messages.connectedLegend, true);
  program.mode.EnterConnected();
  // ReceiveBytes updates this mark only in receive mode, so it is cleared here, before the status
  // line is drawn.
  display.SetNodeTextMark(false);
  DrawStatusLine(display);
  program.monitor->SelectMonitorWindow();
  display.UseElementColours(2 * kMon - 1, 2 * kMon);
  screen.ClearWindow();
  // What the node said in receive mode is on show now.
  program.monitor->ShowLive();
  // The input window comes last, so it stays selected for typing.
  display.SelectInputWindow();
  display.UseElementColours(2 * kInput - 1, 2 * kInput);
  screen.ClearWindow();
  program.inputLine->DrawInputLine();
  display.ShowMousePointer();
  display.ShowTextCursor();
}

void LeaveConnectedMode(Program& program) {
  Display& display = *program.display;
  // Tested before the mode changes: a refused call keeps connected mode and skips SendCancel.
  if (program.mode.FileActionRunning()) {
    BusyNotice(display);
    return;
  }
  display.HideMousePointer();
  program.mode.LeaveConnected();
  program.sender->SendCancel();
  display.UseElementColours(2 * kInfo - 1, 2 * kInfo);
  display.screen().SetWindow(1, 2, 79, display.MainBottom() + 1);
  display.screen().ClearWindow();
  DrawLegendLine(display, program.messages.receiveLegend, true);
  program.dxWindow->ScrollDx(kScrollEnd);
  DrawStatusLine(display);
  display.ShowMousePointer();
  display.HideTextCursor();
}

}  // namespace korval
