#include "app/dispatch.h"

namespace korval {

LoopResult ReceiveKey(Program&, KeyCode) { return LoopResult::Continue; }
LoopResult ConnectedKey(Program&, KeyCode) { return LoopResult::Continue; }
bool DxScrollBackActive(const Program&) { return false; }
void DxScrollBackKey(Program&, KeyCode) {}
void ScrollBarMouse(Program&, const MouseEvent&) {}
void FileSendStep(Program&) {}
bool ReceiveBytes(Program&) { return false; }
void EnterConnectedMode(Program&) {}
void LeaveConnectedMode(Program&) {}

}  // namespace korval
