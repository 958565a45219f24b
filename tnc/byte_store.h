#pragma once
// An in-order store of received bytes that waits behind the ReceiveRing while the main loop is
// held in a question, a notice or a tone. Grows in blocks, so that keeping megabytes costs no
// copying; not synchronised, the device that fills it guards it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace korval {

class ByteStore {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  void Push(uint8_t byte) {
    if (blocks_.empty() || blocks_.back().size() == kBlockSize) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlockSize);
    }
    blocks_.back().push_back(byte);
    ++size_;
  }

  void Push(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      if (blocks_.empty() || blocks_.back().size() == kBlockSize) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlockSize);
      }
      std::vector<uint8_t>& block = blocks_.back();
      const std::size_t n = std::min(bytes.size(), kBlockSize - block.size());
      block.insert(block.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      size_ += n;
      bytes = bytes.subspan(n);
    }
  }

  // The oldest byte; the store must not be empty.
  uint8_t Pop() {
    const uint8_t byte = blocks_.front()[head_];
    Consume(1);
    return byte;
  }

  // The oldest bytes that lie together (the rest of the first block).
  std::span<const uint8_t> Front() const {
    if (blocks_.empty()) return {};
    return std::span<const uint8_t>(blocks_.front()).subspan(head_);
  }

  // Drops the n oldest bytes (n <= Front().size()).
  void Consume(std::size_t n) {
    if (n == 0) return;
    head_ += n;
    size_ -= n;
    if (head_ == blocks_.front().size()) {
      blocks_.pop_front();
      head_ = 0;
    }
  }

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() {
    blocks_.clear();
    head_ = size_ = 0;
  }

 private:
  std::deque<std::vector<uint8_t>> blocks_;
  std::size_t head_ = 0;  // read position in the first block
  std::size_t size_ = 0;
};

}  // namespace korval
