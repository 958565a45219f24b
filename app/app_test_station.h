#pragma once
// A whole program started on the fake platform for the tests of this folder: a station directory
// with the shipped data files, a fake TNC on port 5 and a printer that records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/key_bindings.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_tnc_device.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_helpers.h"
#include "tests/support/fake_printer.h"

namespace korval {

namespace fs = std::filesystem;

// A station directory with the shipped language file and a small KORVAL.CFG.
class Station {
 public:
  Station() {
    const char* source = std::getenv("KORVAL_SOURCE_DIR");
    for (const char* name : {"MESSAGES.ENG", "COUNTRY.DAT", "DXCC.RAW"}) {
      fs::copy_file(fs::path(source ? source : ".") / "data" / name, dir_ / name);
    }
    WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nMOUSE=1\n");
  }
  void WriteConfig(const std::string& text) { dir_.Write("KORVAL.CFG", text); }
  const fs::path& dir() const { return dir_.path(); }

 private:
  ScratchDirectory dir_;
};

struct StationRun {
  FakePlatform fake;
  Platform platform = fake.platform();
  Station station;
  testing::FakePrinter printer;
  FakeTncDevice* tnc = nullptr;  // owned by the program's link
  std::unique_ptr<Program> program;
  RigOpener openRig;  // none: no rig

  // Starts the program; returns what it wrote on standard output.
  std::string Start(bool* started = nullptr) {
    Devices devices{[this](int port) -> std::unique_ptr<TncDevice> {
                      if (port != 5) return nullptr;
                      auto device = std::make_unique<FakeTncDevice>(fake.clock);
                      tnc = device.get();
                      return device;
                    },
                    printer, nullptr, nullptr, openRig};
    program = std::make_unique<Program>(platform, station.dir(), std::move(devices));
    ::testing::internal::CaptureStdout();
    const bool ok = StartProgram(*program);
    if (started) *started = ok;
    return ::testing::internal::GetCapturedStdout();
  }
  // Starts the program and says whether it reached the main loop.
  bool Started() {
    bool ok = false;
    Start(&ok);
    return ok;
  }
};

// Runs `action` (which pushes keys or clicks and runs a pass) and returns the screen as it stood
// when the first dialog began to wait; that dialog is then answered with Esc. Empty when nothing
// waited.
inline std::string ScreenDuringFirstWait(StationRun& run, const std::function<void()>& action) {
  Display& display = *run.program->display;
  std::string seen;
  display.SetTickService([&] {
    if (!seen.empty()) return;
    seen = ScreenText(display.screen().Cells());
    run.fake.console.PushKey(kKeyEsc);
  });
  action();
  display.SetTickService(nullptr);
  return seen;
}

}  // namespace korval
