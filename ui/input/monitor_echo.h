#pragma once
// What the input line needs from the monitor window: the echo of what the user sends and the line
// a password challenge is read from. The monitor window implements it; tests record it.
#include <string>
#include <string_view>

namespace korval {

class MonitorEcho {
 public:
  virtual ~MonitorEcho() = default;
  // A typed line: stored as TX line(s) in the monitor buffer (a new TX line at column 80, a final
  // new line), shown unless the monitor is held in scroll-back, then the cursor back to the input
  // line.
  virtual void TransmitEcho(std::string_view text) = 0;
  // A macro, trailing CR included: shown unless in scroll-back, stored without its trailing CR,
  // then a new line in the MON attribute.
  virtual void EchoMacro(std::string_view text) = 0;
  // The 79 characters of the monitor line before the one being filled; character 0 marks the
  // empty rest of the line.
  virtual std::string PreviousLineText() const = 0;
};

}  // namespace korval
