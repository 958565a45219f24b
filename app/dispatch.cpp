#include "app/dispatch.h"

#include <algorithm>
#include <span>

#include "dxcc/data_file_store.h"
#include "dxcc/report_file.h"
#include "ui/country_window.h"
#include "ui/dxcc/dxcc_editor.h"
#include "ui/iota/iota_screen.h"
#include "ui/logs/log_browser.h"
#include "ui/logs/show_query_list.h"
#include "tnc/line_settings.h"
#include "tnc/receive_ring.h"
#include "ui/status_line.h"

namespace korval {

namespace {

void CountryWindow(Program& program) {
  ShowCountryWindow(*program.display, program.countryFile, program.recogniser->Spot().prefix,
                    program.platform.clock.UtcNow());
}

// F8 and its legend: the DXCC screens on the real files of the station directory.
void DxccEditorKey(Program& program) {
  DiskFileStore dataFiles;
  DiskReportFileStore reportFiles;
  DxccScreens screens{*program.display, program.dxcc, program.startDir, *program.printerOutput, dataFiles,
                      reportFiles};
  OpenDxccEditor(screens, program.recogniser->Spot().prefix);
}

}  // namespace

LoopResult ReceiveKey(Program& program, KeyCode key) {
  switch (key) {
    case kKeyAltN:
      program.dxWindow->ClearDxWindow();
      break;
    case kKeyAltP:
      program.printerOutput->TogglePrinting();
      break;
    case kKeyF8:
      DxccEditorKey(program);
      break;
    case kKeyF9:
      OpenIotaScreen(*program.display, program.iota, program.startDir);
      break;
    case kKeyF10:
      CountryWindow(program);
      break;
    case kKeyF2:
      LogBrowser(*program.display, program.startDir, LogName::Dx);
      break;
    case kKeyF3:
      LogBrowser(*program.display, program.startDir, LogName::Wwv);
      break;
    case kKeyF4:
    case kKeyF5:
    case kKeyF6:
    case kKeyF7:
      // F4 ... F7 are the queries 1 ... 4.
      ShowQuery(*program.display, program.startDir, KeyScanCode(key) - KeyScanCode(kKeyF4) + 1);
      break;
    default:
      program.dxWindow->LiveKey(key);
      break;
  }
  return LoopResult::Continue;
}

namespace {

// Scrolling keys of the monitor share Up, Down, Home and End with the input history.
bool MonitorOrHistoryKey(Program& program, KeyCode key) {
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
      return true;
    case kKeyHome:
    case kKeyCtrlHome:
      if (historyShown) {
        input.RecallHistory(HistoryRecall::Oldest);
      } else {
        monitor.ScrollMonitor(kScrollFirst);
        if (!held) monitor.BeginScrollBack();
      }
      return true;
    case kKeyUp:
      if (held) {
        monitor.ScrollMonitor(kScrollLineUp);
      } else {
        input.RecallHistory(HistoryRecall::Previous);
      }
      return true;
    case kKeyDown:
      if (held) {
        monitor.ScrollMonitor(kScrollLineDown);
      } else if (historyShown) {
        input.RecallHistory(HistoryRecall::Next);
      }
      return true;
    case kKeyPgDn:
      if (held) monitor.ScrollMonitor(kScrollPageDown);
      return true;
    case kKeyEnd:
    case kKeyCtrlEnd:
      if (held) monitor.ScrollMonitor(kScrollEnd);
      if (historyShown || !program.display->inputLine.text.empty()) input.RecallHistory(HistoryRecall::None);
      return true;
    default:
      return false;
  }
}

}  // namespace

LoopResult ConnectedKey(Program& program, KeyCode key) {
  InputLine& input = *program.inputLine;
  if (MonitorOrHistoryKey(program, key)) return LoopResult::Continue;
  for (int n = 1; n <= kMacroCount; ++n) {
    if (key == AltFunctionKey(n)) {
      input.SendMacro(n);
      return LoopResult::Continue;
    }
  }
  switch (key) {
    case kKeyAltN:
      program.monitor->ClearMonitorWindow();
      break;
    case kKeyAltP:
      input.AnswerPassword();
      break;
    case kKeyAltF10:
      input.ChooseMacro();
      break;
    case kKeyF8:
      DxccEditorKey(program);
      break;
    case kKeyF9:
      OpenIotaScreen(*program.display, program.iota, program.startDir);
      break;
    case kKeyF10:
      CountryWindow(program);
      program.display->RestoreInputCursor();
      break;
    default:
      // Left, Right, Ctrl-Left, Ctrl-Right, Ins, Del and every key with a character edit the line;
      // the other extended keys do nothing here.
      input.EditInputLine(key);
      break;
  }
  return LoopResult::Continue;
}

