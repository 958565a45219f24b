#pragma once
// A serial device through termios: raw 8-bit line, kernel flow control off, RTS and the modem
// status through the modem-control ioctls. The previous settings are put back on Close.
#include <memory>
#include <string>

#include "tnc/serial_line.h"

namespace korval {

class TermiosSerialLine : public SerialLine {
 public:
  explicit TermiosSerialLine(std::string devicePath);
  ~TermiosSerialLine() override;
  TermiosSerialLine(const TermiosSerialLine&) = delete;
  TermiosSerialLine& operator=(const TermiosSerialLine&) = delete;

  bool Present() override;
  bool Open(const LineSettings& settings) override;
  void Close() override;
  bool Reopen() override;
  int Read(uint8_t* buffer, int capacity, int timeoutMs) override;
  bool Write(uint8_t byte) override;
  void SetRts(bool on) override;
  ModemLines GetModemLines() override;
  std::string Name() const override { return path_; }

 private:
  struct Saved;
  bool Configure();
  void DropDescriptor();

  std::string path_;
  int fd_ = -1;
  LineSettings settings_;
  std::unique_ptr<Saved> saved_;  // the settings found at the first Open, put back on Close
};

}  // namespace korval
