/*
 * Drives SerialTnc through an in-memory line, so that ring, store, flow control and reconnection
 * can be checked without a port. A test puts bytes into a shared State, the reader thread inside
 * SerialTnc fetches them through Read, and the test plays the main loop: it takes bytes out and
 * looks at the recorded writes and RTS. The reader runs on its own thread, so expectations about
 * received bytes hold only after waiting for the matching BytesWaiting count.
 */
#include "tnc/serial_tnc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korval {
namespace {

// Polls about once a millisecond and gives up after `ms`, so a reader that never delivers fails
// the test instead of hanging it. No lock is held around `done`; a condition that looks at the
// State must take its mutex itself.
bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Counts wakes in an atomic, because the reader thread calls Wake while the test reads the number.
class CountingWait : public EventWait {
 public:
  void WaitForActivity(int) override {}
  void Wake() override { ++wakes; }
  std::atomic<int> wakes{0};
};

// A serial line whose received bytes the test injects and whose writes and RTS it records.
class FakeSerialLine : public SerialLine {
 public:
  // Shared by the test and the fake line, which SerialTnc owns; the test keeps its own pointer
  // because the line itself is moved away. The mutex guards every field, as reader and test touch
  // them from different threads.
  struct State {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<uint8_t> incoming;
    std::vector<uint8_t> written;
    bool rts = false;
    ModemLines modem{true, true};
    // While set, Read returns -1; a successful Reopen clears it.
    bool failed = false;
    // False keeps the reader in its retry loop for as long as a test wants.
    bool reopenWorks = true;
    int opens = 0;
    int closes = 0;
  };

  explicit FakeSerialLine(std::shared_ptr<State> state) : s_(std::move(state)) {}
  bool Present() override { return true; }
  bool Open(const LineSettings&) override {
    std::lock_guard lock(s_->mutex);
    ++s_->opens;
    s_->rts = true;
    return true;
  }
  void Close() override {
    std::lock_guard lock(s_->mutex);
    ++s_->closes;
  }
  bool Reopen() override {
    std::lock_guard lock(s_->mutex);
    if (!s_->reopenWorks) return false;
    s_->failed = false;
    // RTS comes up here as after a fresh open, so SerialTnc has to lower it again if the ring is
    // still being held.
    s_->rts = true;
    ++s_->opens;
    return true;
  }
  int Read(uint8_t* buffer, int capacity, int timeoutMs) override {
    std::unique_lock lock(s_->mutex);
    // The wait gives up the mutex, which lets a test inject meanwhile. A timeout leaves the queue
    // empty and returns 0, so the reader loop gets to check whether it should stop.
    s_->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return s_->failed || !s_->incoming.empty(); });
    // Failure goes before queued bytes: those stay in `incoming` and are delivered after a Reopen.
    if (s_->failed) return -1;
    int n = 0;
    while (n < capacity && !s_->incoming.empty()) {
      buffer[n++] = s_->incoming.front();
      s_->incoming.pop_front();
    }
    return n;
  }
  bool Write(uint8_t byte) override {
    std::lock_guard lock(s_->mutex);
    s_->written.push_back(byte);
    return true;
  }
  void SetRts(bool on) override {
    std::lock_guard lock(s_->mutex);
    s_->rts = on;
  }
  ModemLines GetModemLines() override {
    std::lock_guard lock(s_->mutex);
    return s_->modem;
  }
  std::string Name() const override { return "/dev/fake0"; }

 private:
  std::shared_ptr<State> s_;
};

