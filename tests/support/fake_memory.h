#pragma once
// Memory figures for tests: a settable amount of free memory that reservations reduce.
#include <cstdint>

#include "platform/memory.h"

namespace korval {

class FakeMemory : public Memory {
 public:
  static constexpr uint64_t kDefaultFreeBytes = 64ull * 1024 * 1024;

  explicit FakeMemory(uint64_t freeBytes = kDefaultFreeBytes) : free_(freeBytes) {}
  uint64_t FreeBytes() override { return free_ > reserved_ ? free_ - reserved_ : 0; }
  uint64_t LargestFreeBlock() override { return FreeBytes(); }
  void NoteReserved(uint64_t bytes) override { reserved_ += bytes; }
  void NoteReleased(uint64_t bytes) override { reserved_ = bytes < reserved_ ? reserved_ - bytes : 0; }

  // Free memory before the program's own reservations.
  void SetFreeBytes(uint64_t bytes) { free_ = bytes; }
  uint64_t ReservedBytes() const { return reserved_; }

 private:
  uint64_t free_;
  uint64_t reserved_ = 0;
};

}  // namespace korval
