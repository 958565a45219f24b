/*
 * Builds the parts of the running program one after another, stores them in the shared Program,
 * and takes them out of service again at shutdown. Later steps dereference what earlier ones
 * stored: OpenTncLink leaves the link and the sender, StartRunState adds the windows, and
 * LoadDataFiles reads the tables and ends in ConnectReceivePath, which joins analysis,
 * presentation and line recognition. A start can stop half-way with a StartupStop, so the steps
 * that close the files and the link or send the exit script first test their pointers for null.
 */
#include "app/startup_steps.h"

#include "app/rig_control.h"
#include "config/configuration_file.h"
#include "config/startup_stop.h"
#include "dxcc/startup_file_check.h"
#include "iota/iota_file.h"
#include "spots/analysis/watch_lists.h"
#include "spots/log_files.h"

namespace korval {

namespace {

constexpr int kPortMissingMessage = 23;
constexpr const char* kInitScript = "TNC.INI";
constexpr const char* kExitScript = "TNC.EXI";

}  // namespace

// The link is stored in program before the port is tried, so CloseLinkAtStop finds it even after a
// throw below. The sender is made only once the port is open, so a null sender later means there
// is nothing to send a script through.
void OpenTncLink(Program& program) {
  const Settings& s = program.settings;
  program.link = std::make_unique<TncLink>(program.tncDevices);
  // The script is scanned here although SendInitScript sends it later, because the station handed
  // to the link depends on whether the script sets a call or names a node.
  const TncScriptFacts script = ScanTncScript(program.startDir, kInitScript);
  const TncStation station = StationForTnc(s, script.setsCall, script.namesNode);
  program.link->SetStation(station);
  if (program.link->PortPresent(s.port)) {
    program.link->OpenLink(s.port, s.speed, s.dataBits, s.parity, s.stopBits == 2 ? 2 : 1, s.handshake);
  }
  if (!program.link->IsOpen()) {
    // A port that answers the presence test but will not open is as unusable as a missing one.
    const std::string kind = s.port == kNetworkTncPort ? " = TFX " : " ";
    // For the network port with a node neither in the station nor in the script, the missing node
    // is named as the cause. Other failures reach the next throw: port 2 gives "*** COM2 ",
    // message 23 and " !".
    if (s.port == kNetworkTncPort && station.nodes.empty() && !station.scriptNamesNode) {
      throw StartupStop("*** COM5" + kind + program.messages[kNoNodeMessage] + " !");
    }
    throw StartupStop("*** COM" + std::to_string(s.port) + kind + program.messages[kPortMissingMessage] + " !");
  }
  program.sender = std::make_unique<TncSender>(
      *program.link, program.platform.clock, SendPacing{s.charDelay, s.echoOn});
}

void SendInitScript(Program& program) { program.sender->RunTncScript(program.startDir, kInitScript); }
void StartRunState(Program& program) {
  Display& display = *program.display;
  program.scrollBar = std::make_unique<ScrollBar>(display);
  program.dxWindow = std::make_unique<DxWindow>(display, *program.scrollBar);
  program.monitor = std::make_unique<MonitorWindow>(display, *program.scrollBar);
  // From now on what the scripts send is echoed in the monitor window (with ECHO on).
  MonitorWindow& monitor = *program.monitor;
  // The callback refers to the monitor window itself, so that window must stay in place as long as
  // the sender may echo.
  program.sender->SetEcho([&monitor](uint8_t byte) { monitor.EchoSentChar(byte); });
  program.monitorEcho = std::make_unique<MonitorEchoAdapter>(display, *program.monitor);
  program.capture = std::make_unique<Capture>(display, monitor, program.startDir, program.mode);
  program.fileSend =
      std::make_unique<FileSend>(display, monitor, *program.sender, program.startDir, program.mode);
  program.inputLine = std::make_unique<InputLine>(display, *program.link, *program.monitorEcho, *program.capture);
  program.printerOutput = std::make_unique<PrinterOutput>(display, program.printer);
}
void LoadDataFiles(Program& program) {
  const std::filesystem::path& dir = program.startDir;
  if (program.settings.diskOn) OpenLogFiles(dir, program.messages, program.settings.wwvOn);
  StartupFileCheck(dir, program.messages, program.dxcc,
                   [&program, &dir] { LoadIotaTable(dir, program.iota, program.settings, program.messages); });
  program.countryFile = LoadCountryFile(dir, program.messages);
  program.countryIndex = std::make_unique<CountryIndex>(program.countryFile);
  ConnectReceivePath(program, LoadLinkList(dir), LoadSeekList(dir));
}

// The recogniser takes both the analyser and the presenter, and the presenter takes the analyser's
// alarms, which fixes the order here. StartRunState must have made the windows and the printer
// output, and program.countryIndex must be set.
void ConnectReceivePath(Program& program, LinkList linkList, SeekList seekList) {
  Display& display = *program.display;
  program.analyser = std::make_unique<SpotAnalyser>(program.settings, *program.countryIndex, program.dxcc,
                                                    program.iota, std::move(seekList), std::move(linkList));
  program.alarmSpeaker = std::make_unique<DisplaySpeaker>(display);
  PrinterOutput& printer = *program.printerOutput;
  program.presenter = std::make_unique<SpotPresenter>(
      display, *program.dxWindow, *program.monitor, program.analyser->Alarms(), *program.alarmSpeaker,
      [&printer](const ClusterLine& line) { printer.PrintSpotLine(line); });
  if (program.alarmQueue) program.presenter->PlayAlarmsFrom(*program.alarmQueue);
  program.bandMap = std::make_unique<BandMapView>(display, *program.dxWindow, program.rig.get());
  program.presenter->FeedBandMap(*program.bandMap);
  program.colourWords = std::make_unique<ColourWordsSources>(ColourWordsSources{
      program.countryFile, *program.countryIndex, program.dxcc, program.settings, program.messages});
  program.bandMap->SetWords(program.colourWords.get());
  // The map's tunes take the program's road: a radio that does not answer is told.
  program.bandMap->SetTuner([&program](const DxLineTune& spot) { TuneToSpot(program, spot); });
  program.recogniser = std::make_unique<LineRecogniser>(program.settings, program.startDir, *program.analyser,
                                                        *program.presenter);
  program.recogniser->SetCurrentDate(program.platform.clock.Now());
}
void ShowFirstWindow(Program& program) { program.scrollBar->DrawScrollBar(0); }
void CloseRunningFiles(Program& program) {
  if (program.capture) program.capture->CloseAtExit();
  if (program.fileSend) program.fileSend->CloseAtExit();
}
void ReleaseWindowBuffers(Program& program) {
  // The figure comes from the settings, not from the windows: 100 DX and 100 monitor lines give
  // 200 times kWindowLineBytes. The window objects themselves stay.
  const auto lines = static_cast<uint64_t>(program.settings.dxBufLines + program.settings.monBufLines);
  program.platform.memory.NoteReleased(lines * kWindowLineBytes);
}
void SendExitScript(Program& program) {
  if (program.sender) program.sender->RunTncScript(program.startDir, kExitScript, kExitScriptRefusedLimitMs);
}

void CloseLinkAtStop(Program& program) {
  if (program.link) program.link->CloseLink();
}

void InstallScreenSaver(Program& program) {
  if (!program.settings.saverOn || !program.display) return;
  // A second call, as after the shell, keeps the existing saver and installs it again with the
  // current saverSeconds.
  if (!program.screenSaver) program.screenSaver = std::make_unique<ScreenSaver>(*program.display, program.platform.clock);
  program.screenSaver->Install(program.settings.saverSeconds);
  program.display->AttachScreenSaver(program.screenSaver.get());
}

bool ScreenSaverInstalled(const Program& program) { return program.display && program.display->ScreenSaverAttached(); }

void RemoveScreenSaver(Program& program) {
  // A saver exists only if InstallScreenSaver found a display, so program.display is used below
  // without a test of its own. The object is kept after Remove, ready for the next install.
  if (!program.screenSaver) return;
  // A running saver gives the screen back first.
  if (program.display->ScreenSaverActive()) program.display->EndScreenSaver();
  program.screenSaver->Remove();
  program.display->AttachScreenSaver(nullptr);
}

}  // namespace korval