class SerialTncTest : public ::testing::Test {
 protected:
  // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
  void OpenWith(char handshake) {
    LineSettings settings;
    settings.handshake = handshake;
    ASSERT_TRUE(tnc_.Open(settings));
  }
  // Returns once the queue is empty, which means the reader has copied the bytes out, not that it
  // has stored them. Follow it with Settle before checking fill levels or flow control.
  void Inject(std::size_t count, uint8_t byte = 'x') {
    {
      std::lock_guard lock(state_->mutex);
      for (std::size_t i = 0; i < count; ++i) state_->incoming.push_back(byte);
    }
    state_->arrived.notify_all();
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard lock(state_->mutex);
      return state_->incoming.empty();
    }));
  }
  // Does not wait, unlike Inject. The bytes go in under one lock, so the reader cannot see half of
  // the sequence.
  void InjectBytes(const std::vector<uint8_t>& bytes) {
    {
      std::lock_guard lock(state_->mutex);
      state_->incoming.insert(state_->incoming.end(), bytes.begin(), bytes.end());
    }
    state_->arrived.notify_all();
  }
  bool Rts() {
    std::lock_guard lock(state_->mutex);
    return state_->rts;
  }
  std::size_t CountWritten(uint8_t byte) {
    std::lock_guard lock(state_->mutex);
    return static_cast<std::size_t>(std::count(state_->written.begin(), state_->written.end(), byte));
  }
  std::vector<uint8_t> Written() {
    std::lock_guard lock(state_->mutex);
    return state_->written;
  }
  // Waits until the reader has handled everything injected so far.
  void Settle(uint16_t expected) { ASSERT_TRUE(WaitUntil([&] { return tnc_.BytesWaiting() == expected; })); }

  std::shared_ptr<FakeSerialLine::State> state_ = std::make_shared<FakeSerialLine::State>();
  CountingWait events_;
  // Declared last, so it is destroyed first: its destructor joins the reader while `events_` still
  // exists. The short times, 20 ms between retries and 10 ms per read, keep the tests quick.
  SerialTnc tnc_{std::make_unique<FakeSerialLine>(state_), events_, SerialTncOptions{20, 10}};
};

TEST_F(SerialTncTest, BytesTheRingCannotTakeWaitInOrderBehindIt) {
  OpenWith('K');
  std::vector<uint8_t> bytes;
  // The period 251 does not divide the reader's 512-byte chunk: 512 % 251 = 10, so a lost or
  // repeated chunk shifts the pattern and shows up.
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<uint8_t>(i % 251));
  InjectBytes(bytes);
  Settle(static_cast<uint16_t>(kReceiveRingSize));
  EXPECT_GT(events_.wakes.load(), 0);
  // The ring is full long before all 300000 bytes are in. Without this wait the loop below could
  // overtake the reader and get the 0 of an empty ring.
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(state_->mutex);
    return state_->incoming.empty();
  }));
  for (int i = 0; i < 300000; ++i) {
    ASSERT_LE(tnc_.BytesWaiting(), kReceiveRingSize) << "the ring itself never grows";
    ASSERT_EQ(tnc_.ReadByte(), static_cast<uint8_t>(i % 251)) << "byte " << i;
  }
  EXPECT_EQ(tnc_.BytesWaiting(), 0);
  EXPECT_EQ(tnc_.ReadByte(), 0);
}

TEST(SerialTncStore, PastTheStoreTheOldestBytesAreLostAndANoticeStandsInTheirPlace) {
  auto state = std::make_shared<FakeSerialLine::State>();
  CountingWait events;
  SerialTncOptions options{20, 10};
  options.storeMax = 1000;
  SerialTnc tnc(std::make_unique<FakeSerialLine>(state), events, options);
  ASSERT_TRUE(tnc.Open(LineSettings{}));
  // Ring and store together hold `kept` bytes, so 500 more push out exactly the 500 oldest. What
  // is left starts at index 500, the letter 'a' + 500 % 26 = 'g'.
  const std::size_t kept = kReceiveRingSize + 1000;
  const std::size_t sent = kept + 500;
  {
    std::lock_guard lock(state->mutex);
    for (std::size_t i = 0; i < sent; ++i) state->incoming.push_back(static_cast<uint8_t>('a' + i % 26));
  }
  state->arrived.notify_all();
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(state->mutex);
    return state->incoming.empty();
  }));
  ASSERT_TRUE(WaitUntil([&] { return tnc.BytesWaiting() == kReceiveRingSize; }));
  // BytesWaiting does not count the store, so it stays at the ring size while the store fills and
  // offers nothing to poll for.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the reader stores its last chunk
  std::string read;
  while (tnc.BytesWaiting() > 0) read.push_back(static_cast<char>(tnc.ReadByte()));
  // No CR in front: nothing has been taken yet, and a fresh stream counts as being at the start of
  // a line.
  std::string expected = "*** 500 received bytes lost: receive store full\r";
  for (std::size_t i = sent - kept; i < sent; ++i) expected.push_back(static_cast<char>('a' + i % 26));
  EXPECT_EQ(read, expected);
  EXPECT_EQ(tnc.ReceivedBytesLost(), 500u) << "the status line's mark counts them too";
}

