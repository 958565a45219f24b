#pragma once
// Scans of received text eight bytes at a time, for the few bytes that end or spoil a line:
// a spot line holds none of them for most of its length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korval {

namespace byte_scan_detail {
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
inline uint64_t Word(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
// Non-zero when a byte of the word is below `limit` (at most 128): exact for the whole word.
constexpr uint64_t AnyBelow(uint64_t word, uint8_t limit) { return (word - kOnes * limit) & ~word & kHighs; }
constexpr uint64_t AnyZero(uint64_t word) { return (word - kOnes) & ~word & kHighs; }
}  // namespace byte_scan_detail

// Whether the text holds a control character (a byte below the blank).
inline bool HasControl(std::string_view text) {
  using namespace byte_scan_detail;
  std::size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    if (AnyBelow(Word(text.data() + at), ' ') != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) < ' ') return true;
  }
  return false;
}

// Where the first carriage return or line feed stands; text.size() when there is none.
inline std::size_t FindLineEnd(std::string_view text) {
  using namespace byte_scan_detail;
  constexpr uint64_t kCrs = kOnes * '\r', kLfs = kOnes * '\n';
  std::size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    const uint64_t word = Word(text.data() + at);
    if ((AnyZero(word ^ kCrs) | AnyZero(word ^ kLfs)) != 0) break;
  }
  for (; at < text.size(); ++at) {
    if (text[at] == '\r' || text[at] == '\n') return at;
  }
  return text.size();
}

}  // namespace korval
