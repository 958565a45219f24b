#pragma once
// Capture of connected mode (Alt-R): everything the monitor window shows and every line the user
// sends also goes into a text file, with LF line ends, until Alt-R again or a write error.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "ui/display.h"
#include "ui/input/capture_hook.h"
#include "ui/monitor_window.h"

namespace korval {

class Capture : public CaptureHook {
 public:
  // The capture is part of the program mode: the mode switch and the other file actions look at it.
  Capture(Display& display, MonitorWindow& monitor, std::filesystem::path stationDir, ProgramMode& mode);
  ~Capture() override;
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // The file dialog, the overwrite question, the result notice; on success the capture runs and
  // the status line names the file. Refused with BusyNotice while a file is being sent.
  void StartCapture(bool fileSendRunning);
  // Closes the file, shows the end notice and puts the status line back.
  void EndCapture();
  // One byte as the monitor window shows it; a write error ends the capture.
  void CaptureByte(uint8_t byte);
  // Hands what the file's buffer holds to the system (after each burst), so the file is complete
  // while the capture runs; a write error ends the capture.
  void Flush();
  // At exit: the file is closed without a notice.
  void CloseAtExit();

  bool CaptureRunning() const override { return mode_.Capturing(); }
  void CaptureText(std::string_view text) override;
  void CaptureLineEnd() override;

 private:
  void WriteFailed() { EndCapture(); }

  Display& display_;
  MonitorWindow& monitor_;
  std::filesystem::path stationDir_;
  ProgramMode& mode_;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
};

}  // namespace korval
