#pragma once
// The line buffers behind the monitor and DX windows: numbered lines of 79 characters and one
// attribute each. Dropping the oldest line moves the ring's start instead of every line, so a new
// line costs the same whatever the buffer size; the numbering seen by callers is unchanged.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korval {

constexpr int kWindowLineChars = 79;

struct WindowLine {
  std::array<uint8_t, kWindowLineChars> chars{};
  uint8_t attr = 0;  // text colour + 16 * background of the whole line

  void Fill(uint8_t ch, uint8_t attribute) {
    chars.fill(ch);
    attr = attribute;
  }
  // The text cut to 79 characters, padded with spaces.
  void SetText(std::string_view text, uint8_t attribute);
  std::string_view Text() const { return {reinterpret_cast<const char*>(chars.data()), chars.size()}; }
  friend bool operator==(const WindowLine&, const WindowLine&) = default;
};

class WindowLines {
 public:
  explicit WindowLines(int capacity);
  int Capacity() const { return static_cast<int>(lines_.size()); }
  bool Contains(int number) const { return number >= 1 && number <= Capacity(); }
  // Lines are numbered 1 ... Capacity().
  WindowLine& operator[](int number) { return lines_[Index(number)]; }
  const WindowLine& operator[](int number) const { return lines_[Index(number)]; }
  // Every line takes the place of the one before it; the old first line becomes the last one
  // (its contents are the caller's to set).
  void DropOldest() { start_ = start_ + 1 == lines_.size() ? 0 : start_ + 1; }

 private:
  // start_ and number - 1 are each below the size: one subtraction wraps, where a division would
  // cost more than the rest of a line's access.
  std::size_t Index(int number) const {
    const std::size_t at = start_ + static_cast<std::size_t>(number - 1);
    return at >= lines_.size() ? at - lines_.size() : at;
  }

  std::vector<WindowLine> lines_;
  std::size_t start_ = 0;
};

}  // namespace korval
