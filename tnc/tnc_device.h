#pragma once
// One TNC port as the link driver sees it: a serial TNC on COM1-COM4 or the built-in network
// TNC on port 5. Received bytes wait in the device's ReceiveRing until the main loop takes them.
#include <cstddef>
#include <cstdint>

#include "tnc/line_settings.h"
#include "tnc/tnc_station.h"

namespace korval {

class TncDevice {
 public:
  virtual ~TncDevice() = default;
  // Given once, before Present; a device that needs nothing of it ignores it.
  virtual void UseStation(const TncStation&) {}
  // Whether the port can be used at all (checked once before opening).
  virtual bool Present() = 0;
  // Opens with the given line settings; false when the device cannot be opened.
  virtual bool Open(const LineSettings& settings) = 0;
  // Puts back what Open changed. Safe when not open.
  virtual void Close() = 0;
  // Bytes in the ring. A device with its own buffer moves at most one byte into the ring first.
  virtual uint16_t BytesWaiting() = 0;
  // The oldest byte in the ring, or 0 when it is empty.
  virtual uint8_t ReadByte() = 0;
  // Up to `max` bytes, as that many BytesWaiting and ReadByte calls would take them (the ring's
  // fill levels and the flow control they drive pass through the same values), in one call;
  // returns how many. Stops early when BytesWaiting would say 0.
  virtual std::size_t ReadBytes(uint8_t* out, std::size_t max) {
    std::size_t n = 0;
    while (n < max && BytesWaiting() > 0) out[n++] = ReadByte();
    return n;
  }
  // Sends the byte if the TNC accepts it now; a refused byte is neither sent nor queued.
  virtual bool SendByte(uint8_t byte) = 0;
  // The device behind the port is gone or the node is not connected (thread-safe).
  virtual bool LinkDown() { return false; }
  // How many received bytes were dropped since the device was made because nothing could hold
  // them (thread-safe; it only grows).
  virtual uint64_t ReceivedBytesLost() { return 0; }
};

}  // namespace korval
