#include "posix/process_signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace korval::process_signals {

namespace {

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array<int, 3> kOwnSignals = {SIGTERM, SIGHUP, SIGWINCH};
// Signals whose default action ends the process (the crash signals aside, and SIGINT and SIGQUIT,
// which are ignored while the screen is up): they give the terminal back, then end it as before.
constexpr std::array<int, 12> kEndingSignals = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,
                                                SIGPWR,  SIGSTKFLT, SIGXCPU, SIGXFSZ,  SIGSYS,  SIGTRAP};
// Signal numbers, for the tables of previous actions (realtime signals included).
constexpr int kSignalSlots = 65;
constexpr std::size_t kRescueCapacity = 512;
constexpr std::size_t kAltStackSize = 64 * 1024;

// Everything below is reached from signal handlers, hence static; see the header.
volatile sig_atomic_t gShutdown = 0;
volatile sig_atomic_t gResize = 0;
std::atomic<int> gWakeFd{-1};
std::atomic<pid_t> gShellGroup{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read from signal handlers");

volatile sig_atomic_t gRescueArmed = 0;
int gRescueFd = -1;
int gRescueModesFd = -1;
char gRescueBytes[kRescueCapacity];
std::size_t gRescueLength = 0;
struct termios gRescueModes;
bool gAtExitRegistered = false;

bool gInstalled = false;
struct sigaction gPreviousCrash[kCrashSignals.size()];
struct sigaction gPreviousOwn[kOwnSignals.size()];
// Previous actions of the ending signals and of SIGPIPE, by signal number.
struct sigaction gPreviousEnding[kSignalSlots];
bool gTookEnding[kSignalSlots] = {};
struct sigaction gPreviousPipe;
alignas(16) char gAltStack[kAltStackSize];

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void OnShutdownSignal(int) {
  const int saved = errno;
  gShutdown = 1;
  Wake();
  errno = saved;
}

void OnResizeSignal(int) {
  const int saved = errno;
  gResize = 1;
  Wake();
  errno = saved;
}

void OnCrashSignal(int sig) {
  HangUpShell();
  RescueTerminal();
  // Hand the signal to whoever had it before (the default action, or a sanitizer's report).
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == sig) sigaction(sig, &gPreviousCrash[i], nullptr);
  }
  raise(sig);
}

// An ending signal: the terminal first, then the action the signal had before (the default one,
// so the process ends by that signal as it would have without us).
void OnEndingSignal(int sig) {
  HangUpShell();
  RescueTerminal();
  if (sig > 0 && sig < kSignalSlots) sigaction(sig, &gPreviousEnding[sig], nullptr);
  raise(sig);
}

// Only signals left at their default take the rescue: one the parent set to be ignored (nohup)
// stays ignored.
void TakeEndingSignal(int sig, const struct sigaction& rescue) {
  if (sig <= 0 || sig >= kSignalSlots) return;
  struct sigaction now{};
  if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO)) return;
  gPreviousEnding[sig] = now;
  gTookEnding[sig] = sigaction(sig, &rescue, nullptr) == 0;
}

void RescueAtExit() { RescueTerminal(); }

}  // namespace

void InstallHandlers() {
  if (gInstalled) return;
  gInstalled = true;

  // A stack overflow must still be able to give the terminal back.
  stack_t alt{};
  alt.ss_sp = gAltStack;
  alt.ss_size = sizeof gAltStack;
  sigaltstack(&alt, nullptr);

  struct sigaction own{};
  sigemptyset(&own.sa_mask);
  own.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kOwnSignals.size(); ++i) {
    own.sa_handler = kOwnSignals[i] == SIGWINCH ? OnResizeSignal : OnShutdownSignal;
    sigaction(kOwnSignals[i], &own, &gPreviousOwn[i]);
  }

  struct sigaction crash{};
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_ONSTACK;
  crash.sa_handler = OnCrashSignal;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &crash, &gPreviousCrash[i]);

  struct sigaction ending{};
  sigemptyset(&ending.sa_mask);
  ending.sa_flags = SA_ONSTACK;
  ending.sa_handler = OnEndingSignal;
  for (const int sig : kEndingSignals) TakeEndingSignal(sig, ending);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) TakeEndingSignal(sig, ending);

  // A printer command or a peer that went away is reported where it is written to.
  struct sigaction ignore{};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &gPreviousPipe);
}

void RemoveHandlers() {
  if (!gInstalled) return;
  for (std::size_t i = 0; i < kOwnSignals.size(); ++i) sigaction(kOwnSignals[i], &gPreviousOwn[i], nullptr);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) sigaction(kCrashSignals[i], &gPreviousCrash[i], nullptr);
  for (int sig = 1; sig < kSignalSlots; ++sig) {
    if (gTookEnding[sig]) sigaction(sig, &gPreviousEnding[sig], nullptr);
    gTookEnding[sig] = false;
  }
  sigaction(SIGPIPE, &gPreviousPipe, nullptr);
  gInstalled = false;
}

bool ShutdownRequested() { return gShutdown != 0; }

void RequestShutdown() {
  gShutdown = 1;
  Wake();
}

bool TakeResize() {
  if (gResize == 0) return false;
  gResize = 0;
  return true;
}

void SetShellGroup(pid_t group) { gShellGroup.store(group); }

void HangUpShell() {
  const pid_t group = gShellGroup.exchange(0);
  if (group <= 0) return;
  const int saved = errno;
  kill(-group, SIGHUP);
  // A stopped shell would only see the hang-up once continued.
  kill(-group, SIGCONT);
  errno = saved;
}

void SetWakeFd(int fd) { gWakeFd.store(fd); }

void Wake() {
  const int fd = gWakeFd.load();
  if (fd < 0) return;
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing is lost when this write fails.
  [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
}

void ArmTerminalRescue(int fd, std::string_view resetBytes, int modesFd, const struct termios& modes) {
  gRescueArmed = 0;
  gRescueLength = std::min(resetBytes.size(), kRescueCapacity);
  std::memcpy(gRescueBytes, resetBytes.data(), gRescueLength);
  gRescueFd = fd;
  gRescueModesFd = modesFd;
  gRescueModes = modes;
  if (!gAtExitRegistered) {
    gAtExitRegistered = true;
    std::atexit(RescueAtExit);
  }
  gRescueArmed = 1;
}

void DisarmTerminalRescue() { gRescueArmed = 0; }

void RescueTerminal() {
  if (gRescueArmed == 0) return;
  gRescueArmed = 0;
  WriteAll(gRescueFd, gRescueBytes, gRescueLength);
  tcsetattr(gRescueModesFd, TCSAFLUSH, &gRescueModes);
}

}  // namespace korval::process_signals
