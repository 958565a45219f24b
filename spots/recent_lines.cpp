#include "spots/recent_lines.h"

#include <algorithm>

namespace korval {

const std::string& RecentLines::operator[](int k) const {
  static const std::string kNone;
  if (k < 1 || k > kCount) return kNone;
  return lines_[static_cast<std::size_t>((newest_ + k - 1) % kCount)];
}

bool RecentLines::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) { return line == text; });
}

void RecentLines::Push(std::string text) {
  // A ring: the slot before the newest holds the oldest entry, which the new text replaces.
  newest_ = (newest_ + kCount - 1) % kCount;
  lines_[static_cast<std::size_t>(newest_)] = std::move(text);
}

}  // namespace korval
