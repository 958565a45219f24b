#pragma once
// Process-wide signal state of the POSIX platform (internal to platform/). Signals are
// process-wide by nature, and a handler can reach nothing but static storage, so this small
// module is the one place that keeps such state: the shutdown and resize flags, the descriptor
// that wakes the event wait, and the prepared bytes that give the terminal back after a crash.
#include <sys/types.h>

#include <string_view>

struct termios;

namespace korval::process_signals {

// SIGTERM, SIGHUP (shutdown flag), SIGWINCH (resize flag), the crash signals SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT and every other signal whose default ends the process (SIGUSR1,
// SIGALRM, the realtime signals, ...; terminal rescue, then the previous action, so the process
// still ends by that signal); SIGPIPE is ignored. Idempotent.
void InstallHandlers();
// Puts back the actions found at InstallHandlers.
void RemoveHandlers();

bool ShutdownRequested();
void RequestShutdown();
// True once per terminal resize.
bool TakeResize();

// The process group of a running command shell, 0 for none. Every signal that ends KORVAL
// (crash or ending signal) hangs it up first, so that neither the shell nor what it started
// outlives the program; SIGTERM and SIGHUP go through the shell's wait instead.
void SetShellGroup(pid_t group);
// Async-signal-safe: SIGHUP and SIGCONT to the shell's group, which is then forgotten.
void HangUpShell();

// The write end of the event wait's self-pipe; -1 for none. Written to by every handler.
void SetWakeFd(int fd);
// Async-signal-safe and thread-safe.
void Wake();

// While the full screen is up: what to write to `fd`, and which terminal modes to put back on
// `modesFd`, if the program dies (crash signal) or leaves through exit() without stopping the
// console.
void ArmTerminalRescue(int fd, std::string_view resetBytes, int modesFd, const struct termios& modes);
void DisarmTerminalRescue();
// Async-signal-safe; does nothing when not armed.
void RescueTerminal();

}  // namespace korval::process_signals
