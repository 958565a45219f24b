#include "tnc/serial_tnc.h"

#include <array>
#include <chrono>

namespace korval {

namespace {
constexpr int kReadChunk = 512;
// A flood at the store's limit loses bytes all the time: one notice per this many bytes read.
constexpr std::size_t kLossNoticeSpacing = kReceiveRingSize;

std::string LossNotice(uint64_t lost, bool afterCr) {
  std::string text = afterCr ? "" : "\r";
  return text + "*** " + std::to_string(lost) + " received bytes lost: receive store full\r";
}
}  // namespace

SerialTnc::SerialTnc(std::unique_ptr<SerialLine> line, EventWait& events, SerialTncOptions options)
    : line_(std::move(line)), events_(events), options_(options) {}

SerialTnc::~SerialTnc() { Close(); }

bool SerialTnc::Present() { return line_->Present(); }

bool SerialTnc::Open(const LineSettings& settings) {
  if (running_) return true;
  {
    std::lock_guard lineLock(lineMutex_);
    if (!line_->Open(settings)) return false;
    hardwareFlow_ = settings.handshake == 'H';
    softwareFlow_ = settings.handshake == 'S';
  }
  {
    std::lock_guard ringLock(ringMutex_);
    ring_.Clear();
    store_.Clear();
    lostBytes_ = 0;
    lossNotice_.clear();
    lossNoticeAt_ = 0;
    takenSinceNotice_ = kLossNoticeSpacing;
    flowReleased_ = true;
    lastStoredCr_ = true;
    lastTakenCr_ = true;
  }
  canSend_ = true;
  lineLost_ = false;
  running_ = true;
  reader_ = std::thread([this] { ReaderLoop(); });
  if (softwareFlow_) WriteLine(kXon);
  return true;
}

void SerialTnc::Close() {
  if (!running_) return;
  {
    std::lock_guard stopLock(stopMutex_);
    running_ = false;
  }
  stopSignal_.notify_all();
  reader_.join();
  std::lock_guard lineLock(lineMutex_);
  line_->Close();
  hardwareFlow_ = softwareFlow_ = false;
}

uint16_t SerialTnc::BytesWaiting() {
  std::lock_guard ringLock(ringMutex_);
  return static_cast<uint16_t>(WaitingLocked());
}

uint8_t SerialTnc::TakeLocked() {
  if (lossNoticeAt_ == lossNotice_.size() && lostBytes_ > 0 && takenSinceNotice_ >= kLossNoticeSpacing) {
    // The lost bytes were the oldest ones: the notice stands where they would have been.
    lossNotice_ = LossNotice(lostBytes_, lastTakenCr_);
    lossNoticeAt_ = 0;
    lostBytes_ = 0;
    takenSinceNotice_ = 0;
  }
  uint8_t byte = 0;
  if (lossNoticeAt_ < lossNotice_.size()) {
    byte = static_cast<uint8_t>(lossNotice_[lossNoticeAt_++]);
  } else {
    if (ring_.Count() == 0) return 0;
    byte = ring_.Take();
    if (!store_.Empty()) ring_.Store(store_.Pop());
    ++takenSinceNotice_;
  }
  lastTakenCr_ = byte == kCr;
  return byte;
}

uint8_t SerialTnc::ReadByte() {
  std::lock_guard ringLock(ringMutex_);
  const uint8_t byte = TakeLocked();
  ReleaseFlowIfEmptyLocked();
  return byte;
}

std::size_t SerialTnc::ReadBytes(uint8_t* out, std::size_t max) {
  std::lock_guard ringLock(ringMutex_);
  std::size_t n = 0;
  while (n < max && WaitingLocked() > 0) {
    out[n++] = TakeLocked();
    ReleaseFlowIfEmptyLocked();
  }
  return n;
}

void SerialTnc::ReleaseFlowIfEmptyLocked() {
  if (!flowReleased_ && ring_.Count() == 0) {
    // Only an empty ring lets the TNC go on; sent while the ring is locked, so that the
    // reader cannot slip an XOFF in behind this XON.
    if (softwareFlow_) WriteLine(kXon);
    if (hardwareFlow_) {
      std::lock_guard lineLock(lineMutex_);
      line_->SetRts(true);
    }
    flowReleased_ = true;
  }
}

bool SerialTnc::SendByte(uint8_t byte) {
  if (!running_) return false;
  if (hardwareFlow_) {
    std::lock_guard lineLock(lineMutex_);
    if (lineLost_) return false;  // no modem lines on a device that is gone
    const ModemLines lines = line_->GetModemLines();
    if (!lines.cts || !lines.dsr) return false;
  } else if (softwareFlow_ && !canSend_) {
    return false;
  }
  // A byte written to a device that has gone is lost on the way, as on a UART without cable.
  if (lineLost_) return true;
  return WriteLine(byte);
}

bool SerialTnc::WriteLine(uint8_t byte) {
  std::lock_guard lineLock(lineMutex_);
  if (lineLost_) return false;
  return line_->Write(byte);
}

void SerialTnc::StoreLocked(uint8_t byte) {
  lastStoredCr_ = byte == kCr;
  if (store_.Empty() && !ring_.Full()) {
    ring_.Store(byte);
    return;
  }
  store_.Push(byte);
  if (store_.Size() <= options_.storeMax) return;
  // Ring and store are full: the oldest unread byte goes, as in a ring without a store.
  ring_.Take();
  ring_.Store(store_.Pop());
  ++lostBytes_;
  ++lostTotal_;
}

void SerialTnc::HandleReceived(uint8_t byte) {
  if (softwareFlow_ && (byte == kXoff || byte == kXon)) {
    canSend_ = byte == kXon;
    return;
  }
  StoreLocked(byte);
  if ((hardwareFlow_ || softwareFlow_) && ring_.Count() >= kReceiveHighWater) {
    if (hardwareFlow_) {
      std::lock_guard lineLock(lineMutex_);
      line_->SetRts(false);
    }
    if (softwareFlow_) WriteLine(kXoff);
    flowReleased_ = false;
  }
}

void SerialTnc::StoreStatusLine(const std::string& text) {
  {
    std::lock_guard ringLock(ringMutex_);
    if (!lastStoredCr_) StoreLocked(kCr);
    for (char c : text) StoreLocked(static_cast<uint8_t>(c));
    StoreLocked(kCr);
  }
  events_.Wake();
}

bool SerialTnc::WaitBeforeRetry() {
  std::unique_lock stopLock(stopMutex_);
  stopSignal_.wait_for(stopLock, std::chrono::milliseconds(options_.retryMs), [this] { return !running_; });
  return running_;
}

void SerialTnc::ReaderLoop() {
  std::array<uint8_t, kReadChunk> buffer{};
  while (running_) {
    const int got = line_->Read(buffer.data(), kReadChunk, options_.readPollMs);
    if (got > 0) {
      {
        std::lock_guard ringLock(ringMutex_);
        for (int i = 0; i < got; ++i) HandleReceived(buffer[static_cast<std::size_t>(i)]);
      }
      events_.Wake();
      continue;
    }
    if (got == 0) continue;
    // The device went away (a USB adapter pulled): say so in the stream, as a failed link
    // would, and keep trying to get it back.
    lineLost_ = true;
    StoreStatusLine("*** DISCONNECTED " + line_->Name());
    while (WaitBeforeRetry()) {
      bool back = false;
      {
        std::lock_guard lineLock(lineMutex_);
        back = line_->Reopen();
        if (back) {
          lineLost_ = false;
          canSend_ = true;
        }
      }
      if (back) {
        {
          // A fresh open raised RTS and forgot our XOFF: tell the TNC again where the ring stands.
          std::lock_guard ringLock(ringMutex_);
          if (hardwareFlow_ && !flowReleased_) {
            std::lock_guard lineLock(lineMutex_);
            line_->SetRts(false);
          }
          if (softwareFlow_) WriteLine(flowReleased_ ? kXon : kXoff);
        }
        StoreStatusLine("*** CONNECTED to " + line_->Name());
        break;
      }
    }
  }
}

}  // namespace korval
