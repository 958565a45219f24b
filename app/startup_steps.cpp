#include "app/startup_steps.h"

#include "config/configuration_file.h"

namespace korval {

void OpenTncLink(Program&) {}
void SendInitScript(Program&) {}
void StartRunState(Program&) {}
void LoadDataFiles(Program&) {}
void ShowFirstWindow(Program&) {}
void CloseRunningFiles(Program&) {}
void ReleaseWindowBuffers(Program& program) {
  const auto lines = static_cast<uint64_t>(program.settings.dxBufLines + program.settings.monBufLines);
  program.platform.memory.NoteReleased(lines * kWindowLineBytes);
}
void SendExitScript(Program&) {}
void CloseLinkAtStop(Program&) {}

}  // namespace korval
