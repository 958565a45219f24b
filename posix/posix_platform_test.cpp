// The POSIX platform as a whole: waiting, waking, signals, clocks, the terminal going away.
#include "posix/posix_platform.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "posix/console_pty.h"
#include "posix/process_signals.h"

namespace korval {
namespace {

constexpr int kRows = 25;

class DeadlineSource : public InputSource {
 public:
  int InputFd() const override { return -1; }
  bool HasBufferedInput() const override { return buffered; }
  std::optional<uint64_t> NextInputDeadlineMs() const override { return deadline; }
  bool buffered = false;
  std::optional<uint64_t> deadline;
};

TEST(PosixEventWait, TimeoutWakeAndDeadlines) {
  PosixClock clock;
  PosixEventWait events(clock);

  uint64_t start = clock.MonotonicMs();
  events.WaitForActivity(80);
  EXPECT_GE(clock.MonotonicMs() - start, 80u);

  // Another thread's Wake ends a wait without a time-out.
  start = clock.MonotonicMs();
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    events.Wake();
  });
  events.WaitForActivity(-1);
  reader.join();
  EXPECT_LT(clock.MonotonicMs() - start, 2000u);

  // The console's deadline (Esc time-out, mouse auto-repeat) shortens the wait; buffered input
  // ends it at once.
  DeadlineSource source;
  events.SetInputSource(&source);
  start = clock.MonotonicMs();
  source.deadline = start + 40;
  events.WaitForActivity(-1);
  EXPECT_GE(clock.MonotonicMs() - start, 39u);
  EXPECT_LT(clock.MonotonicMs() - start, 2000u);
  source.deadline.reset();
  source.buffered = true;
  start = clock.MonotonicMs();
  events.WaitForActivity(5000);
  EXPECT_LT(clock.MonotonicMs() - start, 1000u);
}

// A Wake that comes while the waiter takes the last wake-up (between reading the pipe and letting
// Wakes write again) writes nothing, as its news is seen by the waiter's next look; the Wake after
// that must still end the next wait. Swapping the two steps leaves the flag set over an empty pipe
// and this wait sleeps its whole time-out.
TEST(PosixEventWait, AWakeWhileTheLastIsTakenLosesNoLaterWakeUp) {
  PosixClock clock;
  PosixEventWait events(clock);
  int taken = 0;
  events.SetBetweenTakeStepsForTest([&] {
    if (taken++ == 0) events.Wake();  // another thread's Wake, in the window
  });
  events.Wake();
  uint64_t start = clock.MonotonicMs();
  events.WaitForActivity(5000);
  EXPECT_LT(clock.MonotonicMs() - start, 2000u);
  ASSERT_EQ(taken, 1);
  events.Wake();
  start = clock.MonotonicMs();
  events.WaitForActivity(3000);
  EXPECT_LT(clock.MonotonicMs() - start, 2000u) << "the wake-up after the window was lost";
}

