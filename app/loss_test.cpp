// Nothing received is lost while a loop holds the program: for every kind of loop, more than
// the receive ring holds arrives while it is open, and every spot ends up in DXINFO.DAT.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/app_test_station.h"
#include "app/main_loop.h"
#include "platform/command_shell.h"
#include "posix/link/network_tnc.h"
#include "tests/support/loss_test.h"

namespace korval {
namespace {

using loss::LossBurst;

constexpr const char* kConfig =
    "SPEED=9600\nDATABITS=8\nHANDSHAKE=0\nLINES=25\nDXBUF=100\nMONBUF=100\nMOUSE=1\nDISK=1\nMYCALL=DL1ABC\n";

// Alt-D's shell: while it runs, the display's tick service stands for the time at its prompt.
struct WaitingShell : CommandShell {
  ShellOutcome RunShell(const std::string&, const std::filesystem::path&, std::string_view) override {
    if (display != nullptr) display->ServeTickService();
    return {};
  }
  Display* display = nullptr;
};

// A whole program whose TNC is a pty (COM1) or a TCP node (the network TNC on port 5).
struct LossWorld {
  explicit LossWorld(int port, bool sound = false, Speaker* speaker = nullptr)
      : platform{fake.console, fake.clock, speaker ? *speaker : fake.speaker, fake.memory, fake.signals, fake.events} {
    station.WriteConfig("PORT=" + std::to_string(port) + "\n" + kConfig + (sound ? "SOUND=1\nALARMLEVEL=3\nCWTONE=800\nCWSPEED=100\n" : "SOUND=0\n"));
    Devices devices{[this](int p) -> std::unique_ptr<TncDevice> {
                      if (p == 1) return pty.MakeDevice(fake.events);
                      if (p == kNetworkTncPort) return std::make_unique<NetworkTnc>(tcp.Address(), fake.events);
                      return nullptr;
                    },
                    printer};
    program = std::make_unique<Program>(platform, station.dir(), std::move(devices));
    ::testing::internal::CaptureStdout();
    started = StartProgram(*program);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(started) << said;
    if (started) shell.display = program->display.get();
  }
  ~LossWorld() {
    if (program && started) program->link->CloseLink();
  }

  Display& display() { return *program->display; }
  void Pass() { MainLoopPass(*program, 0); }
  void Key(KeyCode key) {
    fake.console.PushKey(key);
    Pass();
  }
  // Runs the main loop until every spot of the burst is logged or the real time runs out.
  // Only the records after the first `skip` count.
  std::vector<std::string> DrainUntilLogged(const LossBurst& burst, std::size_t skip = 0,
                                            std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> logged;
    while (std::chrono::steady_clock::now() < until) {
      for (int i = 0; i < 200; ++i) Pass();
      logged = loss::LoggedCalls(station.dir());
      if (logged.size() >= skip + burst.calls.size()) break;
    }
    logged.erase(logged.begin(), logged.begin() + static_cast<std::ptrdiff_t>(std::min(skip, logged.size())));
    return logged;
  }
  // One spot shown and logged before the test proper (the clear question needs a line to clear).
  void ShowOneSpot() {
    pty.Send("DX de K1ABC:     14025.0  K9PREP       before the loop                1200Z\r\n");
    pty.WaitSent();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loss::LoggedCalls(station.dir()).empty() && std::chrono::steady_clock::now() < until) Pass();
  }

  FakePlatform fake;
  Platform platform;
  Station station;
  testing::FakePrinter printer;
  loss::PtyNode pty;
  loss::TcpNode tcp;
  WaitingShell shell;
  std::unique_ptr<Program> program;
  bool started = false;
};

// Opens a loop with its keys (a screen, then a pop-up of it), feeds the burst while the innermost
// one waits, closes them all with the close keys. `shows` is a text the screen must hold while the
// burst arrives, so that a pop-up that did not open cannot pass for one that did.
struct LoopCase {
  const char* name;
  bool connected;
  std::vector<KeyCode> open;
  std::vector<KeyCode> close;
  std::function<void(LossWorld&)> prepare = nullptr;
  const char* shows = nullptr;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class LossDuringLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LossDuringLoop, EverySpotSentWhileItIsOpenIsLogged) {
  const LoopCase& c = GetParam();
  LossWorld w(1);
  ASSERT_TRUE(w.started);
  if (c.connected) w.Key(kKeyAltM);
  if (c.prepare) c.prepare(w);
  const std::size_t before = loss::LoggedCalls(w.station.dir()).size();
  const LossBurst burst = loss::MakeLossBurst(4 * kReceiveRingSize);
  const auto seen = loss::FeedDuringWait(w.display(), w.fake.clock, w.fake.console, w.pty, burst, c.close);
  for (KeyCode key : c.open) w.fake.console.PushKey(key);
  w.Pass();
  ASSERT_TRUE(seen->fed) << "the loop never waited";
  if (c.shows != nullptr) {
    EXPECT_NE(seen->screen.find(c.shows), std::string::npos) << seen->screen;
  }
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 0u) << "a close key was left over: a loop ended early";
  EXPECT_EQ(w.DrainUntilLogged(burst, before), burst.calls);
}

void LogOneSpot(LossWorld& w) { w.ShowOneSpot(); }
// The command shell of Alt-D is a double that holds the program as long as the operator would
// stay at its prompt.
void UseWaitingShell(LossWorld& w) { w.program->shell = &w.shell; }

