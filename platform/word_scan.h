#pragma once
// Eight bytes at a time: the tests that let a scan of received text skip the long stretches that
// hold none of the few bytes it looks for.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korval::word_scan {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

inline uint64_t Word(const void* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Non-zero when a byte of the word is below `limit` (at most 128): exact for the whole word.
constexpr uint64_t AnyBelow(uint64_t word, uint8_t limit) { return (word - kOnes * limit) & ~word & kHighs; }
constexpr uint64_t AnyZero(uint64_t word) { return (word - kOnes) & ~word & kHighs; }
// Non-zero when a byte of the word is 80h or above.
constexpr uint64_t AnyHigh(uint64_t word) { return word & kHighs; }

// The length of the run of bytes of `limit` or above that `at` begins with.
inline std::size_t RunAtOrAbove(const uint8_t* at, std::size_t size, uint8_t limit) {
  std::size_t n = 0;
  for (; n + sizeof(uint64_t) <= size; n += sizeof(uint64_t)) {
    if (AnyBelow(Word(at + n), limit) != 0) break;
  }
  while (n < size && at[n] >= limit) ++n;
  return n;
}

}  // namespace korval::word_scan
