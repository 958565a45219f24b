#include "app/key_bindings.h"

#include <array>
#include <type_traits>

#include "app/command_shell.h"
#include "app/dx_line_words.h"
#include "app/main_loop.h"
#include "app/mode_switch.h"
#include "app/receive_path.h"
#include "app/rig_control.h"
#include "app/shutdown.h"
#include "station/file_store.h"
#include "station/report_file.h"
#include "ui/country_window.h"
#include "ui/dxcc/dxcc_editor.h"
#include "ui/filter_box.h"
#include "ui/iota/iota_screen.h"
#include "ui/logs/log_browser.h"
#include "ui/logs/show_query_list.h"
#include "ui/status_line.h"
#include "ui/transfer/buffer_save.h"

namespace korval {

namespace {

constexpr int kScrollBarColumn = 80;
constexpr int kHelpWordMessage = 30;
constexpr int kExitWordMessage = 7;
constexpr int kHelpZoneOffset = 4;
constexpr int kExitZoneEnd = 74;

// A program action as a row's action: the key itself is not needed.
template <auto Action>
LoopResult Run(Program& program, KeyCode /*key*/) {
  if constexpr (std::is_void_v<decltype(Action(program))>) {
    Action(program);
    return LoopResult::Continue;
  } else {
    return Action(program);
  }
}

void Help(Program& program) { ShowHelp(*program.display); }

void CountryWindow(Program& program) {
  ShowCountryWindow(*program.display, program.countryFile, program.recogniser->Spot().prefix,
                    program.platform.clock.UtcNow());
}

// In connected mode the cursor goes back to the input line after the window.
void CountryWindowConnected(Program& program) {
  CountryWindow(program);
  program.display->RestoreInputCursor();
}

// F8 and its legend: the DXCC screens on the real files of the station directory.
void DxccEditor(Program& program) {
  DiskFileStore dataFiles;
  DiskReportFileStore reportFiles;
  DxccScreens screens{*program.display, program.dxcc, program.startDir, *program.printerOutput, dataFiles,
                      reportFiles};
  OpenDxccEditor(screens, program.recogniser->Spot().prefix);
}

void IotaScreen(Program& program) { OpenIotaScreen(*program.display, program.iota, program.startDir); }

void ClearDx(Program& program) { program.dxWindow->ClearDxWindow(); }
void TogglePrinting(Program& program) { program.printerOutput->TogglePrinting(); }
// The log browser and the queries read the logs: every record taken so far is in them first.
void DxLog(Program& program) {
  WriteLogRecords(program);
  LogBrowser(*program.display, program.startDir, LogName::Dx);
}
void WwvLog(Program& program) {
  WriteLogRecords(program);
  LogBrowser(*program.display, program.startDir, LogName::Wwv);
}

// F4 ... F7 are the queries 1 ... 4.
LoopResult Query(Program& program, KeyCode key) {
  WriteLogRecords(program);
  ShowQuery(*program.display, program.startDir, KeyScanCode(key) - KeyScanCode(kKeyF4) + 1);
  return LoopResult::Continue;
}

LoopResult LiveDxKey(Program& program, KeyCode key) {
  program.dxWindow->LiveKey(key);
  return LoopResult::Continue;
}

void EnterConnected(Program& program) { EnterConnectedMode(program); }
void LeaveConnected(Program& program) { LeaveConnectedMode(program); }

void CaptureKey(Program& program) {
  if (program.mode.Capturing()) {
    program.capture->EndCapture();
  } else {
    program.capture->StartCapture(program.mode.Sending());
  }
}

void SendFileKey(Program& program) { program.fileSend->SendTextFile(program.mode.Capturing()); }

void SaveBufferKey(Program& program) {
  SaveMonitorBuffer(*program.display, *program.monitor, program.startDir, program.mode.FileActionRunning());
}

void Grab(Program& program) { GrabNewestSpot(program); }
void RigSpotKey(Program& program) { PutRigSpotInInput(program); }

void ClearMonitor(Program& program) { program.monitor->ClearMonitorWindow(); }
void AnswerPassword(Program& program) { program.inputLine->AnswerPassword(); }
void ChooseMacro(Program& program) { program.inputLine->ChooseMacro(); }

// Alt-F1 ... Alt-F9 send the macros 1 ... 9.
LoopResult SendMacro(Program& program, KeyCode key) {
  program.inputLine->SendMacro(KeyScanCode(key) - KeyScanCode(kKeyAltF1) + 1);
  return LoopResult::Continue;
}

// Scrolling keys of the monitor share Up, Down, Home and End with the input history.
LoopResult MonitorOrHistoryKey(Program& program, KeyCode key) {
  MonitorWindow& monitor = *program.monitor;
  InputLine& input = *program.inputLine;
  const bool held = monitor.ScrollBack();
  const bool historyShown = input.HistoryIndex() > 0;
  switch (key) {
    case kKeyPgUp:
      if (!historyShown) {
        monitor.ScrollMonitor(kScrollPageUp);
        monitor.BeginScrollBack();
      }
      break;
    case kKeyHome:
    case kKeyCtrlHome:
      if (historyShown) {
        input.RecallHistory(HistoryRecall::Oldest);
      } else {
        monitor.ScrollMonitor(kScrollFirst);
        if (!held) monitor.BeginScrollBack();
      }
      break;
    case kKeyUp:
      if (held) {
        monitor.ScrollMonitor(kScrollLineUp);
      } else {
        input.RecallHistory(HistoryRecall::Previous);
      }
      break;
    case kKeyDown:
      if (held) {
        monitor.ScrollMonitor(kScrollLineDown);
      } else if (historyShown) {
        input.RecallHistory(HistoryRecall::Next);
      }
      break;
    case kKeyPgDn:
      if (held) monitor.ScrollMonitor(kScrollPageDown);
      break;
    default:  // End and Ctrl-End
      if (held) monitor.ScrollMonitor(kScrollEnd);
      if (historyShown || !program.display->InputLineShown().text.empty()) input.RecallHistory(HistoryRecall::None);
      break;
  }
  return LoopResult::Continue;
}

// Left, Right, Ctrl-Left, Ctrl-Right, Ins, Del and every key with a character edit the line; the
// other extended keys do nothing here.
LoopResult EditInput(Program& program, KeyCode key) {
  program.inputLine->EditInputLine(key);
  return LoopResult::Continue;
}

LoopResult ScrollBackKey(Program& program, KeyCode key) {
  program.dxWindow->ScrollBackKey(key);
  return LoopResult::Continue;
}

LoopResult Ignore(Program& /*program*/, KeyCode /*key*/) { return LoopResult::Continue; }

void ToggleBandMap(Program& program) { program.bandMap->Toggle(); }

// Alt-F: the filters of the run; KORVAL.CFG is read by its bare name from the current directory.
void FilterBox(Program& program) {
  Display& display = *program.display;
  DiskFileStore disk;
  ShowFilterBox(display, program.settings, program.fileFilters, disk, program.currentDir);
  if (display.SetFilterMark(FilterMarkShown(FilterKeysOf(program.settings), program.fileFilters))) {
    DrawStatusLine(display);
  }
  if (program.Connected()) display.RestoreInputCursor();
}

LoopResult BandMapKey(Program& program, KeyCode key) {
  program.bandMap->Key(key);
  return LoopResult::Continue;
}

// The rows of one table followed by those of another: a mode that adds keys to another's.
template <std::size_t First, std::size_t Second>
constexpr std::array<KeyBinding, First + Second> Joined(const std::array<KeyBinding, First>& first,
                                                        const std::array<KeyBinding, Second>& second) {
  std::array<KeyBinding, First + Second> rows{};
  for (std::size_t i = 0; i < First; ++i) rows[i] = first[i];
  for (std::size_t i = 0; i < Second; ++i) rows[First + i] = second[i];
  return rows;
}

constexpr std::array kReceiveRows = {
    KeyBinding{kKeyF1, Run<Help>},
    KeyBinding{kKeyF2, Run<DxLog>},
    KeyBinding{kKeyF3, Run<WwvLog>},
    KeyBinding{kKeyF4, Query},
    KeyBinding{kKeyF5, Query},
    KeyBinding{kKeyF6, Query},
    KeyBinding{kKeyF7, Query},
    KeyBinding{kKeyF8, Run<DxccEditor>},
    KeyBinding{kKeyF9, Run<IotaScreen>},
    KeyBinding{kKeyF10, Run<CountryWindow>},
    KeyBinding{kKeyAltA, Run<ToggleBandMap>},
    KeyBinding{kKeyAltB, Run<CycleAlarmLevel>},
    KeyBinding{kKeyAltD, Run<RunCommandShell>},
    KeyBinding{kKeyAltF, Run<FilterBox>},
    KeyBinding{kKeyAltG, Run<ToggleSound>},
    KeyBinding{kKeyAltM, Run<EnterConnected>},
    KeyBinding{kKeyAltN, Run<ClearDx>},
    KeyBinding{kKeyAltP, Run<TogglePrinting>},
    KeyBinding{kKeyAltT, Run<Grab>},
    KeyBinding{kKeyAltX, Run<ConfirmExit>},
};

constexpr std::array kConnectedRows = {
    KeyBinding{kKeyF1, Run<Help>},
    KeyBinding{kKeyF8, Run<DxccEditor>},
    KeyBinding{kKeyF9, Run<IotaScreen>},
    KeyBinding{kKeyF10, Run<CountryWindowConnected>},
    KeyBinding{kKeyAltB, Run<CycleAlarmLevel>},
    KeyBinding{kKeyAltD, Run<RunCommandShell>},
    KeyBinding{kKeyAltF, Run<FilterBox>},
    KeyBinding{kKeyAltG, Run<ToggleSound>},
    KeyBinding{kKeyAltM, Run<LeaveConnected>},
    KeyBinding{kKeyAltN, Run<ClearMonitor>},
    KeyBinding{kKeyAltP, Run<AnswerPassword>},
    KeyBinding{kKeyAltQ, Run<RigSpotKey>},
    KeyBinding{kKeyAltR, Run<CaptureKey>},
    KeyBinding{kKeyAltS, Run<SendFileKey>},
    KeyBinding{kKeyAltW, Run<SaveBufferKey>},
    KeyBinding{kKeyAltX, Run<ConfirmExit>},
    KeyBinding{kKeyAltF1, SendMacro},
    KeyBinding{kKeyAltF2, SendMacro},
    KeyBinding{kKeyAltF3, SendMacro},
    KeyBinding{kKeyAltF4, SendMacro},
    KeyBinding{kKeyAltF5, SendMacro},
    KeyBinding{kKeyAltF6, SendMacro},
    KeyBinding{kKeyAltF7, SendMacro},
    KeyBinding{kKeyAltF8, SendMacro},
    KeyBinding{kKeyAltF9, SendMacro},
    KeyBinding{kKeyAltF10, Run<ChooseMacro>},
    KeyBinding{kKeyUp, MonitorOrHistoryKey},
    KeyBinding{kKeyDown, MonitorOrHistoryKey},
    KeyBinding{kKeyPgUp, MonitorOrHistoryKey},
    KeyBinding{kKeyPgDn, MonitorOrHistoryKey},
    KeyBinding{kKeyHome, MonitorOrHistoryKey},
    KeyBinding{kKeyCtrlHome, MonitorOrHistoryKey},
    KeyBinding{kKeyEnd, MonitorOrHistoryKey},
    KeyBinding{kKeyCtrlEnd, MonitorOrHistoryKey},
};

constexpr std::array kDxScrollBackRows = {
    KeyBinding{kKeyEsc, ScrollBackKey},      KeyBinding{kKeyEnd, ScrollBackKey},
    KeyBinding{kKeyCtrlEnd, ScrollBackKey},  KeyBinding{kKeyHome, ScrollBackKey},
    KeyBinding{kKeyCtrlHome, ScrollBackKey}, KeyBinding{kKeyUp, ScrollBackKey},
    KeyBinding{kKeyDown, ScrollBackKey},     KeyBinding{kKeyPgUp, ScrollBackKey},
    KeyBinding{kKeyPgDn, ScrollBackKey},
};

// Receive mode with the band map on show: its keys move the highlight, change the band and tune;
// the other keys of receive mode work as ever.
constexpr std::array kBandMapNavigationRows = {
    KeyBinding{kKeyUp, BandMapKey},      KeyBinding{kKeyDown, BandMapKey},    KeyBinding{kKeyPgUp, BandMapKey},
    KeyBinding{kKeyPgDn, BandMapKey},    KeyBinding{kKeyHome, BandMapKey},    KeyBinding{kKeyCtrlHome, BandMapKey},
    KeyBinding{kKeyEnd, BandMapKey},     KeyBinding{kKeyCtrlEnd, BandMapKey}, KeyBinding{kKeyLeft, BandMapKey},
    KeyBinding{kKeyRight, BandMapKey},   KeyBinding{kKeyEnter, BandMapKey},
};
constexpr auto kBandMapRows = Joined(kReceiveRows, kBandMapNavigationRows);

// The legend texts (" F1=" and the help word, then the key labels of each mode) with the
// columns each label takes.
constexpr std::array kReceiveLegendZones = {
    ClickZone{2, kHelpWordEnd, kKeyF1}, ClickZone{11, 15, kKeyF2}, ClickZone{18, 23, kKeyF3},
    ClickZone{26, 30, kKeyF4},          ClickZone{32, 37, kKeyF5}, ClickZone{39, 44, kKeyF6},
    ClickZone{46, 51, kKeyF7},          ClickZone{53, 59, kKeyF8}, ClickZone{61, 67, kKeyF9},
    ClickZone{69, 79, kKeyF10},
};
constexpr std::array kConnectedLegendZones = {
    ClickZone{2, kHelpWordEnd, kKeyF1}, ClickZone{11, 23, kKeyAltR}, ClickZone{25, 34, kKeyAltS},
    ClickZone{36, 45, kKeyAltW},        ClickZone{49, 55, kKeyF8},   ClickZone{59, 65, kKeyF9},
    ClickZone{69, 79, kKeyF10},
};

// The status line: the mode word and letter switch the mode, then the printer (receive) or the
// macro list (connected), sound, alarm level and exit.
constexpr std::array kReceiveStatusZones = {
    ClickZone{15, kModeWordEnd, kKeyAltM},
    ClickZone{kStatusModeLetterColumn, kStatusModeLetterColumn, kKeyAltM},
    ClickZone{kStatusPrinterColumn, kStatusPrinterColumn, kKeyAltP},
    ClickZone{kStatusSoundColumn, kStatusSoundColumn, kKeyAltG},
    ClickZone{kStatusAlarmColumn, kStatusAlarmColumn, kKeyAltB},
    ClickZone{kExitWordStart, 79, kKeyAltX},
};
constexpr std::array kConnectedStatusZones = {
    ClickZone{15, kModeWordEnd, kKeyAltM},
    ClickZone{kStatusModeLetterColumn, kStatusModeLetterColumn, kKeyAltM},
    ClickZone{kStatusPrinterColumn, kStatusPrinterColumn, kKeyAltF10},
    ClickZone{kStatusSoundColumn, kStatusSoundColumn, kKeyAltG},
    ClickZone{kStatusAlarmColumn, kStatusAlarmColumn, kKeyAltB},
    ClickZone{kExitWordStart, 79, kKeyAltX},
};

LoopResult RunKey(Program& program, const ModeKeys& mode, KeyCode key) {
  for (const KeyBinding& binding : mode.keys) {
    if (binding.key == key) return binding.action(program, key);
  }
  return mode.otherKey(program, key);
}

// A click runs the key of the mode in force, whatever the DX window's scroll-back says.
const ModeKeys& ClickMode(const Program& program) { return program.Connected() ? kConnectedKeys : kReceiveKeys; }

LoopResult Click(Program& program, std::span<const ClickZone> zones, int column) {
  for (const ClickZone& zone : zones) {
    if (column >= ZoneColumn(program, zone.first) && column <= ZoneColumn(program, zone.last)) {
      return RunKey(program, ClickMode(program), zone.key);
    }
  }
  return LoopResult::Continue;
}

void ScrollBarMouse(Program& program, const MouseEvent& mouse) {
  if (program.Connected()) {
    program.monitor->ScrollBarMouse(mouse);
  } else {
    program.dxWindow->ScrollBarMouse(mouse);
  }
}

}  // namespace

const ModeKeys kReceiveKeys{kReceiveRows, LiveDxKey, kReceiveLegendZones, kReceiveStatusZones};
const ModeKeys kConnectedKeys{kConnectedRows, EditInput, kConnectedLegendZones, kConnectedStatusZones};
const ModeKeys kDxScrollBackKeys{kDxScrollBackRows, Ignore, kReceiveLegendZones, kReceiveStatusZones};
const ModeKeys kBandMapKeys{kBandMapRows, Ignore, kReceiveLegendZones, kReceiveStatusZones};

int ZoneColumn(const Program& program, int edge) {
  const auto length = [&](int message) { return static_cast<int>(program.messages[message].size()); };
  switch (edge) {
    case kHelpWordEnd:
      return length(kHelpWordMessage) + kHelpZoneOffset;
    case kModeWordEnd:
      // With a rig the word may be the short one, and the frequency after it is no zone.
      if (program.rig) return StatusModeWordEnd(*program.display);
      return program.Connected() ? program.messages.connectedZoneEnd : program.messages.receiveZoneEnd;
    case kExitWordStart:
      return kExitZoneEnd - length(kExitWordMessage);
    default:
      return edge;
  }
}

const ModeKeys& KeysInForce(const Program& program) {
  if (program.Connected()) return kConnectedKeys;
  if (program.bandMap && program.bandMap->Shown()) return kBandMapKeys;
  return program.dxWindow->ScrollBack() ? kDxScrollBackKeys : kReceiveKeys;
}

LoopResult DispatchKey(Program& program, KeyCode key) { return RunKey(program, KeysInForce(program), key); }

LoopResult DispatchMouse(Program& program, const MouseEvent& mouse) {
  const bool pressOrRepeat = mouse.kind == kMousePress || mouse.kind == kMouseRepeat;
  // The right button is free in the main loop: on a spot line of the DX window, live or held,
  // it says why the spot has its colour.
  if (mouse.kind == kMousePress && mouse.button == kMouseRight) {
    const bool dxShown = !program.Connected() && !(program.bandMap && program.bandMap->Shown());
    if (dxShown && mouse.column + 1 != kScrollBarColumn) ShowDxLineWords(program, mouse.row);
    return LoopResult::Continue;
  }
  if (!pressOrRepeat || mouse.button != kMouseLeft) return LoopResult::Continue;
  const int column = mouse.column + 1;
  const int row = mouse.row + 1;
  if (column == kScrollBarColumn) {
    // The band map has no scroll bar: its keys and clicks move it.
    if (!program.Connected() && program.bandMap && program.bandMap->Shown()) return LoopResult::Continue;
    ScrollBarMouse(program, mouse);
    return LoopResult::Continue;
  }
  if (mouse.kind != kMousePress) return LoopResult::Continue;
  if (!program.Connected() && program.bandMap && program.bandMap->Mouse(mouse)) return LoopResult::Continue;
  const ModeKeys& mode = ClickMode(program);
  if (row == 1) return Click(program, mode.legendZones, column);
  if (row == program.display->Lines()) return Click(program, mode.statusZones, column);
  // A spot line of the DX window, live or held, puts the radio on the spot.
  if (!program.Connected() && program.rig) TuneToDxLine(program, program.dxWindow->LineAtRow(mouse.row));
  return LoopResult::Continue;
}

}  // namespace korval
