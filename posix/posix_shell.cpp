#include "posix/posix_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"
#include "posix/process_signals.h"
#include "posix/terminfo_query.h"

namespace korval {

namespace {

// Bright white on black, as the banner is shown.
constexpr std::string_view kBannerColours = "\x1b[0;1;37;40m";
constexpr int kShutdownCheckMs = 250;
constexpr int kChildFailed = 127;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Gives the terminal's foreground to a process group; SIGTTOU is blocked around the call, so a
// process in the background may take the terminal back.
void GiveTerminal(int fd, pid_t group) {
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &block, &previous);
  tcsetpgrp(fd, group);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

[[noreturn]] void RunChild(const std::string& program, const std::filesystem::path& directory, int terminalFd,
                           bool ownsTerminal, int reportFd) {
  setpgid(0, 0);
  if (ownsTerminal) GiveTerminal(terminalFd, getpid());
  // What KORVAL ignores or blocks for itself is not the shell's business.
  struct sigaction standard{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &standard, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (chdir(directory.c_str()) == 0) execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  const int error = errno;
  [[maybe_unused]] const ssize_t n = write(reportFd, &error, sizeof error);
  _exit(kChildFailed);
}

// The error the child reported before it could exec, or 0 once the exec closed the pipe.
int ReadChildError(int fd) {
  int error = 0;
  for (;;) {
    const ssize_t n = read(fd, &error, sizeof error);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
  }
}

// Waits for the shell to end. A stopped shell has nobody else to continue it; a shutdown request
// hangs its process group up.
void WaitForShell(pid_t pid, int terminalFd, bool ownsTerminal) {
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool hungUp = false;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (done == pid) {
      if (WIFEXITED(status) || WIFSIGNALED(status)) break;
      if (WIFSTOPPED(status)) {
        if (ownsTerminal) GiveTerminal(terminalFd, pid);
        kill(-pid, SIGCONT);
      }
    } else if (done < 0 && errno != EINTR) {
      break;
    }
    if (!hungUp && process_signals::ShutdownRequested()) {
      kill(-pid, SIGHUP);
      kill(-pid, SIGCONT);
      hungUp = true;
    }
    if (pidFd >= 0) {
      pollfd fd{pidFd, POLLIN, 0};
      poll(&fd, 1, kShutdownCheckMs);
    } else {
      poll(nullptr, 0, kShutdownCheckMs / 2);
    }
  }
  if (pidFd >= 0) close(pidFd);
}

}  // namespace

ShellOutcome PosixShell::RunShell(const std::string& program, const std::filesystem::path& directory,
                                  std::string_view banner) {
  const bool ownsTerminal = isatty(terminalFd_) == 1 && tcgetpgrp(terminalFd_) == getpgrp();
  WriteAll(outputFd_, std::string(kBannerColours) + TerminfoString("clear", "\x1b[H\x1b[2J") + Cp437ToUtf8(banner) +
                          "\r\n");

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return ShellOutcome{false, errno == ENOMEM, errno};
  // No signal is taken on this thread until the shell's group is known to the handlers that
  // hang it up; the child unblocks them once its own actions are the default ones.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(report[0]);
    close(report[1]);
    return ShellOutcome{false, error == ENOMEM, error};
  }
  if (pid == 0) {
    close(report[0]);
    RunChild(program, directory, terminalFd_, ownsTerminal, report[1]);
  }
  close(report[1]);
  // Both sides set the group and the foreground, so neither waits for the other.
  setpgid(pid, pid);
  process_signals::SetShellGroup(pid);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (ownsTerminal) GiveTerminal(terminalFd_, pid);
  const int error = ReadChildError(report[0]);
  close(report[0]);
  WaitForShell(pid, terminalFd_, ownsTerminal);
  process_signals::SetShellGroup(0);
  if (ownsTerminal) GiveTerminal(terminalFd_, getpgrp());
  if (error != 0) return ShellOutcome{false, error == ENOMEM, error};
  return ShellOutcome{};
}

}  // namespace korval
