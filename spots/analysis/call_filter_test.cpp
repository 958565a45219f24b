/*
 * Fills filters with random callsigns and checks both sides of the promise: an added call is never
 * denied, and most others are.
 */
#include "spots/analysis/call_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korval {
namespace {

std::string RandomCall(std::mt19937& random) {
  static const std::string kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/ ";
  std::string call;
  for (std::size_t n = random() % 16; n > 0; --n) call += kCharacters[random() % kCharacters.size()];
  return call;
}

TEST(CallFilter, NeverRulesOutACallItHoldsAndRulesOutMostOthers) {
  std::mt19937 random(110);
  for (int round = 0; round < 50; ++round) {
    CallFilter filter;
    std::vector<std::string> held;
    for (int n = 0; n < 110; ++n) {
      held.push_back(RandomCall(random));
      if (n % 2 == 0) held.back().resize(12, ' ');  // as the lists keep them
      filter.Add(held.back());
    }
    for (const std::string& call : held) ASSERT_TRUE(filter.MayHold(call)) << "'" << call << "'";
    int passed = 0;
    // No generated callsign contains "#", so each pass here is a false positive. At most 110 of
    // 4096 bits are set, so about 27 in 1000 are expected.
    for (int n = 0; n < 1000; ++n) passed += filter.MayHold(RandomCall(random) + "#") ? 1 : 0;
    EXPECT_LT(passed, 100) << "round " << round;
  }
  EXPECT_FALSE(CallFilter{}.MayHold(""));
}

}  // namespace
}  // namespace korval
