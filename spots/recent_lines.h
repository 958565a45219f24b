#pragma once
// The last 20 lines shown, newest first: the memory of the duplicate test.
#include <array>
#include <string>
#include <string_view>

namespace korval {

class RecentLines {
 public:
  static constexpr int kCount = 20;

  // Entry k = 1 ... 20, 1 the newest; empty until that many lines were stored.
  const std::string& operator[](int k) const;
  bool Contains(std::string_view text) const;
  // The new text becomes entry 1; entry 20 is lost.
  void Push(std::string text);

 private:
  std::array<std::string, kCount> lines_;
  int newest_ = 0;  // slot of entry 1
};

}  // namespace korval
