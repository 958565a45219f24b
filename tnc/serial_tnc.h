#pragma once
// A TNC on a serial port (COM1-COM4). A reader thread plays the UART's receive interrupt: it
// stores every received byte in the ReceiveRing and applies the handshake rules of the link.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "tnc/byte_store.h"
#include "tnc/receive_ring.h"
#include "tnc/serial_line.h"
#include "tnc/tnc_device.h"

namespace korval {

// What the reader keeps behind a full ring while the main loop is held elsewhere; past it the
// oldest unread bytes are lost, as from a ring without a store.
constexpr std::size_t kReceiveStoreMax = 64u * 1024 * 1024;

struct SerialTncOptions {
  int retryMs = 2000;     // pause between attempts to open a lost device again
  int readPollMs = 50;    // longest wait of one read, so that Close is prompt
  std::size_t storeMax = kReceiveStoreMax;
};

class SerialTnc : public TncDevice {
 public:
  SerialTnc(std::unique_ptr<SerialLine> line, EventWait& events, SerialTncOptions options = {});
  ~SerialTnc() override;
  SerialTnc(const SerialTnc&) = delete;
  SerialTnc& operator=(const SerialTnc&) = delete;

  bool Present() override;
  bool Open(const LineSettings& settings) override;
  void Close() override;
  uint16_t BytesWaiting() override;
  uint8_t ReadByte() override;
  std::size_t ReadBytes(uint8_t* out, std::size_t max) override;
  bool SendByte(uint8_t byte) override;
  bool LinkDown() override { return lineLost_; }
  uint64_t ReceivedBytesLost() override { return lostTotal_; }

 private:
  void ReaderLoop();
  // The receive handler for one byte; called with ringMutex_ held.
  void HandleReceived(uint8_t byte);
  // A status line of our own in the received stream, on a line of its own.
  void StoreStatusLine(const std::string& text);
  void StoreLocked(uint8_t byte);
  // The next byte for the main loop: a pending loss notice first, then the ring, refilled from
  // the store. Called with ringMutex_ held.
  uint8_t TakeLocked();
  // After each byte taken: only an empty ring lets the TNC go on. Called with ringMutex_ held.
  void ReleaseFlowIfEmptyLocked();
  std::size_t WaitingLocked() const { return ring_.Count() + (lossNotice_.size() - lossNoticeAt_); }
  // Writes under lineMutex_; false when the device failed.
  bool WriteLine(uint8_t byte);
  bool WaitBeforeRetry();

  std::unique_ptr<SerialLine> line_;
  EventWait& events_;
  SerialTncOptions options_;

  std::mutex ringMutex_;  // taken before lineMutex_ when both are needed
  ReceiveRing ring_;
  ByteStore store_;            // what came while the ring was full, in order
  uint64_t lostBytes_ = 0;     // dropped because the store was full, not yet reported
  std::atomic<uint64_t> lostTotal_{0};  // every byte dropped so far, for the status line's mark
  std::string lossNotice_;     // "*** ... bytes lost" line being handed out
  std::size_t lossNoticeAt_ = 0;
  std::size_t takenSinceNotice_ = 0;
  bool lastTakenCr_ = true;
  bool flowReleased_ = true;
  bool lastStoredCr_ = true;
  std::atomic<bool> canSend_{true};  // software flow: follows received XOFF/XON

  std::mutex lineMutex_;  // every line call except Read (the reader thread owns that)
  bool hardwareFlow_ = false;
  bool softwareFlow_ = false;
  std::atomic<bool> lineLost_{false};

  std::atomic<bool> running_{false};
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  std::thread reader_;
};

}  // namespace korval
