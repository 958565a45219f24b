#pragma once
// Free memory on Linux: MemAvailable of /proc/meminfo. KORVAL_MEMORY=BYTES pretends that much is
// free at start instead, and the program's own reservations then come off that figure, so each
// out-of-memory path can be run on purpose.
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/memory.h"

namespace korval {

// The MemAvailable figure of a /proc/meminfo text, in bytes.
std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo);
// A KORVAL_MEMORY value: decimal digits only; anything else is no value.
std::optional<uint64_t> ParseMemorySetting(const char* value);

class PosixMemory : public Memory {
 public:
  // pretendSetting: the KORVAL_MEMORY value (null when unset).
  explicit PosixMemory(const char* pretendSetting, std::filesystem::path meminfo = "/proc/meminfo");

  uint64_t FreeBytes() override;
  uint64_t LargestFreeBlock() override { return FreeBytes(); }
  void NoteReserved(uint64_t bytes) override;
  void NoteReleased(uint64_t bytes) override;

 private:
  uint64_t ReadAvailable() const;

  std::optional<uint64_t> pretend_;
  std::filesystem::path meminfo_;
  // The last reading, counted down by our own reservations: start-up asks once per buffer line,
  // and reading /proc for each of 2500 lines would be most of the start-up time.
  std::optional<uint64_t> reading_;
  std::chrono::steady_clock::time_point readAt_;
};

}  // namespace korval
