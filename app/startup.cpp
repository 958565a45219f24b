#include "app/startup.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "app/main_loop.h"
#include "app/rig_control.h"
#include "app/shutdown.h"
#include "app/startup_steps.h"
#include "config/configuration_file.h"
#include "config/language_file.h"
#include "config/startup_stop.h"
#include "station/station_lock.h"
#include "platform/cp437.h"
#include "ui/status_line.h"

namespace korval {

namespace {

constexpr int kSaveSlotCount = 3;
// Where the mouse pointer starts: virtual pixels, 8 per cell (the cell in column 41, row 13).
constexpr int kPointerStartX = 320, kPointerStartY = 100;
constexpr int kNoMemoryMessage = 68;

constexpr int kExitNormal = 0;
constexpr int kExitStopped = 1;  // after every stop line, also when another KORVAL holds the directory
constexpr const char* kNotATerminalLine =
    "*** KORVAL needs a terminal: its standard input and output must be one...program aborted";

// Stop lines go to standard output as plain lines: the full screen does not exist yet.
void WriteStopLines(const StartupStop& stop) {
  for (const std::string& line : stop.lines) std::printf("%s\n", StopLineForTerminal(line).c_str());
  std::fflush(stdout);
}

void ReserveSaveSlots(Program& program) {
  Memory& memory = program.platform.memory;
  for (int slot = 0; slot < kSaveSlotCount; ++slot) {
    if (memory.LargestFreeBlock() < kSaveSlotBytes) AbortOutOfMemory(program);
    memory.NoteReserved(kSaveSlotBytes);
    program.reservedBytes += kSaveSlotBytes;
  }
}

// What a stop after the TNC link was opened must still give back.
void ReleaseAfterLateStop(Program& program) {
  CloseLinkAtStop(program);
  program.platform.signals.RestoreInteractive();
}

void ShowFirstScreen(Program& program) {
  Display& display = *program.display;
  Screen& screen = display.screen();
  program.platform.console.Start(display.Lines());
  program.platform.console.SetMouseEnabled(program.settings.mouseOn);
  TickClock(program);
  screen.SetWindow(1, 1, kScreenColumns, display.Lines());
  ShowTitle(display);
  DrawLegendLine(display, program.messages.receiveLegend, true);
  screen.SetWindow(1, display.Lines(), kScreenColumns, display.Lines());
  display.UseElementColours(2 * kSta - 1, 2 * kSta);
  screen.ClearWindow();
  ShowStatusLine(program);
  display.SelectMainWindow();
  display.UseElementColours(2 * kInfo - 1, 2 * kInfo);
  screen.ClearWindow();
  display.HideTextCursor();
  ShowFirstWindow(program);
  if (program.settings.mouseOn) display.MoveMousePointer(kPointerStartX, kPointerStartY);
  display.Flush();
  SayWhatIsMissing(display);
}

}  // namespace

std::string StopLineForTerminal(std::string_view line) {
  constexpr uint8_t kFirstPrintable = 0x20, kDelete = 0x7F, kFirstHigh = 0x80;
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : line) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= kFirstHigh) {
      AppendUtf8(shown, Cp437ToUnicode(byte));
    } else if (byte < kFirstPrintable || byte == kDelete) {
      shown += "\\x";
      shown += kHexDigits[byte >> 4];
      shown += kHexDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

void AbortOutOfMemory(const Program& program) {
  throw StartupStop(program.messages[kNoMemoryMessage]);
}

void RecordStartDirectory(Program& program) {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::absolute(program.currentDir, error);
  if (error) dir = program.currentDir;
  std::string text = dir.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  program.startDir = text;
}

bool StartProgram(Program& program) {
  Platform& platform = program.platform;
  const std::filesystem::path& currentDir = program.currentDir;
  bool linkOpened = false;
  try {
    program.messages = LoadMessages(currentDir);
    ReserveSaveSlots(program);
    ReadConfiguration(currentDir, program.settings, program.colours, program.messages, platform.memory);
    RecordStartDirectory(program);
    OpenTncLink(program);
    linkOpened = true;
    SendInitScript(program);
    program.display = std::make_unique<Display>(platform, program.settings, program.colours, program.messages, program.mode);
    program.fileFilters = FilterKeysOf(program.settings);
    program.display->SetFilterMark(FilterMarkShown(program.fileFilters, program.fileFilters));
    program.display->DetectVideoSegment();
    program.display->RememberCursorShape();
    platform.signals.IgnoreInteractive();
    // The flags, the clock's remembered minute and the input line start as constructed.
    StartRunState(program);
    LoadDataFiles(program);
    // Its thread opens the radio meanwhile; a radio that fails stops nothing.
    OpenRig(program);
  } catch (const StartupStop& stop) {
    if (linkOpened) ReleaseAfterLateStop(program);
    WriteStopLines(stop);
    return false;
  }
  try {
    ShowFirstScreen(program);
    // The idle time counts from the first full screen: a saver started under the title would
    // later put the title back in place of the main screen.
    InstallScreenSaver(program);
  } catch (const std::runtime_error& error) {
    // No usable terminal (not a terminal, unknown TERM): say so plainly and give everything back.
    ReleaseAfterLateStop(program);
    WriteStopLines(StartupStop(std::string("*** KORVAL needs a terminal: ") + error.what()));
    return false;
  }
  return true;
}

int StartUp(Platform& platform, const std::filesystem::path& currentDir, Devices devices) {
  // First of all, so that a second KORVAL in the directory changes nothing at all. A directory
  // that cannot be locked (a file system without locks) does not keep KORVAL from starting.
  const StationLock stationLock(currentDir);
  if (stationLock.outcome() == StationLock::Outcome::Held) {
    WriteStopLines(StartupStop(StationLockedLine(currentDir)));
    return kExitStopped;
  }
  if (!platform.console.IsTerminal()) {
    WriteStopLines(StartupStop(kNotATerminalLine));
    return kExitStopped;
  }
  Program program(platform, currentDir, std::move(devices));
  if (!StartProgram(program)) return kExitStopped;
  MainLoop(program);
  return kExitNormal;
}

}  // namespace korval
