#pragma once
// The printer of this machine, named by KORVAL_LPT1: a file or device path that lines are appended
// to, or "|command" whose standard input they are piped to (run by /bin/sh -c, for example "|lp").
// Unset or empty, the printer is never ready, as an LPT1 with nothing attached.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace korval {

inline constexpr const char* kPrinterVariable = "KORVAL_LPT1";

// How long the printer may keep the program waiting.
struct PrinterTimings {
  // A command or device that takes nothing for this long is a printer error, not a frozen program.
  int writeTimeoutMs = 10000;
  // At the end of a job a command gets this long to finish before it is left to end on its own.
  int closeWaitMs = 5000;
};

class PosixPrinter : public Printer {
 public:
  explicit PosixPrinter(std::optional<std::string> target, PrinterTimings timings = {});
  ~PosixPrinter() override;
  PosixPrinter(const PosixPrinter&) = delete;
  PosixPrinter& operator=(const PosixPrinter&) = delete;

  // The value of KORVAL_LPT1, if set.
  static std::optional<std::string> TargetFromEnvironment();

  bool Ready() override;
  bool Print(std::string_view bytes) override;
  bool PrintLine(std::string_view text) override;
  void Close() override;

  bool IsOpen() const { return fd_ >= 0; }
  // Files and commands take Linux text lines (LF); a character device is a raw printer and gets the
  // PC's line feed and carriage return, so that the next line starts at the left margin.
  std::string_view LineEnd() const;

 private:
  bool OpenFile();
  bool StartCommand();
  bool WriteAll(std::string_view bytes);
  // Waits up to closeWaitMs for a command; one still running is reaped later.
  void FinishChild(int pid);
  void ReapStragglers();

  std::string path_;     // file or device, when the target is not a command
  std::string command_;  // the text after "|"
  PrinterTimings timings_;
  int fd_ = -1;
  int child_ = -1;
  bool rawDevice_ = false;
  std::vector<int> stragglers_;
};

}  // namespace korval
