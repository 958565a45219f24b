#pragma once
// File send of connected mode (Alt-S): a text file goes to the TNC one line per main-loop pass,
// through the line sender (CHRDELAY, ECHO, the TX colour), with received bytes taken between two
// lines, until the file ends or Alt-S is pressed again.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "tnc/tnc_sender.h"
#include "ui/display.h"
#include "ui/monitor_window.h"

namespace korval {

constexpr std::size_t kSendLineMax = 255;

// Cuts the bytes of a file to send into lines: a line ends at LF, a CR before the LF belongs to
// the line end, a longer line goes out in pieces of 255, and NUL bytes are dropped (they would
// end the line in the monitor buffer and mean nothing to the node).
class SendLineSplitter {
 public:
  void Append(std::string_view bytes);
  // The file has ended: what is left is its last line.
  void Finish() { finished_ = true; }
  enum class Result { Line, NeedMore, End };
  Result NextLine(std::string& line);

 private:
  std::string buffer_;
  std::size_t at_ = 0;
  bool finished_ = false;
};

class FileSend {
 public:
  // The send is part of the program mode: the mode switch and the other file actions look at it.
  FileSend(Display& display, MonitorWindow& monitor, TncSender& sender, std::filesystem::path stationDir,
           ProgramMode& mode);

  // Alt-S: stops a running send, otherwise the dialog and the start of a send. Refused with
  // BusyNotice while a capture runs.
  void SendTextFile(bool captureRunning);
  // One line, or the end of the send at the end of the file.
  void SendStep();
  // At exit: the file is closed.
  void CloseAtExit();

 private:
  void Stop();
  bool Open(const std::filesystem::path& path);

  Display& display_;
  MonitorWindow& monitor_;
  TncSender& sender_;
  std::filesystem::path stationDir_;
  ProgramMode& mode_;
  std::ifstream file_;
  SendLineSplitter splitter_;
};

}  // namespace korval
