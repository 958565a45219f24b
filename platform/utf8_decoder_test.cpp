#include "platform/utf8_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korval {
namespace {

struct Decoded {
  std::string text;
  std::vector<std::size_t> counts;
};

Decoded Decode(Utf8Decoder& decoder, const std::string& bytes, Decoded out = {}) {
  for (char c : bytes) {
    decoder.Put(static_cast<uint8_t>(c), [&](uint8_t ch, std::size_t count) {
      out.text.push_back(static_cast<char>(ch));
      out.counts.push_back(count);
    });
  }
  return out;
}

std::string Decode(const std::string& bytes) {
  Utf8Decoder decoder;
  return Decode(decoder, bytes).text;
}

TEST(Utf8DecoderTest, WellFormedSequencesBecomeTheirCodePageCharacter) {
  const struct {
    const char* received;
    const char* decoded;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\x81\xE1" "e"},           // ü ß
      {"\xC3\xA4\xC3\xB6\xC3\xA9\xC3\xB1", "\x84\x94\x82\xA4"},  // ä ö é ñ
      {"-5 \xC2\xB0" "C", "-5 \xF8" "C"},                      // °
      {"\xE2\x94\x80\xE2\x96\x88", "\xC4\xDB"},                // ─ █, three bytes each
      {"\xCE\xB2", "\xE1"},                                    // Greek beta: the PC's ß
      // No code page character: one "?" for the whole sequence, also for a four-byte one.
      {"\xE2\x82\xAC 5", "? 5"},                               // €
      {"73 \xF0\x9F\x98\x80!", "73 ?!"},                       // an emoji
      {"\xC5\x81" "ODZ", "?ODZ"},                              // Ł
      // The control code symbols do not come back as controls: a "•" is no bell.
      {"\xE2\x80\xA2\xE2\x99\xAA\xE2\x8C\x82", "???"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.received);
    EXPECT_EQ(Decode(c.received), c.decoded);
  }
}

TEST(Utf8DecoderTest, BytesThatStartNoWellFormedSequenceStayAsTheyAre) {
  const char* const cases[] = {
      "Gr\x81\xE1" "e",      // CP437 from an older node: \xE1 starts a sequence that breaks off
      "Gr\xFC\xDF" "e",      // Latin-1
      "\x80\xBF",            // continuation bytes without a lead
      "\xC0\xAF\xC1\xBF",    // overlong forms of "/" and DEL
      "\xE0\x80\xAF",        // overlong in three bytes
      "\xED\xA0\x80",        // a surrogate
      "\xF4\x90\x80\x80",    // past U+10FFFF
      "\xF5\x80\xFF\xFE",    // bytes that are never a lead
      "\xE2\x82\r",          // cut off by a line end
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Decode(c), c);
  }
  // A lead that breaks off is itself, and the byte that broke it starts what it starts.
  EXPECT_EQ(Decode("\xC3\xC3\xBC"), "\xC3\x81");
}

TEST(Utf8DecoderTest, ASequenceSplitOverTwoReadsWaitsForItsRest) {
  const std::string received = "\xE2\x94\x80 Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80 \xE1" "x";
  const std::string whole = Decode(received);
  ASSERT_EQ(whole, "\xC4 Gr\x81\xE1" "e ? \xE1" "x");
  for (std::size_t split = 0; split <= received.size(); ++split) {
    SCOPED_TRACE(split);
    Utf8Decoder decoder;
    Decoded out = Decode(decoder, received.substr(0, split));
    // What waits is the first bytes of the character the split cut.
    std::size_t emitted = 0;
    for (std::size_t n : out.counts) emitted += n;
    EXPECT_EQ(std::string(decoder.Pending().begin(), decoder.Pending().end()), received.substr(emitted, split - emitted));
    out = Decode(decoder, received.substr(split), out);
    EXPECT_EQ(out.text, whole);
    // Every received byte is emitted once, in order: a capture can keep them as they came.
    std::size_t total = 0;
    for (std::size_t n : out.counts) total += n;
    EXPECT_EQ(total, received.size());
  }
}

}  // namespace
}  // namespace korval
