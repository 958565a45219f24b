/*
 * Runs the Hamlib rig against a rigctld that the tests start, freeze, thaw and restart, and
 * compares the rig's state with what the daemon reads back. The rig works on its own thread, so a
 * test posts a request or disturbs the daemon and then polls State or TakeFault until the effect
 * shows. A tune is posted only to a rig that answers, so the tests that tune a radio wait for its
 * first answer. Taking a fault empties its slot, which lets a second take prove that nothing more
 * was reported. The last test holds the fake rig to the same refusals as the real one.
 */
#include "rig/hamlib_rig.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tests/support/fake_rig.h"
#include "tests/support/rigctld_process.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Generous: the machine may be busy with other builds; every wait ends as soon as it can.
constexpr auto kPatience = std::chrono::seconds(30);
// A call of the main loop's side that took this long waited for the radio.
constexpr auto kBlockedCall = milliseconds(250);

constexpr uint32_t kNetworkModel = 2;
constexpr uint32_t kUnknownModel = 99999;
constexpr uint32_t kSerialModel = 1020;  // a Yaesu FT-817 on a serial port

bool WaitUntil(const std::function<bool()>& done, Clock::duration patience = kPatience) {
  const auto deadline = Clock::now() + patience;
  // The condition is tested before the deadline, so one that already holds returns without a
  // sleep.
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

std::optional<RigFault> WaitForFault(Rig& rig) {
  std::optional<RigFault> fault;
  // TakeFault hands a fault out once, so the condition has to keep what it took; asking again
  // after the wait would find nothing. Empty if no fault came in time.
  WaitUntil([&] { return (fault = rig.TakeFault()).has_value(); });
  return fault;
}

// What every rig does while its radio does not answer, the fake as the real one.
void ExpectRefusesWhileSilent(Rig& rig, RigFaultKind kind) {
  EXPECT_FALSE(rig.State().answering);
  // Asked before the fault is awaited: the real rig must refuse from its very start, not only
  // after its first open has failed.
  EXPECT_EQ(rig.Tune({14025000, RigMode::Cw}), TuneResult::NotAnswering);
  const std::optional<RigFault> fault = WaitForFault(rig);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->kind, kind);
  EXPECT_EQ(rig.TakeFault(), std::nullopt) << "a fault is reported once";
}

class HamlibRigTest : public ::testing::Test {
 protected:
  std::unique_ptr<Rig> Open(HamlibRigSetup setup, HamlibRigTiming timing = {}) {
    // Runs on the rig's thread, hence the atomic counter. A rig is a local of its test and makes
    // no more callbacks once its destructor has set the stopping flag, so the fixture outlives
    // their use.
    return OpenHamlibRig(setup, [this] { ++changes_; }, timing);
  }
  std::unique_ptr<Rig> OpenDaemon() {
    std::unique_ptr<Rig> rig = Open({kNetworkModel, daemon_.Address(), 0});
    // Tune returns NotAnswering until the first poll has succeeded, so callers get the rig only
    // after that wait.
    EXPECT_TRUE(WaitUntil([&] { return rig->State().answering; })) << "the rigctld never answered";
    return rig;
  }

  RigctldProcess daemon_;
  std::atomic<int> changes_ = 0;
};

TEST_F(HamlibRigTest, TunesTheRadioAndTheStateFollows) {
  std::unique_ptr<Rig> rig = OpenDaemon();
  struct Case {
    TuneRequest request;
    std::string mode;  // as rigctl reads it back
    RigMode stateMode;
  };
  // The order matters: the case without a mode expects the USB that the case before it set.
  const std::vector<Case> cases = {
      {{14025000, RigMode::Cw}, "CW", RigMode::Cw},
      {{3750000, RigMode::Lsb}, "LSB", RigMode::Lsb},
      {{21200000, RigMode::Usb}, "USB", RigMode::Usb},
      // Without a mode the radio keeps the one it has.
      {{3760000, RigMode::None}, "USB", RigMode::Usb},
      {{7074000, RigMode::PktUsb}, "PKTUSB", RigMode::PktUsb},
  };
  for (const Case& c : cases) {
    const std::string hz = std::to_string(c.request.frequencyHz);
    ASSERT_EQ(rig->Tune(c.request), TuneResult::Posted) << hz;
    EXPECT_TRUE(WaitUntil([&] { return daemon_.Get("f") == hz; })) << hz << ": rigctl reads " << daemon_.Get("f");
    // Needs no wait of its own: the rig sets the mode before the frequency, so once the new
    // frequency is read back the mode is there too.
    EXPECT_EQ(daemon_.Get("m"), c.mode) << hz;
    EXPECT_TRUE(WaitUntil([&] {
      const RigState s = rig->State();
      return s.frequencyHz == c.request.frequencyHz && s.mode == c.stateMode && s.modeName == c.mode;
    })) << hz;
  }
  EXPECT_GT(changes_.load(), 0);
  // Hamlib's dummy radio lists no data mode, so a data spot would go to USB on it.
  EXPECT_FALSE(rig->State().hasDataMode);
}

