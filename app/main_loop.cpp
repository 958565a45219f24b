#include "app/main_loop.h"

#include <algorithm>
#include <array>
#include <span>

#include "app/command_shell.h"
#include "app/dispatch.h"
#include "app/startup.h"
#include "config/added_messages.h"
#include "ui/status_line.h"
#include "ui/transfer/buffer_save.h"

namespace korval {

namespace {

constexpr int kAlarmLevels = 4;
constexpr int kMsPerMinute = 60000;
constexpr int kScrollBarColumn = 80;
// During a burst the screen goes out at most this often (about 60 times a second): presenting
// costs as much as handling a few dozen spots.
constexpr uint64_t kPresentIntervalMs = 16;

using Action = LoopResult (*)(Program&);

struct KeyBinding {
  KeyCode key;
  Action action;
};

LoopResult SoundKey(Program& program) {
  ToggleSound(program);
  return LoopResult::Continue;
}

LoopResult AlarmKey(Program& program) {
  CycleAlarmLevel(program);
  return LoopResult::Continue;
}

LoopResult HelpKey(Program& program) {
  ShowHelp(*program.display);
  return LoopResult::Continue;
}

LoopResult EnterConnectedKey(Program& program) {
  EnterConnectedMode(program);
  return LoopResult::Continue;
}

LoopResult LeaveConnectedKey(Program& program) {
  LeaveConnectedMode(program);
  return LoopResult::Continue;
}

LoopResult CaptureKey(Program& program) {
  if (program.captureRunning) {
    program.capture->EndCapture();
  } else {
    program.capture->StartCapture(program.fileSendRunning);
  }
  return LoopResult::Continue;
}

LoopResult SendFileKey(Program& program) {
  program.fileSend->SendTextFile(program.captureRunning);
  return LoopResult::Continue;
}

LoopResult SaveBufferKey(Program& program) {
  SaveMonitorBuffer(*program.display, *program.monitor, program.startDir,
                    program.captureRunning || program.fileSendRunning);
  return LoopResult::Continue;
}

// Receive mode, the DX window live.
constexpr std::array kReceiveKeys = {
    KeyBinding{kKeyAltG, SoundKey},
    KeyBinding{kKeyAltX, ConfirmExit},
    KeyBinding{kKeyAltB, AlarmKey},
    KeyBinding{kKeyAltM, EnterConnectedKey},
    KeyBinding{kKeyAltD, RunCommandShell},
    KeyBinding{kKeyF1, HelpKey},
};

// Connected mode: the keys that are not input-line editing.
constexpr std::array kConnectedKeys = {
    KeyBinding{kKeyAltG, SoundKey},
    KeyBinding{kKeyAltX, ConfirmExit},
    KeyBinding{kKeyAltB, AlarmKey},
    KeyBinding{kKeyAltM, LeaveConnectedKey},
    KeyBinding{kKeyAltD, RunCommandShell},
    KeyBinding{kKeyAltR, CaptureKey},
    KeyBinding{kKeyAltS, SendFileKey},
    KeyBinding{kKeyAltW, SaveBufferKey},
    KeyBinding{kKeyF1, HelpKey},
};

Action FindAction(std::span<const KeyBinding> table, KeyCode key) {
  for (const KeyBinding& binding : table) {
    if (binding.key == key) return binding.action;
  }
  return nullptr;
}

// A click zone: columns counted from 1, and the key whose action it runs.
struct Zone {
  int first;
  int last;
  KeyCode key;
};

int Length(const Program& program, int message) { return static_cast<int>(program.messages[message].size()); }

// The key table of the current mode, whatever the DX window's scroll-back says.
LoopResult RunModeKey(Program& program, KeyCode key) {
  if (program.Connected()) {
    if (Action action = FindAction(kConnectedKeys, key)) return action(program);
    return ConnectedKey(program, key);
  }
  if (Action action = FindAction(kReceiveKeys, key)) return action(program);
  return ReceiveKey(program, key);
}

LoopResult ClickZone(Program& program, std::span<const Zone> zones, int column) {
  for (const Zone& zone : zones) {
    if (column >= zone.first && column <= zone.last) return RunModeKey(program, zone.key);
  }
  return LoopResult::Continue;
}

LoopResult LegendClick(Program& program, int column) {
  const int helpEnd = Length(program, 30) + 4;
  if (program.Connected()) {
    const std::array zones = {Zone{2, helpEnd, kKeyF1},  Zone{14, 21, kKeyAltR}, Zone{25, 32, kKeyAltS},
                              Zone{36, 45, kKeyAltW},    Zone{49, 55, kKeyF8},   Zone{59, 65, kKeyF9},
                              Zone{69, 79, kKeyF10}};
    return ClickZone(program, zones, column);
  }
  const std::array zones = {Zone{2, helpEnd, kKeyF1}, Zone{11, 15, kKeyF2}, Zone{18, 23, kKeyF3},
                            Zone{26, 30, kKeyF4},     Zone{32, 37, kKeyF5}, Zone{39, 44, kKeyF6},
                            Zone{46, 51, kKeyF7},     Zone{53, 59, kKeyF8}, Zone{61, 67, kKeyF9},
                            Zone{69, 79, kKeyF10}};
  return ClickZone(program, zones, column);
}

LoopResult StatusClick(Program& program, int column) {
  const int modeEnd = program.Connected() ? program.messages.connectedZoneEnd : program.messages.receiveZoneEnd;
  const int exitStart = 74 - Length(program, 7);
  const KeyCode column61 = program.Connected() ? kKeyAltF10 : kKeyAltP;
  const std::array zones = {Zone{15, modeEnd, kKeyAltM}, Zone{59, 59, kKeyAltM}, Zone{61, 61, column61},
                            Zone{63, 63, kKeyAltG},      Zone{65, 65, kKeyAltB}, Zone{exitStart, 79, kKeyAltX}};
  return ClickZone(program, zones, column);
}

// The status line's log, link and loss marks follow what the recogniser and the link report.
void ShowLogAndLinkState(Program& program) {
  StatusValues& status = program.display->status;
  const bool logNotWritten = program.recogniser && program.recogniser->LogNotWritten();
  const bool linkDown = program.link && program.link->LinkDown();
  const bool bytesLost =
      program.link && program.bytesLostMark.Update(program.link->ReceivedBytesLost(), program.platform.clock.MonotonicMs());
  if (logNotWritten == status.logNotWritten && linkDown == status.linkDown && bytesLost == status.bytesLost) return;
  status.logNotWritten = logNotWritten;
  status.linkDown = linkDown;
  status.bytesLost = bytesLost;
  const ScreenState state = program.display->screenState;
  if (state == ScreenState::Receive || state == ScreenState::Connected || state == ScreenState::ConnectedCapture) {
    DrawStatusLine(*program.display);
  }
}

// What the user sees is never older than one interval, and the screen is current whenever the
// stream pauses or the user is about to act on it.
bool PresentDue(Program& program, bool active) {
  Display& display = *program.display;
  if (!active || display.MsSincePresent() >= kPresentIntervalMs) return true;
  if (!ReceivePending(program)) return true;
  return display.EventWaiting();
}

}  // namespace

void UpdateClock(Program& program) {
  Display& display = *program.display;
  const LocalDateTime now = program.platform.clock.Now();
  if (now.minute == program.rememberedMinute) return;
  program.rememberedMinute = now.minute;
  const auto twoDigits = [](int value) {
    std::string text = std::to_string(value % 100);
    return text.size() < 2 ? "0" + text : text;
  };
  display.status.hour = twoDigits(now.hour);
  display.status.minute = twoDigits(now.minute);
  display.status.day = twoDigits(now.day);
  display.status.month = twoDigits(now.month);
  if (program.recogniser) program.recogniser->SetCurrentDate(now);
  if (!program.Connected()) {
    display.screenState = ScreenState::Receive;
  } else {
    display.screenState = program.captureRunning ? ScreenState::ConnectedCapture : ScreenState::Connected;
  }
  DrawStatusLine(display);
}

void TellSkippedAlarms(Program& program) {
  if (program.alarmQueue && program.alarmQueue->TakeSkipNotice()) program.alarmSkipNoticePending = true;
  // The monitor window is fed only in connected mode: the note waits for it.
  if (!program.alarmSkipNoticePending || !program.Connected()) return;
  program.alarmSkipNoticePending = false;
  program.monitor->TransmitEcho(program.messages[kAlarmsSkippedMessage]);
}

void ToggleSound(Program& program) {
  program.settings.soundOn = !program.settings.soundOn;
  // Sound off silences the alarms that still wait, too.
  if (!program.settings.soundOn && program.alarmQueue) program.alarmQueue->Clear();
  DrawStatusLine(*program.display);
}

void CycleAlarmLevel(Program& program) {
  program.settings.alarmLevel = static_cast<uint8_t>((program.settings.alarmLevel + 1) % kAlarmLevels);
  DrawStatusLine(*program.display);
}

LoopResult DispatchKey(Program& program, KeyCode key) {
  if (!program.Connected() && DxScrollBackActive(program)) {
    DxScrollBackKey(program, key);
    return LoopResult::Continue;
  }
  return RunModeKey(program, key);
}

LoopResult DispatchMouse(Program& program, const MouseEvent& mouse) {
  const bool pressOrRepeat = mouse.kind == kMousePress || mouse.kind == kMouseRepeat;
  if (!pressOrRepeat || mouse.button != kMouseLeft) return LoopResult::Continue;
  const int column = mouse.column + 1;
  const int row = mouse.row + 1;
  if (column == kScrollBarColumn) {
    ScrollBarMouse(program, mouse);
    return LoopResult::Continue;
  }
  if (mouse.kind != kMousePress) return LoopResult::Continue;
  if (row == 1) return LegendClick(program, column);
  if (row == program.display->Lines()) return StatusClick(program, column);
  return LoopResult::Continue;
}

LoopResult MainLoopPass(Program& program, int waitMs) {
  Display& display = *program.display;
  // Ticks first: a key read below resets an idle count that is up to date.
  display.ServeScreenSaver();
  if (!display.screenSaverActive) UpdateClock(program);
  bool active = false;
  InputEvent event;
  if (display.ReadEvent(event)) {
    active = true;
    LoopResult result = LoopResult::Continue;
    if (event.type == InputEvent::Type::Key) {
      result = DispatchKey(program, event.key);
    } else if (event.type == InputEvent::Type::Mouse && program.settings.mouseOn) {
      result = DispatchMouse(program, event.mouse);
    }
    if (result == LoopResult::Quit) return result;
  }
  if (program.fileSendRunning) {
    FileSendStep(program);
    active = true;
  }
  if (ReceiveBytes(program)) active = true;
  TellSkippedAlarms(program);
  ShowLogAndLinkState(program);
  if (program.platform.signals.ShutdownRequested()) {
    ShutDown(program);
    return LoopResult::Quit;
  }
  if (PresentDue(program, active)) display.Flush();
  if (!active) {
    if (waitMs < 0) {
      const LocalDateTime now = program.platform.clock.Now();
      waitMs = kMsPerMinute - (now.second * 1000 + now.hundredths * 10) + 1;
    }
    // The saver's next start or draw; the activity of this pass has reset its count already.
    const int saverDueMs = display.ServeScreenSaver();
    if (saverDueMs >= 0) waitMs = std::min(waitMs, saverDueMs);
    if (display.screenSaverActive) display.Flush();
    program.platform.events.WaitForActivity(waitMs);
  }
  return LoopResult::Continue;
}

void MainLoop(Program& program) {
  while (MainLoopPass(program) == LoopResult::Continue) {
  }
}

}  // namespace korval
