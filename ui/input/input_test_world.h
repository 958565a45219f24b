/*
 * Wires an InputLine to the fakes. Members are built in the order declared: the link's factory
 * uses the clock in ui, and the line is handed the display, link, monitor and capture, so it comes
 * last. Opening the link in the constructor runs the factory, which sets the device pointer; until
 * then it is null.
 */
#pragma once
// A connected-mode world for the input-line tests: the ui world, a TNC link on a device that
// records every byte offered with its virtual time, and recording stand-ins for the monitor
// window and the capture file.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_tnc_device.h"
#include "tnc/tnc_link.h"
#include "ui/input/input_line.h"
#include "ui/ui_test_world.h"

namespace korval::testing {

using RecordingDevice = FakeTncDevice;

class RecordingMonitor : public MonitorEcho {
 public:
  void TransmitEcho(std::string_view text) override { transmitted.emplace_back(text); }
  void EchoMacro(std::string_view text) override { macros.emplace_back(text); }
  std::string PreviousLineText() const override { return previousLine; }

  std::vector<std::string> transmitted;
  std::vector<std::string> macros;
  std::string previousLine;
};

class RecordingCapture : public CaptureHook {
 public:
  bool CaptureRunning() const override { return running; }
  void CaptureText(std::string_view text) override {
    // Only successful writes are counted, and a line end is a write too, so a limit of 1 lets one
    // piece of text through and fails the CR LF after it.
    if (failAfterWrites >= 0 && writes >= failAfterWrites) {
      running = false;  // the write failed: the capture ends
      return;
    }
    ++writes;
    file += text;
  }
  void CaptureLineEnd() override { CaptureText("\r\n"); }

  bool running = false;
  int failAfterWrites = -1;  // -1: never fails
  int writes = 0;
  std::string file;
};

struct InputWorld {
  explicit InputWorld(int lines = 25) : ui(lines) {
    ui.mode.EnterConnected();
    ui.messages.text[110] = "Password challenge not readable";
    ui.messages.text[111] = "Password too short for the challenge";
    link.OpenLink(1, 9600, 8, 'K', 1, 'K');
    ui.d().RestoreInputCursor();
  }

  Display& d() { return ui.d(); }
  Settings& settings() { return ui.settings; }
  InputLineState& state() { return ui.d().EditedInputLine(); }
  FakeClock& clock() { return ui.fake.clock; }
  FakeConsole& console() { return ui.fake.console; }
  int InputRow() const { return ui.display->Lines() - 2; }  // counted from 0
  void Keys(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) line.EditInputLine(k);
  }
  void Type(std::string_view text) {
    // The cast keeps characters above 127 from becoming negative where char is signed.
    for (char c : text) line.EditInputLine(KeyForCharacter(static_cast<uint8_t>(c)));
  }
  int Beeps() const {
    int n = 0;
    // Only the 1000, 100 tone is the beep; notes of other sounds, such as the 1000, 60 that opens
    // the confirm sound, are not counted.
    for (const ToneRecord& t : ui.fake.speaker.Tones()) n += (t == ToneRecord{1000, 100}) ? 1 : 0;
    return n;
  }

  UiWorld ui;
  RecordingDevice* device = nullptr;
  TncLink link{[this](int) {
    auto made = std::make_unique<RecordingDevice>(ui.fake.clock);
    device = made.get();
    return made;
  }};
  RecordingMonitor monitor;
  RecordingCapture capture;
  InputLine line{ui.d(), link, monitor, capture};
};

}  // namespace korval::testing