TEST_F(HamlibRigTest, FollowsARadioChangedByHandWithinASecond) {
  std::unique_ptr<Rig> rig = OpenDaemon();
  const std::vector<std::pair<std::string, RigMode>> settings = {{"18100000", RigMode::Usb}, {"7012500", RigMode::Cw}};
  for (const auto& [hz, mode] : settings) {
    // Set through the daemon, past the rig, so that only the rig's polling can find the change.
    daemon_.Rigctl({"F", hz, "M", std::string(RigModeName(mode)), "0"});
    const auto set = Clock::now();
    const int changesBefore = changes_.load();
    ASSERT_TRUE(WaitUntil([&] {
      const RigState s = rig->State();
      return std::to_string(s.frequencyHz) == hz && s.mode == mode;
    })) << hz;
    // A second plus room for a busy machine: a radio polled far less often fails this.
    EXPECT_LT(Clock::now() - set, milliseconds(2000)) << hz;
    EXPECT_GT(changes_.load(), changesBefore) << "the main loop is woken for the change";
  }
}

TEST_F(HamlibRigTest, ASilentRadioIsMarkedRefusesTunesAndComesBackByItself) {
  std::unique_ptr<Rig> rig = OpenDaemon();
  const std::optional<RigFault> early = rig->TakeFault();
  // A fault left from the start would later pass for the one the freeze causes. The message reads
  // the fault only when the check fails, which is when there is one.
  ASSERT_EQ(early, std::nullopt) << static_cast<int>(early->kind) << " " << early->subject << ": " << early->reason;
  daemon_.Freeze();

  // The main loop's side keeps returning at once while the radio is silent.
  Clock::duration slowest{};
  auto timed = [&](const std::function<void()>& call) {
    const auto start = Clock::now();
    call();
    // Keeps the longest call; the one check against kBlockedCall near the end then covers them
    // all.
    slowest = std::max(slowest, Clock::now() - start);
  };
  bool marked = false;
  const auto deadline = Clock::now() + kPatience;
  while (!marked && Clock::now() < deadline) {
    timed([&] { marked = !rig->State().answering; });
    // The result is left open: posted until the silence is noticed, refused afterwards. Its time
    // is what counts here, as the rig thread may be stuck in a Hamlib call meanwhile.
    timed([&] { rig->Tune({14030000, RigMode::Cw}); });
    std::this_thread::sleep_for(milliseconds(10));
  }
  ASSERT_TRUE(marked) << "the not-answering mark never appeared";
  // The rig publishes the new state before it reports the fault, so the mark can be seen a moment
  // earlier and the fault needs a wait.
  std::optional<RigFault> fault = WaitForFault(*rig);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->kind, RigFaultKind::NotAnswering);
  EXPECT_EQ(fault->subject, daemon_.Address());
  EXPECT_FALSE(fault->reason.empty());
  EXPECT_EQ(fault->reason.find('\n'), std::string::npos);

  // Dropped, not queued: the radio must not jump there when it answers again.
  timed([&] { EXPECT_EQ(rig->Tune({28500000, RigMode::Usb}), TuneResult::NotAnswering); });
  // The retries fail as well, and say nothing more.
  const auto silentUntil = Clock::now() + milliseconds(4000);
  // With the default retryMs of 3000, another try starts inside this window of 4000 ms.
  while (Clock::now() < silentUntil) {
    timed([&] { EXPECT_FALSE(rig->State().answering); });
    std::this_thread::sleep_for(milliseconds(50));
  }
  EXPECT_EQ(rig->TakeFault(), std::nullopt);
  EXPECT_LT(slowest, kBlockedCall);

  daemon_.Thaw();
  ASSERT_TRUE(WaitUntil([&] { return rig->State().answering; })) << "the radio never came back";
  EXPECT_NE(daemon_.Get("f"), "28500000");
  // The return itself is no fault. It also rearms the report, so a further silence would be told
  // again.
  EXPECT_EQ(rig->TakeFault(), std::nullopt);
  ASSERT_EQ(rig->Tune({10120000, RigMode::Cw}), TuneResult::Posted);
  EXPECT_TRUE(WaitUntil([&] { return daemon_.Get("f") == "10120000"; }));
}

