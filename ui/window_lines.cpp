#include "ui/window_lines.h"

#include <algorithm>

namespace korval {

void WindowLine::SetText(std::string_view text, uint8_t attribute) {
  // As bytes: a copy from char to uint8_t goes element by element, a byte at a time.
  const std::size_t n = std::min(text.size(), chars.size());
  std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), n, chars.data());
  std::fill(chars.begin() + static_cast<std::ptrdiff_t>(n), chars.end(), ' ');
  attr = attribute;
}

WindowLines::WindowLines(int capacity) : lines_(static_cast<std::size_t>(std::max(capacity, 1))) {}

}  // namespace korval
