/*
 * Runs the serial line against real pseudo-terminals made by a socat child process, so the tests
 * need socat but no hardware. The fixture gives each test a directory, and PtyPair puts the links
 * to both pty ends there. Two tests use TermiosSerialLine directly; the other two put it under a
 * SerialTnc on end a and open end b as the peer. Waits for data run against steady-clock
 * deadlines, so a stalled transfer ends in a failed check.
 */
#include "posix/link/termios_serial_line.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tnc/serial_tnc.h"

namespace korval {
namespace {

// Returns at once from both calls; the tests below poll the SerialTnc themselves.
class NullWait : public EventWait {
 public:
  void WaitForActivity(int) override {}
  void Wake() override {}
};

// Test data with every byte value.
std::vector<uint8_t> Payload(std::size_t size, unsigned salt) {
  std::vector<uint8_t> bytes;
  // 7 has no common factor with 256, so any 256 successive bytes hold each value once. With salt 1
  // the data starts 1, 8, 15; with salt 5 it starts 5, 12, 19, so the two directions cannot be
  // mistaken for each other.
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>((i * 7 + salt) & 0xFF));
  return bytes;
}

// A socat pty pair whose two ends appear as links in a temp directory.
class PtyPair {
 public:
  explicit PtyPair(const std::filesystem::path& dir) : a(dir / "ttyA"), b(dir / "ttyB") { Start(); }
  void Start() {
    socat_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"socat", "-d", "-d", "pty,raw,echo=0,link=" + a.string(),
                                 "pty,raw,echo=0,link=" + b.string()},
        true);
    // The links can be opened once socat reports its transfer loop; an empty answer means that
    // line did not come, and ready stays false.
    ready = !socat_->WaitForLine("starting data transfer loop").empty();
  }
  void Stop() { socat_.reset(); }
  std::filesystem::path a, b;
  bool ready = false;

 private:
  std::unique_ptr<ChildProcess> socat_;
};