// A restarted rigctld drops the connection: the rig connects anew by itself.
TEST(HamlibRigRestart, ARestartedRigctldIsConnectedAnew) {
  auto daemon = std::make_unique<RigctldProcess>();
  // Kept for the second daemon, which must listen where the rig goes on trying to connect.
  const int port = daemon->Port();
  std::unique_ptr<Rig> rig = OpenHamlibRig({kNetworkModel, daemon->Address(), 0}, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return rig->State().answering; }));
  daemon.reset();
  ASSERT_TRUE(WaitUntil([&] { return !rig->State().answering; }));
  const std::optional<RigFault> fault = WaitForFault(*rig);
  ASSERT_TRUE(fault.has_value());
  // Not NotOpened: that kind is for a radio that has never answered, and this one has.
  EXPECT_EQ(fault->kind, RigFaultKind::NotAnswering);
  daemon = std::make_unique<RigctldProcess>(port);
  ASSERT_TRUE(WaitUntil([&] { return rig->State().answering; })) << "never connected to the new rigctld";
  ASSERT_EQ(rig->Tune({50313000, RigMode::Usb}), TuneResult::Posted);
  EXPECT_TRUE(WaitUntil([&] { return daemon->Get("f") == "50313000"; }));
  EXPECT_EQ(rig->TakeFault(), std::nullopt);
}

TEST_F(HamlibRigTest, TheEndDoesNotWaitForASilentRadio) {
  std::unique_ptr<Rig> rig = OpenDaemon();
  daemon_.Freeze();
  // Polls are 300 ms apart and a network call may wait 1000 ms, so 400 ms falls within the first
  // unanswered one.
  std::this_thread::sleep_for(milliseconds(400));  // a poll is now waiting for its answer
  const auto start = Clock::now();
  rig.reset();
  // The destructor waits at most two seconds for the rig thread and then detaches it; the rest is
  // room for a busy machine.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
  daemon_.Thaw();
}

TEST(HamlibRigFaults, BadInputIsAFaultOfTheRigNotAStopOfTheProgram) {
  // The port was free a moment ago, so nothing listens there and the connection is refused.
  const std::string refusedPort = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
  struct Case {
    HamlibRigSetup setup;
    RigFaultKind kind;
    std::string subject;
    // False for the unknown model: rig_init gives no handle and no error code, so there is no text
    // to pass on.
    bool hamlibReason;
  };
  const std::vector<Case> cases = {
      {{kUnknownModel, "", 0}, RigFaultKind::UnknownModel, "99999", false},
      {{kNetworkModel, refusedPort, 0}, RigFaultKind::NotOpened, refusedPort, true},
      {{kSerialModel, "/nonexistent/ttyUSB9", 9600}, RigFaultKind::NotOpened, "/nonexistent/ttyUSB9", true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Rig> rig = OpenHamlibRig(c.setup, nullptr, {.retryMs = 200});
    ASSERT_NE(rig, nullptr);
    const std::optional<RigFault> fault = WaitForFault(*rig);
    ASSERT_TRUE(fault.has_value()) << c.subject;
    EXPECT_EQ(fault->kind, c.kind) << c.subject;
    EXPECT_EQ(fault->subject, c.subject);
    EXPECT_EQ(!fault->reason.empty(), c.hamlibReason) << c.subject << ": " << fault->reason;
    EXPECT_FALSE(rig->State().answering);
    EXPECT_EQ(rig->Tune({14025000, RigMode::Cw}), TuneResult::NotAnswering);
    // Retried every 200 ms here, yet reported once.
    std::this_thread::sleep_for(milliseconds(600));
    // In 600 ms the two ports that cannot be opened are tried again; the unknown model is not, as
    // its thread just waits for the end.
    EXPECT_EQ(rig->TakeFault(), std::nullopt) << c.subject;
  }
}

TEST(HamlibRigFaults, ARefusingRigctldIsRetriedAndAnswersOnceItIsThere) {
  const int port = FreeLoopbackPort();
  std::unique_ptr<Rig> rig = OpenHamlibRig({kNetworkModel, "127.0.0.1:" + std::to_string(port), 0}, nullptr,
                                           {.retryMs = 200});
  // Taken here so that the check after the daemon's start finds only what was reported since.
  const std::optional<RigFault> fault = WaitForFault(*rig);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->kind, RigFaultKind::NotOpened);
  RigctldProcess daemon(port);
  ASSERT_TRUE(WaitUntil([&] { return rig->State().answering; }));
  EXPECT_EQ(rig->TakeFault(), std::nullopt);
  ASSERT_EQ(rig->Tune({24900000, RigMode::Cw}), TuneResult::Posted);
  EXPECT_TRUE(WaitUntil([&] { return daemon.Get("f") == "24900000"; }));
}

