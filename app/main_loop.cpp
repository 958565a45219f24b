#include "app/main_loop.h"

#include <algorithm>

#include "app/key_bindings.h"
#include "app/receive_path.h"
#include "app/rig_control.h"
#include "app/shutdown.h"
#include "config/added_messages.h"
#include "ui/status_line.h"

namespace korval {

namespace {

constexpr int kAlarmLevels = 4;
constexpr int kMsPerMinute = 60000;
constexpr int kMinutesPerHour = 60, kMinutesPerDay = 24 * kMinutesPerHour;

// The status line's log, link and loss marks follow what the recogniser and the link report.
void NoteLogAndLinkState(Program& program) {
  const bool logNotWritten = program.recogniser && program.recogniser->LogNotWritten();
  const bool linkDown = program.link && program.link->LinkDown();
  const bool bytesLost =
      program.link && program.bytesLostMark.Update(program.link->ReceivedBytesLost(), program.platform.clock.MonotonicMs());
  if (program.display->SetStatusMarks(logNotWritten, linkDown, bytesLost)) program.statusLineDue = true;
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

TurnBound::TurnBound(Program& program) : program_(program) {
  if (program.recogniser == nullptr) return;
  heldAtStart_ = program.recogniser->HeldLogRecords();
  linesSeen_ = program.recogniser->LinesFinished();
  startMs_ = program.platform.clock.MonotonicCoarseMs();
}

bool TurnBound::Over() {
  const LineRecogniser* recogniser = program_.recogniser.get();
  if (recogniser == nullptr || recogniser->LinesFinished() == linesSeen_) return false;
  linesSeen_ = recogniser->LinesFinished();
  // Counted from the turn's start: records a failed write left must not end every turn at once.
  if (recogniser->HeldLogRecords() >= heldAtStart_ + kTurnRecordsMax) return true;
  // A modal screen within the turn (a printer notice) waits for the user: that time is not the
  // turn's, which counts from the later of its start and the end of the wait.
  // One look at the clock per line, at the system's last tick (a few milliseconds are as good as
  // none for the bound, and the look costs a seventh): the later of the two starts. The end of a
  // wait is from the finer clock and may lie ahead of the tick.
  const uint64_t from = std::max(startMs_, program_.display->LastWaitMs());
  const uint64_t now = program_.platform.clock.MonotonicCoarseMs();
  return now > from && now - from >= kPresentIntervalMs;
}

void WriteLogRecords(Program& program) {
  if (program.recogniser == nullptr) return;
  program.recogniser->WriteLogRecords();
  program.recogniser->LookAtLogsBeforeNextWrite();
}

void TickClock(Program& program) {
  if (program.bandMap) program.bandMap->Refresh();
  const LocalDateTime now = program.platform.clock.Now();
  // The date belongs to the minute: a pass an exact hour or day after the last still ticks.
  const int64_t minute = ((int64_t{now.year} * 13 + now.month) * 32 + now.day) * kMinutesPerDay +
                         now.hour * kMinutesPerHour + now.minute;
  if (minute == program.clockMinute) return;
  program.clockMinute = minute;
  program.display->SetStatusTime(now);
  if (program.recogniser) program.recogniser->SetCurrentDate(now);
  program.statusLineDue = true;
}

void ShowStatusLine(Program& program) {
  DrawStatusLine(*program.display);
  program.statusLineDue = false;
}

void ShowStatusLineIfDue(Program& program) {
  // Under the saver the line would be drawn into the saver's screen and lost when it wakes.
  if (program.statusLineDue && !program.display->ScreenSaverActive()) ShowStatusLine(program);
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

LoopResult MainLoopPass(Program& program, int waitMs) {
  Display& display = *program.display;
  // Ticks first: a key read below resets an idle count that is up to date. The clock ticks under
  // the saver too: the recogniser dates the spots by it.
  display.ServeScreenSaver();
  TickClock(program);
  ShowStatusLineIfDue(program);
  bool active = false;
  InputEvent event;
  const bool eventRead = display.ReadEvent(event);
  if (eventRead) {
    active = true;
    LoopResult result = LoopResult::Continue;
    if (event.type == InputEvent::Type::Key) {
      result = DispatchKey(program, event.key);
    } else if (event.type == InputEvent::Type::Mouse && program.settings.mouseOn) {
      result = DispatchMouse(program, event.mouse);
    }
    if (result == LoopResult::Quit) return result;
  }
  if (program.mode.Sending()) {
    FileSendStep(program);
    active = true;
  }
  // The records of the turn's spots go to the logs in one write at its end.
  if (program.recogniser) program.recogniser->HoldLogRecords();
  if (ReceiveBytes(program)) active = true;
  if (program.recogniser) program.recogniser->WriteLogRecords();
  TellSkippedAlarms(program);
  FollowRig(program);
  NoteLogAndLinkState(program);
  // Also what fell due while the saver ran, which a key or traffic of this pass may have ended.
  ShowStatusLineIfDue(program);
  if (program.platform.signals.ShutdownRequested()) {
    ShutDown(program);
    return LoopResult::Quit;
  }
  if (PresentDue(program, active)) display.Flush();
  // A pass that only took received bytes and left none waits at once (the screen is current, see
  // PresentDue): a pass after it would find nothing to do, at the cost of a look at the keyboard
  // and the clock per paced spot. The wait ends at once for a key or bytes that came meanwhile.
  const bool receivedAll = active && !eventRead && !program.mode.Sending() && !ReceivePending(program);
  if (!active || receivedAll) {
    if (waitMs < 0) {
      const LocalDateTime now = program.platform.clock.Now();
      waitMs = kMsPerMinute - (now.second * 1000 + now.hundredths * 10) + 1;
    }
    // The saver's next start or draw; the activity of this pass has reset its count already.
    const int saverDueMs = display.ServeScreenSaver();
    if (saverDueMs >= 0) waitMs = std::min(waitMs, saverDueMs);
    if (display.ScreenSaverActive()) display.Flush();
    program.platform.events.WaitForActivity(waitMs);
  }
  return LoopResult::Continue;
}

void MainLoop(Program& program) {
  while (MainLoopPass(program) == LoopResult::Continue) {
  }
}

}  // namespace korval
