#pragma once
// A quick answer to "is this callsign in none of these?" for the watch lists, which every spot
// asks: one bit per hash of the listed callsigns. A clear bit is a sure no; a set bit sends the
// question on to the list itself.
#include <bitset>
#include <cstddef>
#include <string_view>

namespace korval {

class CallFilter {
 public:
  void Add(std::string_view call) {
    bits_.set(BitOf(call));
    empty_ = false;
  }
  // False only when `call` was never added. The lists are mostly empty: that costs no hash.
  bool MayHold(std::string_view call) const { return !empty_ && bits_.test(BitOf(call)); }

 private:
  // 110 callsigns at most (10 sought, 100 linked) leave nearly every bit clear.
  static constexpr int kBitsLog2 = 12;
  static std::size_t BitOf(std::string_view call);
  std::bitset<std::size_t{1} << kBitsLog2> bits_;
  bool empty_ = true;
};

}  // namespace korval
