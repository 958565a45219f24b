#pragma once
// Free memory figures behind the out-of-memory rules. KORVAL_MEMORY=BYTES pretends that much is
// free at start, so that every out-of-memory path can be run; reservations reduce it.
#include <cstdint>

namespace korval {

class Memory {
 public:
  virtual ~Memory() = default;
  virtual uint64_t FreeBytes() = 0;
  virtual uint64_t LargestFreeBlock() = 0;
  // The program took (or gave back) this many bytes for its own buffers.
  virtual void NoteReserved(uint64_t bytes) = 0;
  virtual void NoteReleased(uint64_t bytes) = 0;
};

}  // namespace korval
