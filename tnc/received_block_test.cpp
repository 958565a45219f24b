#include "tnc/received_block.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace korval {
namespace {

// Hands out what the test queued.
class QueuedBytes : public TncDevice {
 public:
  explicit QueuedBytes(std::deque<uint8_t>& bytes) : bytes_(bytes) {}
  bool Present() override { return true; }
  bool Open(const LineSettings&) override { return true; }
  void Close() override {}
  uint16_t BytesWaiting() override { return static_cast<uint16_t>(bytes_.size()); }
  uint8_t ReadByte() override {
    const uint8_t b = bytes_.front();
    bytes_.pop_front();
    return b;
  }
  bool SendByte(uint8_t) override { return true; }

 private:
  std::deque<uint8_t>& bytes_;
};

class ReceivedBlockTest : public ::testing::Test {
 protected:
  ReceivedBlockTest() { link.OpenLink(1, 9600, 8, 'N', 1, 'N'); }
  void Queue(const std::string& bytes) { queued.insert(queued.end(), bytes.begin(), bytes.end()); }

  // Takes everything queued in reads of at most `max` bytes, character by character as the
  // monitor does: the characters shown, and the received bytes a capture would get.
  void TakeAll(std::size_t max) {
    while (block.Fill(link, max) || !block.Empty()) {
      while (!block.Empty()) {
        shown.push_back(static_cast<char>(block.Text().front()));
        for (uint8_t b : block.FrontReceived()) captured.push_back(static_cast<char>(b));
        block.Consume(1);
      }
    }
  }

  std::deque<uint8_t> queued;
  TncLink link{[this](int) { return std::make_unique<QueuedBytes>(queued); }};
  ReceivedBlock block;
  std::string shown, captured;
};

TEST_F(ReceivedBlockTest, CharactersAreDecodedAndTheCaptureKeepsTheBytesAsReceived) {
  struct Case {
    std::string received, shown;
  };
  // Plain ASCII, UTF-8 among it, and sequences that break off (alone, before ASCII, at the end):
  // read in pieces a sequence may be split over, and a plain piece may follow a split one.
  const Case cases[] = {
      {"DL1ABC: Gr\xC3\xBC\xC3\x9F" "e aus M\xC3\xBCnchen, -5\xC2\xB0" "C \xE2\x82\xAC \xFC\r",
       "DL1ABC: Gr\x81\xE1" "e aus M\x81nchen, -5\xF8" "C ? \xFC\r"},
      {"DX de K1ABC:     14025.0  DL1XYZ       cq                             1234Z\r\n",
       "DX de K1ABC:     14025.0  DL1XYZ       cq                             1234Z\r\n"},
      {"ab\xC3" "cd\xE2\x82" "ef\xC3\xA4gh\r", "ab\xC3" "cd\xE2\x82" "ef\x84gh\r"},
      {"\xC3\xA4" "abcdefgh", "\x84" "abcdefgh"},
  };
  for (const Case& c : cases) {
    for (std::size_t max : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, ReceivedBlock::kSize}) {
      SCOPED_TRACE(c.received + " in reads of " + std::to_string(max));
      shown.clear();
      captured.clear();
      Queue(c.received);
      TakeAll(max);
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(captured, c.received);
    }
  }
}

TEST_F(ReceivedBlockTest, RunsAreHandedOnInPiecesAndTheirBytesFollow) {
  Queue("a\xC3\xA4" "b\xE2\x94");
  ASSERT_TRUE(block.Fill(link, ReceivedBlock::kSize));
  EXPECT_EQ(std::string(block.Text().begin(), block.Text().end()), "a\x84" "b");  // "\xE2\x94" waits
  block.Consume(1);
  EXPECT_EQ(std::string(block.FrontReceived().begin(), block.FrontReceived().end()), "\xC3\xA4");
  block.Consume(2);
  EXPECT_TRUE(block.Empty());
  EXPECT_FALSE(block.Fill(link, ReceivedBlock::kSize));
  Queue("\x80\r");
  ASSERT_TRUE(block.Fill(link, ReceivedBlock::kSize));
  EXPECT_EQ(std::string(block.Text().begin(), block.Text().end()), "\xC4\r");
  EXPECT_EQ(std::string(block.FrontReceived().begin(), block.FrontReceived().end()), "\xE2\x94\x80");
}

}  // namespace
}  // namespace korval
