#pragma once
// The 4096 received bytes waiting for the main loop. A full ring keeps the newest bytes: storing
// one more drops the oldest unread byte. Not synchronised; the device that fills it guards it.
#include <algorithm>
#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>

namespace korval {

constexpr std::size_t kReceiveRingSize = 4096;
// From this many unread bytes on, a flow-controlled link tells the TNC to stop.
constexpr std::size_t kReceiveHighWater = 3840;

class ReceiveRing {
 public:
  void Store(uint8_t byte) {
    bytes_[writeIndex_] = byte;
    writeIndex_ = (writeIndex_ + 1) % kReceiveRingSize;
    if (count_ == kReceiveRingSize) {
      readIndex_ = (readIndex_ + 1) % kReceiveRingSize;  // the oldest unread byte is lost
    } else {
      ++count_;
    }
  }

  // The oldest byte, or 0 when the ring is empty.
  uint8_t Take() {
    if (count_ == 0) return 0;
    const uint8_t byte = bytes_[readIndex_];
    readIndex_ = (readIndex_ + 1) % kReceiveRingSize;
    --count_;
    return byte;
  }

  // Up to max of the oldest bytes, in order; returns how many.
  std::size_t Take(uint8_t* out, std::size_t max) {
    const std::size_t n = std::min(max, count_);
    const std::size_t first = std::min(n, kReceiveRingSize - readIndex_);
    std::memcpy(out, bytes_.data() + readIndex_, first);
    std::memcpy(out + first, bytes_.data(), n - first);
    readIndex_ = (readIndex_ + n) % kReceiveRingSize;
    count_ -= n;
    return n;
  }

  // Stores as many of the bytes as the ring has room for, dropping none of those it holds.
  void StoreInRoom(const uint8_t* data, std::size_t size) {
    const std::size_t n = std::min(size, kReceiveRingSize - count_);
    const std::size_t first = std::min(n, kReceiveRingSize - writeIndex_);
    std::memcpy(bytes_.data() + writeIndex_, data, first);
    std::memcpy(bytes_.data(), data + first, n - first);
    writeIndex_ = (writeIndex_ + n) % kReceiveRingSize;
    count_ += n;
  }

  std::size_t Count() const { return count_; }
  bool Full() const { return count_ == kReceiveRingSize; }
  void Clear() { readIndex_ = writeIndex_ = count_ = 0; }

 private:
  std::array<uint8_t, kReceiveRingSize> bytes_{};
  std::size_t readIndex_ = 0;
  std::size_t writeIndex_ = 0;
  std::size_t count_ = 0;
};

}  // namespace korval