TEST_F(SerialTncTest, HardwareFlowDropsRtsAtTheMarkAndRaisesItOnlyWhenEmpty) {
  OpenWith('H');
  Inject(kReceiveHighWater - 1);
  Settle(kReceiveHighWater - 1);
  EXPECT_TRUE(Rts());
  Inject(1);
  Settle(kReceiveHighWater);
  EXPECT_FALSE(Rts()) << "RTS must drop with the 3840th unread byte";
  Inject(2000);  // a TNC that does not heed RTS at once: the store keeps the rest
  Settle(kReceiveRingSize);
  EXPECT_FALSE(Rts());
  // Each byte taken pulls one from the store into the ring, so the count does not fall while the
  // store has bytes.
  for (int i = 0; i < 1000; ++i) tnc_.ReadByte();
  EXPECT_EQ(tnc_.BytesWaiting(), kReceiveRingSize) << "the store refills the ring";
  EXPECT_FALSE(Rts());
  while (tnc_.BytesWaiting() > 1) tnc_.ReadByte();
  EXPECT_FALSE(Rts()) << "one byte left: still held";
  tnc_.ReadByte();
  EXPECT_TRUE(Rts());
}

TEST_F(SerialTncTest, SoftwareFlowSendsXoffForEveryByteFromTheMarkAndOneXonWhenEmpty) {
  OpenWith('S');
  EXPECT_EQ(Written(), std::vector<uint8_t>{kXon}) << "opening releases the TNC";
  Inject(kReceiveHighWater - 1);
  Settle(kReceiveHighWater - 1);
  EXPECT_EQ(CountWritten(kXoff), 0u);
  Inject(1);
  Settle(kReceiveHighWater);
  EXPECT_EQ(CountWritten(kXoff), 1u);
  // Every byte stored at or above the mark sends its own XOFF: one before, five now, six in all.
  Inject(5);
  Settle(kReceiveHighWater + 5);
  EXPECT_EQ(CountWritten(kXoff), 6u);
  while (tnc_.BytesWaiting() > 1) tnc_.ReadByte();
  EXPECT_EQ(CountWritten(kXon), 1u);
  tnc_.ReadByte();
  // One XON from the opening and one from the ring running empty.
  EXPECT_EQ(CountWritten(kXon), 2u);
  tnc_.ReadByte();  // reading an empty ring sends nothing more
  EXPECT_EQ(CountWritten(kXon), 2u);
}

// The main loop takes the ring in blocks: the store refills the ring behind every byte taken, and
// the TNC is let go only with the last byte, exactly as byte by byte.
TEST_F(SerialTncTest, ABlockReadKeepsTheOrderAndReleasesTheFlowOnlyWhenTheRingIsEmpty) {
  OpenWith('H');
  std::vector<uint8_t> bytes;
  const std::size_t sent = kReceiveRingSize + 3000;
  for (std::size_t i = 0; i < sent; ++i) bytes.push_back(static_cast<uint8_t>(i % 251));
  InjectBytes(bytes);
  Settle(static_cast<uint16_t>(kReceiveRingSize));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(state_->mutex);
    return state_->incoming.empty();
  }));
  std::vector<uint8_t> block(1000);
  std::vector<uint8_t> read;
  // The strict comparison leaves at least one byte after each full block, so RTS must still be
  // down inside the loop.
  while (read.size() + block.size() < sent) {
    ASSERT_EQ(tnc_.ReadBytes(block.data(), block.size()), block.size());
    read.insert(read.end(), block.begin(), block.end());
    EXPECT_FALSE(Rts()) << "bytes are left after " << read.size();
  }
  const std::size_t rest = sent - read.size();
  ASSERT_EQ(tnc_.ReadBytes(block.data(), block.size()), rest) << "a block stops where the bytes end";
  read.insert(read.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(rest));
  EXPECT_TRUE(Rts());
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(tnc_.ReadBytes(block.data(), block.size()), 0u);
}

TEST_F(SerialTncTest, ABlockReadSendsOneXonWithTheLastByte) {
  OpenWith('S');
  Inject(kReceiveHighWater + 5);
  Settle(kReceiveHighWater + 5);
  // One byte short of what waits: with the mark at 3840, 3845 bytes wait and 3844 are taken, so
  // the flow stays held.
  std::vector<uint8_t> block(kReceiveHighWater + 4);
  ASSERT_EQ(tnc_.ReadBytes(block.data(), block.size()), block.size());
  EXPECT_EQ(CountWritten(kXon), 1u) << "only the one of the opening";
  ASSERT_EQ(tnc_.ReadBytes(block.data(), block.size()), 1u);
  EXPECT_EQ(CountWritten(kXon), 2u);
}

