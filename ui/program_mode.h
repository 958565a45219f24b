#pragma once
// The mode the program is in: receive, connected, or connected with a capture or a file send
// running. One instance, kept by the composition root; the display, the status line and the
// file actions read it, and only the mode switch and the file actions change it.
#include <cstdint>

namespace korval {

// Which screen the status line describes.
enum class ScreenState : uint8_t {
  Receive = 0,
  Connected = 1,
  LogBrowser = 2,
  ShowList = 3,
  DxccScreens = 4,
  ConnectedCapture = 5,  // connected mode with a capture running
};

class ProgramMode {
 public:
  bool Connected() const { return connected_; }
  bool Capturing() const { return capturing_; }
  bool Sending() const { return sending_; }
  // A capture or a file send runs: the mode cannot be left, the other file actions wait.
  bool FileActionRunning() const { return capturing_ || sending_; }

  void EnterConnected() { connected_ = true; }
  void LeaveConnected() { connected_ = false; }
  void SetCapturing(bool running) { capturing_ = running; }
  void SetSending(bool running) { sending_ = running; }

  // The status line of the main screen of the mode.
  ScreenState MainScreen() const {
    if (!connected_) return ScreenState::Receive;
    return capturing_ ? ScreenState::ConnectedCapture : ScreenState::Connected;
  }

 private:
  bool connected_ = false;
  bool capturing_ = false;
  bool sending_ = false;
};

}  // namespace korval
