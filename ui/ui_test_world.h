#pragma once
// A fresh screen world for the ui tests: the fake machine, settings, colours and English-like
// messages, and a Display on a started console of 25 or 50 lines.
#include <memory>
#include <string>

#include "config/language_file.h"
#include "config/message_table.h"
#include "config/settings.h"
#include "tests/support/fake_platform.h"
#include "tests/support/screen_helpers.h"
#include "ui/display.h"
#include "ui/screen_saver.h"

namespace korval::testing {

// Attribute of an element in the colours the world sets (text k, background k % 8).
inline uint8_t TestAttribute(ColourElement k) { return static_cast<uint8_t>(k % 16 + 16 * (k % 8)); }

struct UiWorld {
  explicit UiWorld(int lines = 25, bool colour = true) {
    settings.mainBottom = static_cast<uint8_t>(lines - 2);
    settings.soundOn = true;
    settings.alarmLevel = 2;
    settings.dxBufLines = 100;
    settings.monBufLines = 100;
    for (int k = 1; k <= kColourElementCount; ++k) {
      colours.slot[static_cast<std::size_t>(2 * k - 1)] = static_cast<uint8_t>(k % 16);
      colours.slot[static_cast<std::size_t>(2 * k)] = static_cast<uint8_t>(k % 8);
    }
    messages.text[1] = "SunMonTueWedThuFriSat";
    messages.text[2] = "yes";
    messages.text[3] = "no";
    messages.text[7] = "Quit";
    messages.text[8] = "Next";
    messages.text[17] = "Log";
    messages.text[28] = "Receive mode";
    messages.text[29] = "Connected mode";
    messages.text[30] = "Help";
    messages.text[62] = "Search results";
    messages.text[73] = "Clear the DX window";
    messages.text[74] = "Clear the monitor window";
    messages.text[109] = "Busy: capture or file send running";
    for (int n = 31; n <= 51; ++n) messages.text[static_cast<std::size_t>(n)] = "help text " + std::to_string(n);
    messages.text[25] = "Leave KORVAL";
    PrepareMessageTable(messages);
    fake.console.SetHasColours(colour);
    fake.console.Start(lines);
    display = std::make_unique<Display>(platform, settings, colours, messages, mode);
    display->DetectVideoSegment();
    display->RememberCursorShape();
  }

  Display& d() { return *display; }
  // Puts the program in the mode whose status line `state` is, with that screen open.
  void ShowState(ScreenState state) {
    const bool connected = state == ScreenState::Connected || state == ScreenState::ConnectedCapture;
    if (connected) {
      mode.EnterConnected();
    } else {
      mode.LeaveConnected();
    }
    mode.SetCapturing(state == ScreenState::ConnectedCapture);
    if (connected || state == ScreenState::Receive) {
      display->CloseScreen();
    } else {
      display->OpenScreen(state);
    }
  }
  Screen& screen() { return display->screen(); }
  const CellBuffer& cells() { return display->screen().Cells(); }
  std::string Row(int row, int first = 0, int last = kScreenColumns - 1) {
    return RowText(cells(), row, first, last);
  }
  void EnableMouse() {
    settings.mouseOn = true;
    fake.console.SetMouseEnabled(true);
    display->ShowMousePointer();
  }
  // Fills the screen with a pattern so that restores and shadows can be checked cell by cell.
  void FillPattern() {
    for (int r = 0; r < screen().Rows(); ++r) {
      for (int c = 0; c < kScreenColumns; ++c) {
        screen().PutCell(r, c, static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(0x10 + (r + c) % 0x60));
      }
    }
  }

  FakePlatform fake;
  Platform platform = fake.platform();
  Settings settings;
  ColourTable colours;
  MessageTable messages;
  ProgramMode mode;
  std::unique_ptr<Display> display;
};

// Installs `saver` at one second and runs the clock until it has started and counted a few ticks.
inline void StartSaver(UiWorld& w, ScreenSaver& saver) {
  saver.Install(1);
  w.d().AttachScreenSaver(&saver);
  while (!saver.Active() || saver.IdleTicks() == 0) {
    w.fake.clock.Advance(55);
    saver.ServeTicks();
  }
}

}  // namespace korval::testing
