#include "ui/window_lines.h"

#include <algorithm>

namespace korval {

void WindowLine::SetText(std::string_view text, uint8_t attribute) {
  chars.fill(' ');
  const std::size_t n = std::min(text.size(), chars.size());
  std::copy_n(text.begin(), n, chars.begin());
  attr = attribute;
}

WindowLines::WindowLines(int capacity) : lines_(static_cast<std::size_t>(std::max(capacity, 1))) {}

}  // namespace korval
