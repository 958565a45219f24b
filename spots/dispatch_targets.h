#pragma once
// What the line dispatcher hands to the rest of the program: the DX and monitor windows, the
// screen saver, the alarms and the printer. app/ wires it to the real window and sound code.
#include "spots/cluster_line.h"
#include "spots/dx_spot.h"
#include "spots/line_kind.h"
#include "spots/spot_layout.h"

namespace korval {

// One line accepted for the DX window.
struct DxLineEntry {
  const ClusterLine& line;  // exactly 79 columns
  LineKind kind;
  SpotLayout layout;  // Full: the spot went out before its line end, so the monitor's current line shows it
  const DxSpot& spot;  // status and fields of the analysis
  int talkLength;      // TalkToMe: characters the talk occupied in the monitor window
};

class DispatchTargets {
 public:
  virtual ~DispatchTargets() = default;
  // Appends the line to the DX window in the colour of its status (TALK for talk lines; the
  // window counts DxCount and drops its oldest line when full) and, in connected mode, recolours
  // the monitor rows that show a spot of an alarm status or a talk line.
  virtual void ColourDxLine(const DxLineEntry& entry) = 0;
  virtual bool InReceiveMode() = 0;
  virtual bool ScreenSaverActive() = 0;
  virtual void EndScreenSaver() = 0;
  virtual void ResetIdleTicks() = 0;  // IdleTicks := 0
  virtual void ScrollDxToEnd() = 0;  // back to the DX window's newest line
  // The alarm tones and Morse announcement of a finished line; called only while SOUND is on.
  virtual void SoundAlarm(const DxSpot& spot, LineKind kind) = 0;
  // Prints the finished line when spot printing is on and the printer is ready.
  virtual void PrintSpotLine(const ClusterLine& line) = 0;
};

}  // namespace korval
