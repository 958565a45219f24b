/*
 * Asks whether to leave and, on yes, takes the program down in a fixed order. ConfirmExit draws
 * its box over a saved copy of the screen, which a no puts back before the main loop continues.
 * ShutDown first ends the services and the link, then resets the terminal, and stops the console
 * last.
 */
#include "app/shutdown.h"

#include <string>

#include "app/main_loop.h"
#include "app/rig_control.h"
#include "app/startup_steps.h"
#include "ui/status_line.h"

namespace korval {

namespace {

constexpr int kExitQuestionMessage = 25;
constexpr uint8_t kWhite = 15, kBlack = 0;

}  // namespace

LoopResult ConfirmExit(Program& program) {
  Display& display = *program.display;
  const std::string& question = program.messages[kExitQuestionMessage];
  const int m = static_cast<int>(question.size());
  // The box is centred on column 40 and grows with the question: 20 characters give a = 16, so it
  // spans columns 24 to 56.
  const int a = m / 2 + 6;
  const int centre = display.CentreRow();
  display.SaveScreen(1);
  display.DrawBox(BoxColumns(40 - a, centre - 1, 40 + a, centre + 1), kDoubleFrame, kShadow,
                  program.colours.Text(kErr), program.colours.Back(kErr));
  std::string text = question + " ? [";
  text += program.messages.yesLetter;
  text += '/';
  text += program.messages.noLetter;
  text += ']';
  display.WriteAt(AtColumn(40 - a + 2, centre), text);
  display.ShowMousePointer();
  if (!display.AskYesNo({40 - a + m + 5, centre}, {40 - a + m + 7, centre})) {
    display.RestoreScreen(1);
    if (program.Connected()) {
      display.RestoreInputCursor();
    } else {
      display.UseElementColours(2 * kInfo - 1, 2 * kInfo);
    }
    return LoopResult::Continue;
  }
  ShutDown(program);
  return LoopResult::Quit;
}

void ShutDown(Program& program) {
  Display& display = *program.display;
  Screen& screen = display.screen();
  RemoveScreenSaver(program);
  WriteLogRecords(program);
  // Joins the rig's thread work to an end while the event wait it wakes still exists.
  CloseRig(program);
  CloseRunningFiles(program);
  ReleaseWindowBuffers(program);
  program.platform.memory.NoteReleased(program.reservedBytes);
  // Zeroed once reported, so the same bytes cannot be counted as released twice.
  program.reservedBytes = 0;
  SendExitScript(program);
  CloseLinkAtStop(program);
  program.platform.console.SetMouseEnabled(false);
  display.UseColours(kWhite, kBlack);
  // The window has to cover the whole screen before ClearWindow, and the flush must come before
  // the console stops.
  screen.SetWindow(1, 1, kScreenColumns, display.Lines());
  display.ShowTextCursor();
  program.platform.signals.RestoreInteractive();
  screen.ClearWindow();
  display.Flush();
  program.platform.console.Stop();
}

}  // namespace korval
