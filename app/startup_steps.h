#pragma once
// The start-up and shutdown steps that hand over to the subsystems: each is one call into the
// piece that owns it, so StartUp and ShutDown read as the fixed order they follow.
#include "app/program.h"
#include "spots/analysis/watch_lists.h"

namespace korval {

// Start-up, in the order StartUp calls them.
void OpenTncLink(Program& program);      // the configured port, or the "*** COM" stop
void SendInitScript(Program& program);   // TNC.INI
void StartRunState(Program& program);    // windows, recogniser, input line at their start
void LoadDataFiles(Program& program);    // logs, COUNTRY.DAT, DXCC.DAT, IOTA.DAT, watch lists
void ShowFirstWindow(Program& program);  // the empty DX window and its scroll bar
// The screen saver when SCRSAVER is not 0 (after the first screen, and again after the shell).
void InstallScreenSaver(Program& program);
bool ScreenSaverInstalled(const Program& program);
// The recogniser, the analysis and the presenter, joined once the station data are loaded.
void ConnectReceivePath(Program& program, LinkList linkList, SeekList seekList);

// Shutdown, in the order ShutDown calls them.
void CloseRunningFiles(Program& program);     // a running capture or file send
void ReleaseWindowBuffers(Program& program);  // the DX and monitor lines
void SendExitScript(Program& program);        // TNC.EXI
void CloseLinkAtStop(Program& program);       // the TNC link, also after a late start-up stop
void RemoveScreenSaver(Program& program);     // ends a running saver first

}  // namespace korval
