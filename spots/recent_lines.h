#pragma once
// The last 20 lines shown, newest first: the memory of the duplicate test.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

class RecentLines {
 public:
  static constexpr int kCount = 20;

  // Entry k = 1 ... 20, 1 the newest; empty until that many lines were stored.
  const std::string& operator[](int k) const;
  bool Contains(std::string_view text) const { return Contains(text, HashOf(text)); }
  // The new text becomes entry 1; entry 20 is lost.
  void Push(std::string_view text) { Push(text, HashOf(text)); }
  // The same with the text's HashOf already known: a line looked for and then stored is hashed once.
  bool Contains(std::string_view text, std::size_t hash) const;
  void Push(std::string_view text, std::size_t hash);
  // Only tells the lines apart before they are compared: eight bytes at a time is enough for that.
  static std::size_t HashOf(std::string_view text);

 private:

  // Half of a hash is enough to tell the lines apart before they are compared, and a look at all
  // twenty halves then takes a few vector compares.
  static uint32_t TagOf(std::size_t hash) { return static_cast<uint32_t>(hash); }

  std::array<std::string, kCount> lines_;
  // Each line's hash tag beside it: a line is compared only with those that may be equal to it.
  std::array<uint32_t, kCount> tags_ = FilledWith(TagOf(HashOf({})));
  int newest_ = 0;  // slot of entry 1

  static std::array<uint32_t, kCount> FilledWith(uint32_t tag) {
    std::array<uint32_t, kCount> all;
    all.fill(tag);
    return all;
  }
};

}  // namespace korval
