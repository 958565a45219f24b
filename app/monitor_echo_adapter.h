#pragma once
// The monitor window as the input line sees it: the echo of sent lines and macros, and the line a
// password challenge is read from.
#include "ui/display.h"
#include "ui/input/capture_hook.h"
#include "ui/input/monitor_echo.h"
#include "ui/monitor_window.h"

namespace korval {

class MonitorEchoAdapter : public MonitorEcho {
 public:
  MonitorEchoAdapter(Display& display, MonitorWindow& monitor) : display_(display), monitor_(monitor) {}
  void TransmitEcho(std::string_view text) override { monitor_.TransmitEcho(text); }
  void EchoMacro(std::string_view text) override;
  std::string PreviousLineText() const override;

 private:
  Display& display_;
  MonitorWindow& monitor_;
};

}  // namespace korval