class SerialPtyTest : public ::testing::Test {
 protected:
  SerialPtyTest() {
    // The process id and the test name keep test runs going on at the same time out of each
    // other's directories.
    dir_ = std::filesystem::temp_directory_path() /
           ("korval_pty_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  ~SerialPtyTest() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(SerialPtyTest, PresentOnlyForATerminal) {
  PtyPair pty(dir_);
  ASSERT_TRUE(pty.ready);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Present looks at it.
  std::ofstream(dir_ / "plain") << "x";
  EXPECT_TRUE(TermiosSerialLine(pty.a.string()).Present());
  EXPECT_FALSE(TermiosSerialLine((dir_ / "plain").string()).Present());
  EXPECT_FALSE(TermiosSerialLine((dir_ / "missing").string()).Present());
}

TEST_F(SerialPtyTest, CloseRestoresTheSettingsFoundAtOpen) {
  PtyPair pty(dir_);
  ASSERT_TRUE(pty.ready);
  // A second descriptor on the same pty end sees the attributes that the line sets, and can still
  // read them after Close.
  const int fd = ::open(pty.a.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios before{};
  ::tcgetattr(fd, &before);
  // Line editing, echo and 1200 baud all differ from what Open will set, so a Close that restored
  // nothing would show. The settings are read back below because the driver may not keep them
  // exactly as given.
  before.c_lflag |= ICANON | ECHO;
  ::cfsetospeed(&before, B1200);
  ::cfsetispeed(&before, B1200);
  ::tcsetattr(fd, TCSANOW, &before);
  ::tcgetattr(fd, &before);

  TermiosSerialLine line(pty.a.string());
  LineSettings settings;
  settings.speed = 9600;
  settings.parity = 'G';
  settings.dataBits = 7;
  settings.stopBits = 2;
  ASSERT_TRUE(line.Open(settings));
  termios during{};
  ::tcgetattr(fd, &during);
  EXPECT_EQ(::cfgetospeed(&during), B9600);
  // (a pty always reports CS8 without parity, so data bits and parity cannot be seen here)
  EXPECT_NE(during.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(during.c_cflag & CRTSCTS, 0u) << "kernel flow control stays off";
  EXPECT_EQ(during.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(during.c_lflag & ICANON, 0u);
  line.Close();
  termios after{};
  ::tcgetattr(fd, &after);
  ::close(fd);
  EXPECT_EQ(::cfgetospeed(&after), B1200);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST_F(SerialPtyTest, Moves64KilobytesBothWaysAt9600With8N1) {
  PtyPair pty(dir_);
  ASSERT_TRUE(pty.ready);
  NullWait events;
  SerialTnc tnc(std::make_unique<TermiosSerialLine>(pty.a.string()), events);
  ASSERT_TRUE(tnc.Open(LineSettings{}));  // 9600 8N1, no handshake

  // Each side keeps at most kWindow bytes ahead of what it has received from the other, so
  // the ring can never overflow however the threads are scheduled; all byte values travel.
  constexpr std::size_t kSize = 64 * 1024;
  constexpr std::size_t kWindow = 1024;
  // The salts differ so that bytes echoed back to their sender would fail the comparison.
  const std::vector<uint8_t> toPeer = Payload(kSize, 1);
  const std::vector<uint8_t> fromPeer = Payload(kSize, 5);
  std::vector<uint8_t> peerGot;
  std::atomic<bool> peerFailed{false};
  std::thread peer([&] {
    TermiosSerialLine line(pty.b.string());
    if (!line.Open(LineSettings{})) {
      peerFailed = true;
      return;
    }
    std::size_t written = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    uint8_t buffer[4096];
    while ((peerGot.size() < kSize || written < kSize) && std::chrono::steady_clock::now() < until) {
      // With nothing received, written may run up to 1024; after 100 bytes have come in, up to
      // 1124.
      const bool mayWrite = written < kSize && written < peerGot.size() + kWindow;
      // While it may write, the peer only looks for input; once the window is full it waits up to
      // 20 ms for bytes that open it again.
      const int got = line.Read(buffer, sizeof buffer, mayWrite ? 0 : 20);
      if (got < 0) break;
      peerGot.insert(peerGot.end(), buffer, buffer + got);
      // At most 64 bytes go out before the next read, so a long burst of writing does not hold up
      // the input. A refused byte is tried again because written has not moved.
      for (int i = 0; i < 64 && written < kSize && written < peerGot.size() + kWindow; ++i) {
        if (line.Write(fromPeer[written])) ++written;
      }
    }
    line.Close();
  });

  std::vector<uint8_t> got;
  std::size_t sent = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((got.size() < kSize || sent < kSize) && std::chrono::steady_clock::now() < until && !peerFailed) {
    if (sent < kSize && sent < got.size() + kWindow && tnc.SendByte(toPeer[sent])) ++sent;
    while (tnc.BytesWaiting() > 0) got.push_back(tnc.ReadByte());
    // Sleeps only when nothing may be sent, so that waiting for the peer does not spin.
    if (sent == kSize || sent >= got.size() + kWindow) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The peer thread fills peerGot without a lock, so it may be read only after the join.
  peer.join();
  tnc.Close();
  ASSERT_FALSE(peerFailed);
  EXPECT_EQ(sent, kSize);
  EXPECT_TRUE(got == fromPeer) << "received " << got.size() << " bytes";
  EXPECT_TRUE(peerGot == toPeer) << "peer received " << peerGot.size() << " bytes";
}

TEST_F(SerialPtyTest, APulledDeviceIsReportedAndTakenBackWhenItReturns) {
  PtyPair pty(dir_);
  ASSERT_TRUE(pty.ready);
  NullWait events;
  SerialTnc tnc(std::make_unique<TermiosSerialLine>(pty.a.string()), events, SerialTncOptions{50, 20});
  ASSERT_TRUE(tnc.Open(LineSettings{}));
  std::string stream;
  // The text is sought in everything received so far, since stream is not emptied between calls;
  // each call gives up after five seconds.
  auto drainUntil = [&](const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (stream.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
      while (tnc.BytesWaiting() > 0) stream.push_back(static_cast<char>(tnc.ReadByte()));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return stream.find(text) != std::string::npos;
  };
  pty.Stop();
  EXPECT_TRUE(drainUntil("*** DISCONNECTED " + pty.a.string() + "\r")) << stream;
  EXPECT_TRUE(tnc.SendByte('x')) << "a byte to a missing device is lost, the program goes on";
  // Start makes the links under the same names again, so the path held by the line leads to the
  // new pty.
  pty.Start();
  ASSERT_TRUE(pty.ready);
  EXPECT_TRUE(drainUntil("*** CONNECTED to " + pty.a.string() + "\r")) << stream;
  TermiosSerialLine peer(pty.b.string());
  ASSERT_TRUE(peer.Open(LineSettings{}));
  for (char c : std::string("back\r")) peer.Write(static_cast<uint8_t>(c));
  EXPECT_TRUE(drainUntil("back\r")) << stream;
  peer.Close();
  tnc.Close();
}

}  // namespace
}  // namespace korval
