#include "spots/recent_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korval {

std::size_t RecentLines::HashOf(std::string_view text) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  constexpr int kTurn = 5;
  // Each word's product stands apart from the others': the chain from word to word is a rotation
  // and an addition, not a multiplication.
  uint64_t hash = text.size();
  std::size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    hash = ((hash << kTurn) | (hash >> (64 - kTurn))) + word * kMultiplier;
  }
  uint64_t tail = 0;
  if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
  hash = (((hash << kTurn) | (hash >> (64 - kTurn))) + tail * kMultiplier);
  hash ^= hash >> 33;
  hash *= kMultiplier;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

const std::string& RecentLines::operator[](int k) const {
  static const std::string kNone;
  if (k < 1 || k > kCount) return kNone;
  return lines_[static_cast<std::size_t>((newest_ + k - 1) % kCount)];
}

bool RecentLines::Contains(std::string_view text, std::size_t hash) const {
  for (std::size_t slot = 0; slot < lines_.size(); ++slot) {
    if (hashes_[slot] == hash && lines_[slot] == text) return true;
  }
  return false;
}

void RecentLines::Push(std::string_view text, std::size_t hash) {
  // A ring: the slot before the newest holds the oldest entry, which the new text replaces (in
  // the buffer it already has).
  newest_ = (newest_ + kCount - 1) % kCount;
  const auto slot = static_cast<std::size_t>(newest_);
  lines_[slot].assign(text);
  hashes_[slot] = hash;
}

}  // namespace korval
