#pragma once
// The running capture file as the input line sees it: sent lines are written into it. The capture
// code implements it and ends the capture itself when a write fails.
#include <string_view>

namespace korval {

class CaptureHook {
 public:
  virtual ~CaptureHook() = default;
  virtual bool CaptureRunning() const = 0;
  // A failed write ends the capture; CaptureRunning() is false from then on.
  virtual void CaptureText(std::string_view text) = 0;
  virtual void CaptureLineEnd() = 0;
};

}  // namespace korval
