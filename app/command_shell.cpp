#include "app/command_shell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_loop.h"
#include "app/shutdown.h"
#include "app/startup_steps.h"
#include "config/startup_stop.h"
#include "spots/log_files.h"

namespace korval {

namespace {

constexpr int kShellBanner = 66;
constexpr int kShellFailed = 67;
constexpr int kShellNoMemory = 68;
constexpr int kShellErrorCode = 69;
constexpr uint8_t kWhite = 15, kBlack = 0;
constexpr int kBoxLeftBase = 38, kBoxRightBase = 42, kTextIndent = 2;
constexpr uint16_t kFailureWaitMs = 1500;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

void ShowShellFailure(Program& program, const ShellOutcome& outcome) {
  Display& display = *program.display;
  const MessageTable& m = program.messages;
  const int w = std::max(Length(m[kShellFailed]), Length(m[kShellNoMemory]));
  const int centre = display.CentreRow();
  display.SaveScreen(1);
  display.DrawBox(BoxColumns(kBoxLeftBase - w / 2, centre - 2, w / 2 + kBoxRightBase, centre + 3), kSingleFrame,
                  kShadow, program.colours.Text(kErr), program.colours.Back(kErr));
  display.WriteAt(AtColumn(kBoxLeftBase - w / 2 + kTextIndent, centre), m[kShellFailed]);
  if (outcome.outOfMemory) {
    display.WriteAt(AtColumn(40 - Length(m[kShellNoMemory]) / 2, centre + 1), m[kShellNoMemory]);
  } else {
    display.WriteAt(AtColumn(38 - Length(m[kShellErrorCode]) / 2, centre + 1),
                    m[kShellErrorCode] + " " + std::to_string(outcome.errorNumber));
  }
  display.ShowMousePointer();
  // With sound off the error sound neither sounds nor waits; the box still stays to be read.
  if (program.settings.soundOn) {
    display.ErrorSound();
  } else {
    display.WaitKeyOrTimeout(kFailureWaitMs);
  }
  display.UseElementColours(2 * kInfo - 1, 2 * kInfo);
  display.RestoreScreen(1);
}

}  // namespace

LoopResult RunCommandShell(Program& program) {
  if (program.shell == nullptr) return LoopResult::Continue;
  WriteLogRecords(program);  // the user may read or move the logs from the shell
  Display& display = *program.display;
  Screen& screen = display.screen();
  Console& console = program.platform.console;
  display.SaveScreen(1);
  display.HideMousePointer();
  const bool saverInstalled = ScreenSaverInstalled(program);
  RemoveScreenSaver(program);
  screen.SetWindow(1, 1, kScreenColumns, display.Lines());
  display.UseColours(kWhite, kBlack);
  screen.ClearWindow();
  display.ShowTextCursor();
  display.Flush();
  // The terminal goes back to its normal mode for the shell, which clears it and shows the banner.
  console.Stop();
  const std::string program_ = ShellProgram(std::getenv("COMSPEC"), std::getenv("SHELL"));
  const ShellOutcome outcome = program.shell->RunShell(program_, program.startDir, program.messages[kShellBanner]);
  console.Start(display.Lines());
  console.SetMouseEnabled(program.settings.mouseOn);
  if (saverInstalled) InstallScreenSaver(program);
  screen.SetWindow(1, 2, kScreenColumns - 1, display.Lines() - 1);
  display.UseElementColours(2 * kInfo - 1, 2 * kInfo);
  display.HideTextCursor();
  display.RestoreScreen(1);
  if (!outcome.started) {
    ShowShellFailure(program, outcome);
    return LoopResult::Continue;
  }
  if (program.settings.diskOn) {
    // The logs may have been moved or deleted at the prompt; without them the program cannot go on.
    try {
      OpenLogFiles(program.startDir, program.messages, program.settings.wwvOn);
    } catch (const StartupStop& stop) {
      ShutDown(program);
      for (const std::string& line : stop.lines) std::printf("%s\n", line.c_str());
      std::fflush(stdout);
      return LoopResult::Quit;
    }
  }
  return LoopResult::Continue;
}

}  // namespace korval
