#pragma once
// A bounded single-producer single-consumer byte queue: the network thread pushes what it
// received, the main loop pops one byte at a time without taking a lock.
//
// The bytes themselves pass by release/acquire: the producer's store of tail_ publishes them,
// the consumer's store of head_ hands their slots back. The consumer stores head_ seq_cst
// instead of release because that store is also half of a wake-up handshake with a producer that
// found the queue full (NetworkTnc's ioWantsRoom_, told at NetworkTnc::Io::FlushHeld).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korval {

class ByteQueue {
 public:
  // capacity must be a power of two.
  explicit ByteQueue(std::size_t capacity) : bytes_(capacity), mask_(capacity - 1) {}

  // Producer: stores as many of the bytes as fit; returns how many.
  std::size_t Push(const uint8_t* data, std::size_t size) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t room = bytes_.size() - (tail - head);
    const std::size_t n = size < room ? size : room;
    const std::size_t at = tail & mask_;
    const std::size_t first = std::min(n, bytes_.size() - at);
    std::memcpy(bytes_.data() + at, data, first);
    std::memcpy(bytes_.data(), data + first, n - first);
    tail_.store(tail + n, std::memory_order_release);
    return n;
  }

  // Consumer.
  bool Pop(uint8_t& byte) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    byte = bytes_[head & mask_];
    head_.store(head + 1, std::memory_order_seq_cst);  // the room handshake: see the top
    return true;
  }

  // Consumer: up to max of the oldest bytes; returns how many.
  std::size_t Pop(uint8_t* out, std::size_t max) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t waiting = tail_.load(std::memory_order_acquire) - head;
    const std::size_t n = waiting < max ? waiting : max;
    const std::size_t at = head & mask_;
    const std::size_t first = std::min(n, bytes_.size() - at);
    std::memcpy(out, bytes_.data() + at, first);
    std::memcpy(out + first, bytes_.data(), n - first);
    head_.store(head + n, std::memory_order_seq_cst);  // the room handshake: see the top
    return n;
  }

  std::size_t Size() const {
    return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
  }
  std::size_t Free() const { return bytes_.size() - Size(); }
  // Only while neither side runs.
  void Clear() { head_ = tail_ = 0; }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t mask_;
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

}  // namespace korval