bool DxScrollBackActive(const Program& program) { return program.dxWindow->ScrollBack(); }

void DxScrollBackKey(Program& program, KeyCode key) { program.dxWindow->ScrollBackKey(key); }

void ScrollBarMouse(Program& program, const MouseEvent& mouse) {
  if (program.Connected()) {
    program.monitor->ScrollBarMouse(mouse);
  } else {
    program.dxWindow->ScrollBarMouse(mouse);
  }
}

void FileSendStep(Program& program) { program.fileSend->SendStep(); }

bool ReceivePending(Program& program) { return !program.received.Empty() || program.link->BytesWaiting() > 0; }

bool ReceiveBytes(Program& program) {
  TncLink& link = *program.link;
  if (!ReceivePending(program)) return false;
  program.recogniser->BeginTurn();
  MonitorWindow& monitor = *program.monitor;
  if (program.Connected() && !monitor.BurstOpen()) monitor.OpenMonitorBurst();
  // A burst is taken whole, but no more than one ring's worth per pass: a network node can send
  // faster than alarms and screens keep up, and the keyboard must still get its turn.
  std::size_t budget = kReceiveRingSize;
  const uint64_t tonesBefore = program.alarmSpeaker->TonesPlayed();
  // A line whose alarm sounded ends the drain too: alarms take seconds each, and a busy node
  // would otherwise keep Alt-G and Alt-B (the keys that quieten it) waiting for minutes.
  ReceivedBlock& block = program.received;
  while (budget > 0 && program.alarmSpeaker->TonesPlayed() == tonesBefore) {
    if (block.Empty()) {
      // Taken in blocks: one call to the link per few hundred bytes instead of two per byte.
      if (!block.Fill(link, budget)) break;
      if (block.Empty()) continue;  // the read ended inside a character
    }
    if (program.Connected()) {
      const uint8_t byte = block.Text().front();
      monitor.MonitorPutChar(byte, block.FrontReceived());
      program.recogniser->FeedCharacter(byte);
      monitor.ResumeMonitorBurst();
      block.Consume(1);
      --budget;
      continue;
    }
    // Without the monitor window the recogniser takes a run at a time, up to the end of a line
    // (whose alarm is looked at before the next byte).
    const std::span<const uint8_t> text = block.Text();
    const std::size_t taken = program.recogniser->FeedCharacters(text.first(std::min(text.size(), budget)));
    block.Consume(taken);
    budget -= taken;
  }
  if (program.Connected() && monitor.BurstOpen()) monitor.CloseMonitorBurst();
  // The burst is in the capture file before the next key is read.
  program.capture->Flush();
  return true;
}

void EnterConnectedMode(Program& program) {
  Display& display = *program.display;
  Screen& screen = display.screen();
  display.HideMousePointer();
  screen.ClearWindow();
  DrawLegendLine(display, program.messages.connectedLegend, true);
  display.screenState = program.captureRunning ? ScreenState::ConnectedCapture : ScreenState::Connected;
  DrawStatusLine(display);
  program.monitor->SelectMonitorWindow();
  display.UseElementColours(2 * kMon - 1, 2 * kMon);
  screen.ClearWindow();
  program.monitor->ScrollMonitor(kScrollEnd);
  display.SelectInputWindow();
  display.UseElementColours(2 * kInput - 1, 2 * kInput);
  screen.ClearWindow();
  program.inputLine->DrawInputLine();
  display.ShowMousePointer();
  display.ShowTextCursor();
  display.connectedMode = true;
}

void LeaveConnectedMode(Program& program) {
  Display& display = *program.display;
  if (program.captureRunning || program.fileSendRunning) {
    BusyNotice(display);
    return;
  }
  display.HideMousePointer();
  display.connectedMode = false;
  program.sender->SendCancel();
  display.UseElementColours(2 * kInfo - 1, 2 * kInfo);
  display.screen().SetWindow(1, 2, 79, display.MainBottom() + 1);
  display.screen().ClearWindow();
  DrawLegendLine(display, program.messages.receiveLegend, true);
  program.dxWindow->ScrollDx(kScrollEnd);
  display.screenState = ScreenState::Receive;
  DrawStatusLine(display);
  display.ShowMousePointer();
  display.HideTextCursor();
}

}  // namespace korval

