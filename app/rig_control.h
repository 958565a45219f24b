#pragma once
// The radio in the program: opened after the configuration, its state in the status line, its
// failures in the monitor window, and the tunes of the DX window and the keys. Nothing here
// waits for the radio: the rig posts the request and keeps the last state it heard.
#include "app/program.h"
#include "ui/dx_window.h"

namespace korval {

// Opens the rig of RIG, RIGPORT and RIGSPEED through the program's rig opener; no rig without
// RIG (or without an opener). The rig wakes the main loop whenever its state changes.
void OpenRig(Program& program);
// Stops the rig's thread: before the event wait it wakes goes away.
void CloseRig(Program& program);

// Once a pass: a changed state redraws the status line's rig cells; a failure not yet told
// goes into the monitor window once (in connected mode, where the window is on show).
void FollowRig(Program& program);

enum class TuneOutcome : uint8_t {
  NoRig,         // no rig set: nothing happens
  NoFrequency,   // a line that is no spot
  Posted,        // the request is on its way
  NotAnswering,  // dropped: the radio does not answer (the notice says so)
};

// Tunes the radio to a spot: its frequency and the mode of its analysis. The DX window's tuned
// mark goes (a tune from elsewhere is the next tune too). Every view that tunes comes here.
TuneOutcome TuneToSpot(Program& program, const DxLineTune& spot);
// A line of the DX window: tuned to, and marked when the request went out.
TuneOutcome TuneToDxLine(Program& program, int number);
// The newest spot of the DX window ("grab").
TuneOutcome GrabNewestSpot(Program& program);

// Connected mode: "DX <the radio's kHz> " as the input line, the cursor after it; nothing
// while the radio's frequency is not known.
void PutRigSpotInInput(Program& program);

}  // namespace korval
