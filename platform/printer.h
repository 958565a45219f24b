#pragma once
// The printer on LPT1 as the program sees it: a status test and bytes going out. The real one
// appends to a file or device, or pipes to a command; tests use one that records the lines.
#include <string_view>

namespace korval {

class Printer {
 public:
  virtual ~Printer() = default;
  // The status test: true when the printer can take text now. A closed printer is opened here
  // (file opened, command started), so a print job begins with the first test that succeeds.
  virtual bool Ready() = 0;
  // Bytes as they are (a form feed, a single character). False on a printer error; the printer is
  // then closed and the next Ready() tries to open it again.
  virtual bool Print(std::string_view bytes) = 0;
  // A line of text followed by the line end this printer wants. False as for Print.
  virtual bool PrintLine(std::string_view text) = 0;
  // Ends the print job: everything written is handed on (a command sees the end of its input and
  // is waited for). Harmless on a printer that is not open.
  virtual void Close() = 0;
};

}  // namespace korval
