#include "ui/window_lines.h"

#include <algorithm>
#include <cstring>

namespace korval {

void WindowLine::SetText(std::string_view text, uint8_t attribute) {
  // As bytes: a copy from char to uint8_t element by element goes a byte at a time.
  const std::size_t n = std::min(text.size(), chars.size());
  std::memcpy(chars.data(), text.data(), n);
  std::memset(chars.data() + n, ' ', chars.size() - n);
  attr = attribute;
}

WindowLines::WindowLines(int capacity) : lines_(static_cast<std::size_t>(std::max(capacity, 1))) {}

}  // namespace korval
