#pragma once
// The key bindings: one constant table per mode from key to action, and beside them the click
// zones of the legend line and the status line that run a key of the mode. A key the next
// feature needs is one row here.
#include <span>

#include "app/program.h"
#include "platform/console.h"
#include "platform/key_codes.h"

namespace korval {

using KeyAction = LoopResult (*)(Program& program, KeyCode key);

struct KeyBinding {
  KeyCode key;
  KeyAction action;
};

// A click zone on the legend or the status line: its first and last column (counted from 1)
// and the key whose row it runs. An edge that follows the length of a message is one of the
// ZoneEdge values below instead of a column.
struct ClickZone {
  int first;
  int last;
  KeyCode key;
};

enum ZoneEdge : int {
  kHelpWordEnd = -1,   // the end of the legend's help word (message 30)
  kModeWordEnd = -2,   // the end of the status line's mode word (message 28 or 29)
  kExitWordStart = -3  // the start of the status line's exit word (message 7)
};

struct ModeKeys {
  std::span<const KeyBinding> keys;
  KeyAction otherKey;  // every key without a row of its own
  std::span<const ClickZone> legendZones;
  std::span<const ClickZone> statusZones;
};

// Receive mode with the DX window live, connected mode, and receive mode while the DX window is
// held in scroll-back (only its scrolling keys work; clicks still act as in receive mode).
extern const ModeKeys kReceiveKeys;
extern const ModeKeys kConnectedKeys;
extern const ModeKeys kDxScrollBackKeys;
// Receive mode with the band map in the DX window's place.
extern const ModeKeys kBandMapKeys;

// The table in force for a key press.
const ModeKeys& KeysInForce(const Program& program);
// A zone edge as a column for the messages in use.
int ZoneColumn(const Program& program, int edge);

LoopResult DispatchKey(Program& program, KeyCode key);
// A mouse event after NoteMouseActivity: legend zones, status-line zones, scroll bar.
LoopResult DispatchMouse(Program& program, const MouseEvent& mouse);

}  // namespace korval
