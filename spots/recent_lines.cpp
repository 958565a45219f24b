#include "spots/recent_lines.h"

#include <algorithm>
#include <cstdint>

#include "platform/word_scan.h"

namespace korval {

namespace {
using word_scan::Word;
}  // namespace

std::size_t RecentLines::HashOf(std::string_view text) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  constexpr int kTurn = 5;
  // Each word's product stands apart from the others': the chain from word to word is a rotation
  // and an addition, not a multiplication.
  const std::size_t size = text.size();
  uint64_t hash = size;
  std::size_t at = 0;
  for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
    hash = ((hash << kTurn) | (hash >> (64 - kTurn))) + Word(text.data() + at) * kMultiplier;
  }
  // The last bytes are read as the word that ends the text, over the end of the word before: a
  // copy of them into a cleared word would make the load wait for the copy's store.
  uint64_t tail = 0;
  if (at < size && size >= sizeof(uint64_t)) {
    tail = Word(text.data() + size - sizeof(uint64_t));
  } else {
    for (std::size_t i = at; i < size; ++i) tail |= static_cast<uint64_t>(static_cast<uint8_t>(text[i])) << (8 * i);
  }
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
  const uint32_t tag = TagOf(hash);
  // All the tags first, without a branch per slot (the compiler compares several at once); a line
  // not among the twenty nearly never meets an equal tag.
  uint32_t any = 0;
  for (const uint32_t slotTag : tags_) any |= slotTag == tag ? 1u : 0u;
  if (any == 0) return false;
  for (std::size_t slot = 0; slot < lines_.size(); ++slot) {
    if (tags_[slot] == tag && lines_[slot] == text) return true;
  }
  return false;
}

void RecentLines::Push(std::string_view text, std::size_t hash) {
  // A ring: the slot before the newest holds the oldest entry, which the new text replaces (in
  // the buffer it already has).
  newest_ = (newest_ + kCount - 1) % kCount;
  const auto slot = static_cast<std::size_t>(newest_);
  lines_[slot].assign(text);
  tags_[slot] = TagOf(hash);
}

}  // namespace korval