TEST(HamlibRigFaults, NoRigWithoutAModel) {
  // The model alone decides: a port without one still gives no rig.
  EXPECT_EQ(OpenHamlibRig({0, "localhost:4532", 0}, nullptr), nullptr);
  Settings settings;
  EXPECT_EQ(RigSetupOf(settings).model, 0u);
  settings.rigModel = 2;
  settings.rigPort = "localhost:4532";
  settings.rigSpeed = 9600;
  const HamlibRigSetup setup = RigSetupOf(settings);
  EXPECT_EQ(setup.model, 2u);
  EXPECT_EQ(setup.port, "localhost:4532");
  EXPECT_EQ(setup.speed, 9600u);
}

// Hamlib's own chatter goes to stderr unless silenced; with the full screen up it would break it.
TEST(HamlibRigFaults, HamlibWritesNothingToTheTerminal) {
  ScratchDirectory scratch;
  const std::string captured = (scratch / "terminal").string();
  const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  // Text buffered before the switch would otherwise be written into the captured file.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
  ::dup2(file, STDOUT_FILENO);
  ::dup2(file, STDERR_FILENO);
  // Results are gathered here and checked after the streams are restored: a failed assertion in
  // between would print into the file, and a fatal one would leave the test with the terminal
  // still redirected.
  bool faults = true;
  {
    RigctldProcess daemon;
    // Declared after the daemon inside this block, so the rigs are closed before it goes and while
    // the streams are still captured.
    std::vector<std::unique_ptr<Rig>> rigs;
    rigs.push_back(OpenHamlibRig({kUnknownModel, "", 0}, nullptr));
    rigs.push_back(OpenHamlibRig({kNetworkModel, "127.0.0.1:" + std::to_string(FreeLoopbackPort()), 0}, nullptr));
    rigs.push_back(OpenHamlibRig({kSerialModel, "/nonexistent/ttyUSB9", 0}, nullptr));
    // Once one wait has failed, the others are skipped instead of each using up its patience.
    for (auto& rig : rigs) faults = faults && WaitForFault(*rig).has_value();
    std::unique_ptr<Rig> good = OpenHamlibRig({kNetworkModel, daemon.Address(), 0}, nullptr);
    faults = faults && WaitUntil([&] { return good->State().answering; });
    good->Tune({14025000, RigMode::Cw});
    daemon.Freeze();
    faults = faults && WaitUntil([&] { return !good->State().answering; });
    daemon.Thaw();
  }
  // Pushes what is still buffered into the file; after the switch back it would reach the terminal
  // unseen by the check.
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedErr);
  ::close(file);
  EXPECT_TRUE(faults);
  EXPECT_EQ(scratch.Read("terminal"), "");
}

TEST(FakeRig, BehavesLikeTheRealOne) {
  FakeRig fake;
  ASSERT_EQ(fake.Tune({7030000, RigMode::Cw}), TuneResult::Posted);
  // Read without a wait: the fake takes a tune over at once, where the real rig needs its thread.
  EXPECT_EQ(fake.State().frequencyHz, 7030000);
  EXPECT_EQ(fake.State().modeName, "CW");
  fake.Fail({RigFaultKind::NotAnswering, "localhost:4532", "Communication timed out"});
  ExpectRefusesWhileSilent(fake, RigFaultKind::NotAnswering);
  // The tune refused inside the helper is not among the requests; it is the one counted as
  // dropped.
  EXPECT_EQ(fake.requests, (std::vector<TuneRequest>{{7030000, RigMode::Cw}}));
  EXPECT_EQ(fake.dropped, 1);

  const std::unique_ptr<Rig> real =
      OpenHamlibRig({kNetworkModel, "127.0.0.1:" + std::to_string(FreeLoopbackPort()), 0}, nullptr);
  // Nothing has ever listened on this port for the rig, so its fault is NotOpened where the fake
  // was told NotAnswering.
  ExpectRefusesWhileSilent(*real, RigFaultKind::NotOpened);
}

}  // namespace
}  // namespace korval
