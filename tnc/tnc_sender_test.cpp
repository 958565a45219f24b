/*
 * Drives TncSender and TncLink against fake devices, with no port and no real waiting. The fixture
 * opens a TncLink whose factory makes a RecordingTnc, so each text takes the path sender, link,
 * device and ends up in the device's record. Sender and device share one VirtualClock: the
 * sender's pauses move it, and the device decides by the same time whether it still refuses. The
 * last two tests leave the sender out and look at the link alone, with no device or with a probe
 * that keeps its settings.
 */
#include "tnc/tnc_sender.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace korval {
namespace {

// Time stands still until SleepMs or a flooding ReadByte moves it, so the tests can name exact
// times. The list of sleeps tells pacing apart from mere elapsed time.
class VirtualClock : public Clock {
 public:
  LocalDateTime Now() override { return {}; }
  uint64_t MonotonicMs() override { return now; }
  void SleepMs(uint32_t ms) override {
    now += ms;
    sleeps.push_back(ms);
  }
  uint64_t now = 0;
  std::vector<uint32_t> sleeps;
};

// A TNC that records what it accepted, in time order, and refuses as the test says.
class RecordingTnc : public TncDevice {
 public:
  explicit RecordingTnc(VirtualClock& clock) : clock_(clock) {}
  bool Present() override { return true; }
  bool Open(const LineSettings&) override { return true; }
  void Close() override {}
  // In a flood there is always one byte waiting, so a drain can end only by its own limits.
  uint16_t BytesWaiting() override { return flood ? 1 : static_cast<uint16_t>(received.size()); }
  uint8_t ReadByte() override {
    if (flood) {
      ++floodRead;
      clock_.now += floodMsPerByte;
      return 'x';
    }
    if (received.empty()) return 0;
    const uint8_t b = received.front();
    received.pop_front();
    return b;
  }
  bool SendByte(uint8_t byte) override {
    ++offers;
    // A flooded TNC takes everything but records nothing, so sent stays empty in that mode.
    if (flood) return true;
    // The time and permanent refusals come first and leave refuseNext untouched; only a refusal
    // counted by refuseNext uses it up.
    if (refuseUntilMs > clock_.now || refuseAlways) return false;
    if (refuseNext > 0) {
      --refuseNext;
      return false;
    }
    sent.push_back(static_cast<char>(byte));
    // One accepted byte with input still waiting clears the flag for good, so it covers the whole
    // script and not just its first byte.
    if (!received.empty()) flushedBeforeSend = false;
    return true;
  }
  VirtualClock& clock_;
  std::string sent;
  std::deque<uint8_t> received;
  uint64_t refuseUntilMs = 0;
  bool refuseAlways = false;
  int refuseNext = 0;
  int offers = 0;
  bool flushedBeforeSend = true;
  bool flood = false;  // a node that never stops sending
  uint64_t floodMsPerByte = 0;
  std::size_t floodRead = 0;
};

class TncSenderTest : public ::testing::Test {
 protected:
  TncSenderTest() {
    // Opening makes the device through the factory, which sets tnc_; the tests use that pointer
    // without a check.
    link_.OpenLink(1, 9600, 8, 'k', 1, 'k');
    dir_ = std::filesystem::temp_directory_path() / ("tnc_sender_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  ~TncSenderTest() override { std::filesystem::remove_all(dir_); }
  void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }

  // Declared before link_, so it is destroyed after the link and the device that holds a reference
  // to it.
  VirtualClock clock_;
  // Not owned: the link owns the device, and this pointer only lets the tests steer and read it.
  RecordingTnc* tnc_ = nullptr;
  TncLink link_{[this](int) {
    auto device = std::make_unique<RecordingTnc>(clock_);
    tnc_ = device.get();
    return device;
  }};
  std::filesystem::path dir_;
};

// SendText pauses after each offer and once more after the loop: "ab" gives 20, 20 and a final 20,
// and an empty text still gives the final 20.
TEST_F(TncSenderTest, PacesEveryCharacterAndOnceMoreAtTheEnd) {
  TncSender sender(link_, clock_, {20, false});
  sender.SendText("ab");
  EXPECT_EQ(tnc_->sent, "ab");
  EXPECT_EQ(clock_.sleeps, (std::vector<uint32_t>{20, 20, 20}));
  clock_.sleeps.clear();
  sender.SendText("");
  EXPECT_EQ(clock_.sleeps, std::vector<uint32_t>{20});
}

TEST_F(TncSenderTest, ARefusedCharacterIsOfferedAgainAfterTheSamePauseUntilTaken) {
  TncSender sender(link_, clock_, {10, false});
  tnc_->refuseUntilMs = 35;  // CTS comes back after 35 ms
  sender.SendText("OK\r");
  EXPECT_EQ(tnc_->sent, "OK\r");
  EXPECT_EQ(tnc_->offers, 4 + 3) << "O offered at 0, 10, 20, 30 and taken at 40";
  EXPECT_TRUE(link_.LastSendOk());
}

TEST_F(TncSenderTest, EchoesOnlyWhenEchoIsOnAndOnlyAcceptedCharacters) {
  std::string echoed;
  TncSender quiet(link_, clock_, {0, false});
  quiet.SetEcho([&](uint8_t c) { echoed.push_back(static_cast<char>(c)); });
  quiet.SendText("abc");
  EXPECT_EQ(echoed, "");
  TncSender loud(link_, clock_, {0, true});
  loud.SetEcho([&](uint8_t c) { echoed.push_back(static_cast<char>(c)); });
  // The x is refused twice and taken at the third offer, yet echoed once, because the echo follows
  // the retry loop.
  tnc_->refuseNext = 2;
  loud.SendText("x\ty\r");
  EXPECT_EQ(echoed, "x\ty\r");
}

TEST_F(TncSenderTest, ScriptSendsCtrlXThenEveryLineWithCrAndEscForTheWordEsc) {
  // Covers in turn a skipped comment, a lower-case esc, an empty line that still goes out as a
  // bare CR, a mixed-case EsC, a line ended by LF alone and a line of 300 characters cut to 255.
  WriteFile("TNC.INI", "# network TNC\r\nesc I DL1ABC\r\n\r\nEsC C\r\nmycall DL1ABC\n" + std::string(300, 'z') + "\r\n");
  tnc_->received = {'g', 'r', 'e', 'e', 't'};
  TncSender sender(link_, clock_, {0, false});
  sender.RunTncScript(dir_, "TNC.INI");
  EXPECT_TRUE(tnc_->flushedBeforeSend) << "the TNC's greeting is dropped before the script starts";
  EXPECT_EQ(tnc_->sent, std::string("\x18") + "\x1b I DL1ABC\r" + "\r" + "\x1b C\r" + "mycall DL1ABC\r" +
                            std::string(kScriptLineMax, 'z') + "\r");
}

// Without a file RunTncScript returns before its first FlushReceive, so the waiting byte must
// survive.
TEST_F(TncSenderTest, MissingScriptSendsOnlyCtrlXAndKeepsTheRing) {
  tnc_->received = {'k'};
  TncSender sender(link_, clock_, {0, false});
  sender.RunTncScript(dir_, "TNC.EXI");
  EXPECT_EQ(tnc_->sent, "\x18");
  EXPECT_EQ(tnc_->received.size(), 1u);
}

TEST_F(TncSenderTest, AFloodingNodeCannotHoldTheDrainBeforeAScript) {
  WriteFile("TNC.EXI", "bye\r\n");
  // At 0 ms per byte the clock stands still and only kFlushMaxBytes ends a drain. At 1 ms per byte
  // the first look at the clock, after 4096 bytes, is already past kFlushMaxMs; the case allows
  // twice that.
  const struct {
    uint64_t msPerByte;
    std::size_t mostRead;
  } cases[] = {{0, kFlushMaxBytes}, {1, 2 * 4096}};  // bytes bound the fast flood, time the slow one
  for (const auto& c : cases) {
    tnc_->flood = true;
    tnc_->floodMsPerByte = c.msPerByte;
    tnc_->floodRead = 0;
    TncSender sender(link_, clock_, {0, false});
    sender.RunTncScript(dir_, "TNC.EXI");
    EXPECT_GT(tnc_->floodRead, 0u);
    EXPECT_LE(tnc_->floodRead, 2 * c.mostRead) << "two drains, each bounded";
  }
}

TEST_F(TncSenderTest, TheExitScriptGivesUpOnATncThatNeverTakesItsText) {
  WriteFile("TNC.EXI", "bye\r\nmore\r\n");
  tnc_->refuseAlways = true;
  TncSender sender(link_, clock_, {0, false});
  const uint64_t start = clock_.now;
  // With no character delay each refusal sleeps 1 ms, so the b is given up after 2000 ms and the
  // second line is not tried.
  sender.RunTncScript(dir_, "TNC.EXI", kExitScriptRefusedLimitMs);
  EXPECT_GE(clock_.now - start, kExitScriptRefusedLimitMs);
  EXPECT_LT(clock_.now - start, kExitScriptRefusedLimitMs + 100);
  EXPECT_EQ(tnc_->sent, "");
  tnc_->refuseAlways = false;
  // Ctrl-X uses up the first refusal and is lost; the b meets the other two and goes out at its
  // third offer.
  tnc_->refuseNext = 3;  // a short refusal is still waited out
  sender.RunTncScript(dir_, "TNC.EXI", kExitScriptRefusedLimitMs);
  EXPECT_EQ(tnc_->sent, "bye\rmore\r") << "the refused Ctrl-X is not offered again, the text is";
}

TEST_F(TncSenderTest, CancelIsOfferedOnceEvenWhenRefused) {
  tnc_->refuseAlways = true;
  TncSender sender(link_, clock_, {0, false});
  sender.SendCancel();
  EXPECT_EQ(tnc_->offers, 1);
  EXPECT_FALSE(link_.LastSendOk());
}

// Remembers the settings it was opened with.
class SettingsProbe : public TncDevice {
 public:
  explicit SettingsProbe(LineSettings& seen) : seen_(seen) {}
  bool Present() override { return true; }
  bool Open(const LineSettings& s) override {
    seen_ = s;
    return true;
  }
  void Close() override {}
  uint16_t BytesWaiting() override { return 0; }
  uint8_t ReadByte() override { return 0; }
  bool SendByte(uint8_t) override { return true; }