// A producer publishing and waking as fast as it can, a waiter that looks, then waits: the waiter
// sees every piece without ever sleeping on news it has not seen.
TEST(PosixEventWait, AProducerAndAWaiterLoseNoWakeUp) {
  PosixClock clock;
  PosixEventWait events(clock);
  constexpr int kPieces = 20000;
  std::atomic<int> published{0};
  std::thread producer([&] {
    for (int n = 1; n <= kPieces; ++n) {
      published.store(n, std::memory_order_release);
      events.Wake();
      if (n % 1000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the waiter sleep
    }
  });
  int seen = 0, waits = 0;
  const uint64_t start = clock.MonotonicMs();
  while (seen < kPieces && clock.MonotonicMs() - start < 20000) {
    seen = published.load(std::memory_order_acquire);
    if (seen < kPieces) {
      events.WaitForActivity(10000);
      ++waits;
    }
  }
  producer.join();
  EXPECT_EQ(seen, kPieces);
  EXPECT_LT(clock.MonotonicMs() - start, 10000u) << "a wait slept on news it had not seen";
}

// Input on a descriptor of the test's choosing.
class FdSource : public InputSource {
 public:
  int InputFd() const override { return fd; }
  bool HasBufferedInput() const override { return false; }
  std::optional<uint64_t> NextInputDeadlineMs() const override { return std::nullopt; }
  void InputFoundEmpty() override { ++foundEmpty; }
  int fd = -1;
  int foundEmpty = 0;
};

// A watch of the test's choosing: what WatchEnds was told, wait by wait.
class FdWatch : public WaitWatch {
 public:
  int WatchBegins(short& events, uint64_t& identity) override {
    events = POLLIN;
    identity = this->identity;
    return fd;
  }
  void WatchEnds(short revents) override { told.push_back(revents); }
  int fd = -1;
  uint64_t identity = 0;
  std::vector<short> told;
};

// The descriptors stay registered from wait to wait: a new descriptor under an old number, one
// taken away, input closed, and input epoll cannot watch must all still be seen as poll sees them.
TEST(PosixEventWait, KeptDescriptorsFollowWhatIsWatched) {
  PosixClock clock;
  PosixEventWait events(clock);
  FdWatch watch;
  ASSERT_TRUE(events.SetWatch(&watch));
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  watch.fd = pair[0];
  watch.identity = 1;
  ASSERT_EQ(::write(pair[1], "a", 1), 1);
  events.WaitForActivity(2000);
  ASSERT_EQ(watch.told.size(), 1u);
  EXPECT_NE(watch.told.back() & POLLIN, 0);

  // A reconnect: the old socket closes and the new one gets its number.
  const int number = pair[0];
  ::close(pair[0]);
  ::close(pair[1]);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  if (pair[0] != number) {
    ASSERT_EQ(::dup2(pair[0], number), number);
    ::close(pair[0]);
    pair[0] = number;
  }
  watch.identity = 2;
  ASSERT_EQ(::write(pair[1], "b", 1), 1);
  uint64_t start = clock.MonotonicMs();
  events.WaitForActivity(2000);
  EXPECT_LT(clock.MonotonicMs() - start, 1000u) << "the new socket under the old number was not watched";
  ASSERT_EQ(watch.told.size(), 2u);
  EXPECT_NE(watch.told.back() & POLLIN, 0);

  // Not watched any more (the network thread reads): its unread byte must not end the wait.
  watch.fd = -1;
  start = clock.MonotonicMs();
  events.WaitForActivity(60);
  EXPECT_GE(clock.MonotonicMs() - start, 59u);
  EXPECT_EQ(watch.told.back(), 0);
  ASSERT_TRUE(events.SetWatch(nullptr));
  ::close(pair[0]);
  ::close(pair[1]);

  // Input: a pipe with nothing in it is found empty; once it is closed on our side (the terminal
  // went away) the console gives -1, and the wait lasts its time.
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  FdSource source;
  source.fd = input[0];
  events.SetInputSource(&source);
  events.WaitForActivity(10);
  EXPECT_EQ(source.foundEmpty, 1);
  ASSERT_EQ(::write(input[1], "k", 1), 1);
  events.WaitForActivity(2000);
  EXPECT_EQ(source.foundEmpty, 1);
  source.fd = -1;
  start = clock.MonotonicMs();
  events.WaitForActivity(60);
  EXPECT_GE(clock.MonotonicMs() - start, 59u);
  ::close(input[0]);
  ::close(input[1]);

  // A regular file (input redirected) is always ready, as poll finds it.
  char path[] = "/tmp/korval-wait-XXXXXX";
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  ::unlink(path);
  source.fd = file;
  source.foundEmpty = 0;
  start = clock.MonotonicMs();
  events.WaitForActivity(2000);
  EXPECT_LT(clock.MonotonicMs() - start, 1000u);
  EXPECT_EQ(source.foundEmpty, 0);
  events.SetInputSource(nullptr);
  ::close(file);
}

TEST(PosixClock, LocalTimeAndSleep) {
  PosixClock clock;
  const LocalDateTime now = clock.Now();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_EQ(now.weekday, local.tm_wday);
  EXPECT_LT(now.hundredths, 100);
  const uint64_t before = clock.MonotonicMs();
  clock.SleepMs(30);
  EXPECT_GE(clock.MonotonicMs() - before, 30u);
}

TEST(PosixSignals, InteractiveSignalsIgnoredThenRestored) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    PosixSignals signals;
    signals.IgnoreInteractive();
    raise(SIGINT);
    raise(SIGQUIT);
    child.Report("survived");
    signals.RestoreInteractive();
    struct sigaction now{};
    sigaction(SIGINT, nullptr, &now);
    child.Report(now.sa_handler == SIG_DFL ? "default again" : "still changed");
    child.Sync("checked");
    raise(SIGINT);  // now it ends the process, as before
    return 0;
  });
  EXPECT_EQ(pty.Await("checked").reports, (std::vector<std::string>{"survived", "default again"}));
  pty.Continue();
  pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 128 + SIGINT);
}

TEST(PosixPlatform, SigtermRunsTheOrderlyShutdown) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    auto machine = MakePosixPlatform();
    Platform p = machine->platform();
    p.signals.IgnoreInteractive();
    p.console.Start(kRows);
    child.Sync("up");
    int waits = 0;
    while (!p.signals.ShutdownRequested() && waits < 1000) {
      p.events.WaitForActivity(-1);
      InputEvent e;
      while (p.console.PollEvent(e)) {
      }
      ++waits;
    }
    child.Report(p.signals.ShutdownRequested() ? "shutdown" : "no shutdown");
    child.Report(waits < 10 ? "woken at once" : "busy");
    child.Sync("end");
    return 0;  // the platform's destruction gives the terminal back
  });
  pty.Await("up");
  pty.Continue();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  pty.Signal(SIGTERM);
  EXPECT_EQ(pty.Await("end").reports, (std::vector<std::string>{"shutdown", "woken at once"}));
  pty.Continue();
  const std::string rest = pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 0);
  EXPECT_NE(rest.find("\x1b[?1049l"), std::string::npos);
}

TEST(PosixPlatform, ClosedTerminalAsksForShutdownWithoutSpinning) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    auto machine = MakePosixPlatform();
    Platform p = machine->platform();
    p.console.Start(kRows);
    child.Sync("up");
    int waits = 0;
    while (!p.signals.ShutdownRequested() && waits < 1000) {
      p.events.WaitForActivity(2000);
      InputEvent e;
      while (p.console.PollEvent(e)) {
      }
      ++waits;
    }
    child.Report(p.signals.ShutdownRequested() && waits < 10 ? "shutdown" : "spinning or stuck");
    child.Sync("end");
    return 0;
  });
  pty.Await("up");
  pty.HangUp();
  pty.Continue();
  const PtyStep end = pty.Await("end");
  EXPECT_EQ(end.reports, std::vector<std::string>{"shutdown"});
  pty.Continue();
  pty.Finish();
}

TEST(PosixPlatform, ExitWithoutStopStillRestoresTheTerminal) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) -> int {
    auto machine = MakePosixPlatform();
    machine->console().Start(kRows);
    child.Sync("up");
    std::exit(0);  // destructors of automatic objects do not run
  });
  pty.Await("up");
  pty.Continue();
  const std::string rest = pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 0);
  EXPECT_NE(rest.find("\x1b[?1049l"), std::string::npos);
}

}  // namespace
}  // namespace korval
