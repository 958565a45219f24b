#pragma once
// Scans of received text eight bytes at a time, for the few bytes that end or spoil a line:
// a spot line holds none of them for most of its length.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/word_scan.h"

namespace korval {

// Whether the text holds a control character (a byte below the blank).
inline bool HasControl(std::string_view text) {
  return word_scan::RunAtOrAbove(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ' ') != text.size();
}

// Where the first carriage return or line feed stands; text.size() when there is none.
inline std::size_t FindLineEnd(std::string_view text) {
  using namespace word_scan;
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
