#pragma once
// A raw serial line (a UART behind the operating system): bytes, modem-control lines and the
// line settings. The flow rules are not the line's business; SerialTnc applies them.
#include <cstdint>
#include <string>

#include "tnc/line_settings.h"

namespace korval {

struct ModemLines {
  bool cts = false;
  bool dsr = false;
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // The device exists and is a terminal.
  virtual bool Present() = 0;
  // Opens, remembers the previous settings, sets speed/bits/parity/stop bits, raises DTR and
  // RTS; kernel flow control off.
  virtual bool Open(const LineSettings& settings) = 0;
  // Puts the remembered settings back and closes. Safe when not open.
  virtual void Close() = 0;
  // After the device was lost: opens it again with the settings of the last Open.
  virtual bool Reopen() = 0;
  // Waits up to timeoutMs for received bytes. Returns the count stored (0: none yet), or -1 when
  // the device failed (unplugged, hung up); the line is then unusable until Reopen.
  virtual int Read(uint8_t* buffer, int capacity, int timeoutMs) = 0;
  // Writes one byte and waits until it has left the transmitter. False when the device failed.
  virtual bool Write(uint8_t byte) = 0;
  virtual void SetRts(bool on) = 0;
  virtual ModemLines GetModemLines() = 0;
  // The device name used in status lines.
  virtual std::string Name() const = 0;
};

}  // namespace korval
