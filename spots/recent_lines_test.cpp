#include "spots/recent_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

// A text is found again whatever stands after it in memory, at every length a word read splits
// differently; a text differing in any one byte, or one byte longer or shorter, is not.
TEST(RecentLinesTest, FindsEachTextByItsOwnBytesOnly) {
  const std::string source = "DX de K1ABC:    14000.0  DL0AAA       bench                          0000Z";
  for (std::size_t length = 0; length <= 24; ++length) {
    SCOPED_TRACE(length);
    const std::string stored = source.substr(0, length) + "#######";
    const std::string looked = source.substr(0, length) + "+++++++";
    RecentLines recent;
    recent.Push(std::string_view(stored).substr(0, length));
    if (length > 0) recent.Push("x");  // not the newest: every slot is looked at
    EXPECT_TRUE(recent.Contains(std::string_view(looked).substr(0, length)));
    EXPECT_EQ(RecentLines::HashOf(std::string_view(stored).substr(0, length)),
              RecentLines::HashOf(std::string_view(looked).substr(0, length)));
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed = source.substr(0, length);
      changed[at] ^= 1;
      EXPECT_FALSE(recent.Contains(changed)) << "byte " << at;
    }
    EXPECT_FALSE(recent.Contains(source.substr(0, length + 1)));
    if (length > 1) {
      EXPECT_FALSE(recent.Contains(source.substr(0, length - 1)));  // the empty text is in every empty slot
    }
  }
}

}  // namespace
}  // namespace korval