TEST_F(SerialTncTest, SoftwareFlowObeysReceivedXoffAndXonAndNeverStoresThem) {
  OpenWith('S');
  // The 'b' behind the XOFF acts as a fence: once two bytes are counted, the XOFF before it has
  // been handled. The 'c' does the same for the XON.
  InjectBytes({'a', kXoff, 'b'});
  Settle(2);
  EXPECT_FALSE(tnc_.SendByte('1')) << "held by XOFF";
  InjectBytes({kXon, 'c'});
  Settle(3);
  EXPECT_TRUE(tnc_.SendByte('2'));
  std::string read;
  while (tnc_.BytesWaiting() > 0) read.push_back(static_cast<char>(tnc_.ReadByte()));
  EXPECT_EQ(read, "abc");
  EXPECT_EQ(CountWritten('1'), 0u);
  EXPECT_EQ(CountWritten('2'), 1u);
}

TEST_F(SerialTncTest, NoHandshakeStoresXonAndXoffLikeAnyByte) {
  OpenWith('K');
  InjectBytes({kXon, kXoff, 'z'});
  Settle(3);
  EXPECT_EQ(tnc_.ReadByte(), kXon);
  EXPECT_EQ(tnc_.ReadByte(), kXoff);
  EXPECT_EQ(tnc_.ReadByte(), 'z');
  EXPECT_TRUE(tnc_.SendByte('k')) << "XOFF means nothing without software flow";
}

TEST_F(SerialTncTest, HardwareFlowRefusesAByteWithoutDsrOrCtsAndWritesNothing) {
  OpenWith('H');
  const struct {
    bool cts, dsr, accepted;
  } cases[] = {{true, false, false}, {false, true, false}, {false, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    {
      std::lock_guard lock(state_->mutex);
      state_->modem = {c.cts, c.dsr};
      // Cleared per case, so that the size checked below belongs to this SendByte alone.
      state_->written.clear();
    }
    EXPECT_EQ(tnc_.SendByte('q'), c.accepted) << c.cts << c.dsr;
    EXPECT_EQ(Written().size(), c.accepted ? 1u : 0u);
  }
}

TEST_F(SerialTncTest, ALostDeviceIsReportedInTheStreamAndOpenedAgain) {
  OpenWith('K');
  InjectBytes({'p', 'a', 'r', 't'});
  Settle(4);
  {
    std::lock_guard lock(state_->mutex);
    state_->failed = true;
    // Set under the same lock as `failed`; otherwise a retry could reconnect before the lost state
    // is checked.
    state_->reopenWorks = false;
  }
  state_->arrived.notify_all();
  // The CR after "part" is added because the last stored byte was not one. The CONNECTED line
  // needs none, as the stream then already ends in CR.
  const std::string lost = "part\r*** DISCONNECTED /dev/fake0\r";
  Settle(static_cast<uint16_t>(lost.size()));
  // The reader marks the line lost before it stores the status line, so after Settle this send
  // surely meets a lost device.
  EXPECT_TRUE(tnc_.SendByte('x')) << "without handshake a byte to a missing device is lost, not refused";
  {
    std::lock_guard lock(state_->mutex);
    state_->reopenWorks = true;
  }
  const std::string back = "*** CONNECTED to /dev/fake0\r";
  Settle(static_cast<uint16_t>(lost.size() + back.size()));
  std::string read;
  while (tnc_.BytesWaiting() > 0) read.push_back(static_cast<char>(tnc_.ReadByte()));
  EXPECT_EQ(read, lost + back);
  InjectBytes({'o', 'k'});
  Settle(2);
}

TEST_F(SerialTncTest, CloseStopsTheReaderAndClosesTheLineOnce) {
  OpenWith('K');
  tnc_.Close();
  // The second call finds the reader stopped and returns before it reaches the line.
  tnc_.Close();
  std::lock_guard lock(state_->mutex);
  EXPECT_EQ(state_->opens, 1);
  EXPECT_EQ(state_->closes, 1);
}

}  // namespace
}  // namespace korval