 private:
  // Refers to a variable of the test, because the link owns the probe and hands out no access to
  // it.
  LineSettings& seen_;
};

TEST(TncLink, AbsentPortsAndAClosedLinkDoNothing) {
  TncLink link([](int) { return nullptr; });
  // 0 and 6 lie outside the port range, while 3 and 5 are valid numbers for which the factory has
  // no device.
  for (int port : {0, 3, 5, 6}) EXPECT_FALSE(link.PortPresent(port)) << port;
  link.OpenLink(3, 9600, 8, 'K', 1, 'K');
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(link.BytesWaiting(), 0);
  EXPECT_EQ(link.ReadByte(), 0);
  link.SendByte('x');
  // The flag starts out true, so it is this send on a closed link that cleared it.
  EXPECT_FALSE(link.LastSendOk());
  link.CloseLink();
}

TEST(TncLink, OpenUpperCasesTheLettersAndTakesAnUnknownHandshakeAsNone) {
  const struct {
    char parity, handshake, wantParity, wantHandshake;
  } cases[] = {{'g', 'h', 'G', 'H'}, {'u', 's', 'U', 'S'}, {'k', 'x', 'K', 'K'}};
  for (const auto& c : cases) {
    // Declared before the link, so the probe's reference stays valid as long as the probe lives.
    LineSettings seen;
    TncLink link([&](int) { return std::make_unique<SettingsProbe>(seen); });
    link.OpenLink(2, 4800, 7, c.parity, 2, c.handshake);
    ASSERT_TRUE(link.IsOpen());
    EXPECT_EQ(seen.parity, c.wantParity);
    EXPECT_EQ(seen.handshake, c.wantHandshake);
    EXPECT_EQ(seen.speed, 4800);
    EXPECT_EQ(seen.dataBits, 7);
    EXPECT_EQ(seen.stopBits, 2);
    link.OpenLink(1, 9600, 8, 'K', 1, 'K');  // already open: unchanged
    EXPECT_EQ(link.Port(), 2);
  }
}

}  // namespace
}  // namespace korval
