#include "spots/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

// Each byte at every place of a text that spans a few words, the rest plain or high (80h and up,
// which the word tests must not take for controls).
TEST(ByteScan, FindsTheBytesAtEveryPlaceAndNoOthers) {
  for (const char filler : {'a', ' ', '\x7F', '\x80', '\x8D', '\xFF'}) {
    const std::string plain(21, filler);
    EXPECT_FALSE(HasControl(plain)) << static_cast<int>(filler);
    EXPECT_EQ(FindLineEnd(plain), plain.size()) << static_cast<int>(filler);
    for (std::size_t place = 0; place < plain.size(); ++place) {
      for (const char byte : {'\0', '\a', '\x1B', '\x1F', '\r', '\n'}) {
        std::string text = plain;
        text[place] = byte;
        const bool lineEnd = byte == '\r' || byte == '\n';
        EXPECT_TRUE(HasControl(text)) << place << " " << static_cast<int>(byte);
        EXPECT_EQ(FindLineEnd(text), lineEnd ? place : text.size()) << place << " " << static_cast<int>(byte);
        // The first of two line ends, whichever comes later in its word.
        if (lineEnd && place + 1 < text.size()) {
          text[text.size() - 1] = '\r';
          EXPECT_EQ(FindLineEnd(text), place);
        }
      }
    }
  }
  EXPECT_FALSE(HasControl(""));
  EXPECT_EQ(FindLineEnd(""), 0u);
}

}  // namespace
}  // namespace korval