INSTANTIATE_TEST_SUITE_P(
    EveryLoopKind, LossDuringLoop,
    ::testing::Values(
        LoopCase{"ExitQuestion", false, {kKeyAltX}, {kKeyEsc}},
        LoopCase{"ClearQuestion", false, {kKeyAltN}, {kKeyEsc}, LogOneSpot},
        LoopCase{"Help", false, {kKeyF1}, {kKeyEsc}},
        LoopCase{"CountryWindow", false, {kKeyF10}, {kKeyEsc}},
        LoopCase{"BusyNotice", true, {kKeyAltM}, {kKeyEsc}, [](LossWorld& w) { w.program->mode.SetCapturing(true); }},
        LoopCase{"InputLineNotice", true, {kKeyAltP}, {kKeyEsc}},
        LoopCase{"DxccList", false, {kKeyF8}, {kKeyEsc}, nullptr, "F3:SCORE"},
        LoopCase{"DxccScoreBox", false, {kKeyF8, kKeyF3}, {kKeyEsc, kKeyEsc}, nullptr, "D X C C"},
        LoopCase{"DxccDeleteQuestion", false, {kKeyF8, kKeyDel}, {kKeyEsc, kKeyEsc}, nullptr, "Delete this country?"},
        LoopCase{"IotaScreen", false, {kKeyF9}, {kKeyEsc}, nullptr, "I O T A"},
        LoopCase{"IotaStatistics", false, {kKeyF9, kKeyF3}, {kKeyEsc, kKeyEsc}, nullptr, "IOTA statistics"},
        LoopCase{"LogBrowser", false, {kKeyF2}, {kKeyEsc}, LogOneSpot, "F3:MARK"},
        LoopCase{"ShowQueryPrompt", false, {kKeyF4}, {kKeyEsc}, LogOneSpot, "Callsign to look for"},
        LoopCase{"CaptureFileDialog", true, {kKeyAltR}, {kKeyEsc}, nullptr, "Capture received text"},
        LoopCase{"FileSendDialog", true, {kKeyAltS}, {kKeyEsc}, nullptr, "Send a text file"},
        LoopCase{"BufferSaveDialog", true, {kKeyAltW}, {kKeyEsc}, nullptr, "Save the monitor buffer"},
        LoopCase{"FilterBox", false, {kKeyAltF}, {kKeyEsc}, nullptr, "Spotter continents"},
        LoopCase{"FilterBoxConnected", true, {kKeyAltF}, {kKeyEsc}, nullptr, "Needed only"},
        LoopCase{"CommandShell", false, {kKeyAltD}, {}, UseWaitingShell},
        LoopCase{"CommandShellConnected", true, {kKeyAltD}, {}, UseWaitingShell}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// At the first tone the node sends its burst: the alarm and its Morse hold the loop meanwhile.
class FeedingSpeaker : public Speaker {
 public:
  void Tone(int hz, int ms) override {
    if (!fed) {
      fed = true;
      node->Send(burst->bytes);
      node->WaitSent();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    real->Tone(hz, ms);
  }
  void Pause(int ms) override { real->Pause(ms); }

  bool fed = false;
  Speaker* real = nullptr;  // set once the world exists: it owns the pty and the fake speaker
  loss::PtyNode* node = nullptr;
  const LossBurst* burst = nullptr;
};

TEST(LossDuringAlarms, SpotsSentWhileAlarmsAndMorseSoundAreAllLogged) {
  LossBurst burst = loss::MakeLossBurst(4 * kReceiveRingSize);
  const std::string firstSpot = burst.bytes.substr(0, burst.bytes.find('\n') + 1);
  burst.bytes.erase(0, firstSpot.size());
  FeedingSpeaker speaker;
  LossWorld w(1, true, &speaker);
  ASSERT_TRUE(w.started);
  speaker.real = &w.fake.speaker;
  speaker.node = &w.pty;
  speaker.burst = &burst;
  w.pty.Send(firstSpot);  // every spot sounds (ALARMLEVEL=3), the first one while the rest arrives
  w.pty.WaitSent();
  const std::vector<std::string> logged = w.DrainUntilLogged(burst);
  ASSERT_TRUE(speaker.fed) << "no alarm sounded";
  EXPECT_EQ(logged, burst.calls);
  EXPECT_GT(w.fake.speaker.Tones().size(), burst.calls.size()) << "every spot sounded";
}

// The exit question open for a minute while a whole megabyte arrives, on both kinds of port.
TEST(LossDuringAMinute, AMegabyteBurstWhileTheExitQuestionIsOpenLosesNothing) {
  const LossBurst burst = loss::MakeLossBurst(1 << 20);
  for (int port : {1, kNetworkTncPort}) {
    SCOPED_TRACE(port);
    LossWorld w(port);
    ASSERT_TRUE(w.started);
    if (port == 1) {
      loss::FeedDuringWait(w.display(), w.fake.clock, w.fake.console, w.pty, burst, {kKeyEsc});
    } else {
      loss::FeedDuringWait(w.display(), w.fake.clock, w.fake.console, w.tcp, burst, {kKeyEsc});
    }
    w.Key(kKeyAltX);
    const std::vector<std::string> logged = w.DrainUntilLogged(burst);
    ASSERT_EQ(logged.size(), burst.calls.size());
    EXPECT_TRUE(logged == burst.calls) << "spots lost or reordered";
  }
}

}  // namespace
}  // namespace korval
