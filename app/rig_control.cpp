/*
 * Connects the main loop to the radio through program.rig, which stays null when there is no rig,
 * so the functions that need the radio check it first. The rig's last state flows to the status
 * line, and its faults pass through a queue of texts to the monitor window. Tunes are layered: a
 * grab picks a line, the line yields a spot, and the spot becomes a request posted to the rig.
 */
#include "app/rig_control.h"

#include <string>

#include "rig/rig_fault_text.h"
#include "rig/rig_frequency.h"
#include "rig/rig_mode.h"
#include "ui/notice_box.h"

namespace korval {

namespace {

constexpr uint16_t kTuneDroppedWaitMs = 1500;

void SayNotTuned(Program& program) {
  Display& display = *program.display;
  Notice notice = NoticeIn(display, kErr, program.messages[kRigTuneDroppedMessage]);
  notice.waitMs = kTuneDroppedWaitMs;
  notice.coloursBeforeRestore = program.Connected() ? kMon : kInfo;
  ShowNotice(display, notice);
  if (program.Connected()) display.RestoreInputCursor();
}

void NoteRigState(Program& program) {
  const RigState state = program.rig->State();
  // The rigSet test lets the first report through even when the radio's state equals the initial
  // rigShown.
  if (state == program.rigShown && program.display->Status().rigSet) return;
  program.rigShown = state;
  const std::string frequency = state.frequencyHz > 0 ? FrequencyKhzText(state.frequencyHz) : std::string();
  if (program.display->SetStatusRig(state.answering, frequency)) program.statusLineDue = true;
}

}  // namespace

void OpenRig(Program& program) {
  if (!program.openRig) return;
  EventWait& events = program.platform.events;
  program.rig = program.openRig(program.settings, [&events] { events.Wake(); });
  if (program.rig) NoteRigState(program);
  if (program.bandMap) program.bandMap->SetRig(program.rig.get());
}

void CloseRig(Program& program) {
  // The band map was given a raw pointer, so it has to let go before reset destroys the rig.
  if (program.bandMap) program.bandMap->SetRig(nullptr);
  program.rig.reset();
}

void FollowRig(Program& program) {
  if (!program.rig) return;
  NoteRigState(program);
  // Faults are taken in either mode and keep their order in rigFaultTexts; clearing it after the
  // echo is what shows each one once.
  while (const std::optional<RigFault> fault = program.rig->TakeFault()) {
    program.rigFaultTexts.push_back(RigFaultText(*fault, program.messages));
  }
  // The monitor window is fed only in connected mode: the words wait for it there.
  if (!program.Connected()) return;
  for (const std::string& text : program.rigFaultTexts) program.monitor->TransmitEcho(text);
  program.rigFaultTexts.clear();
}

TuneOutcome TuneToSpot(Program& program, const DxLineTune& spot) {
  if (!program.rig) return TuneOutcome::NoRig;
  const std::optional<TuneRequest> request =
      SpotTuneRequest(spot.frequencyKhz, spot.band, spot.mode, program.rig->State().hasDataMode);
  if (!request) return TuneOutcome::NoFrequency;
  if (program.rig->Tune(*request) == TuneResult::NotAnswering) {
    SayNotTuned(program);
    return TuneOutcome::NotAnswering;
  }
  // The next tune ends the mark; a view that tuned from elsewhere paints the DX window anew when
  // it gives the main area back.
  program.dxWindow->MarkTuned(0);
  return TuneOutcome::Posted;
}

TuneOutcome TuneToDxLine(Program& program, int number) {
  if (number < 1) return TuneOutcome::NoFrequency;
  // A posted tune clears the old mark inside TuneToSpot, so the new line can be marked only after
  // it returns. When the radio does not answer, the earlier mark stays.
  const TuneOutcome outcome = TuneToSpot(program, program.dxWindow->Tune(number));
  if (outcome == TuneOutcome::Posted) {
    // The window is on show: its line was clicked, or grab was pressed over it.
    program.dxWindow->MarkTuned(number);
    program.dxWindow->ScrollDx(kScrollRepaint);
  }
  return outcome;
}

TuneOutcome GrabNewestSpot(Program& program) {
  // Tested before the line is looked up: TuneToDxLine rejects a number below 1 first and would
  // answer NoFrequency even without a rig.
  if (!program.rig) return TuneOutcome::NoRig;
  return TuneToDxLine(program, program.dxWindow->NewestSpotLine());
}

void PutRigSpotInInput(Program& program) {
  if (!program.rig) return;
  const RigState state = program.rig->State();
  if (state.frequencyHz <= 0) return;
  InputLine& input = *program.inputLine;
  // Drops what was typed, because the text below is entered key by key as if typed. At 14'025'260
  // Hz the line becomes "DX 14025.3 ".
  input.RecallHistory(HistoryRecall::None);
  for (const char c : "DX " + FrequencyKhzText(state.frequencyHz) + " ") {
    input.EditInputLine(KeyForCharacter(static_cast<uint8_t>(c)));
  }
}

}  // namespace korval
