#include "posix/printer/posix_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace korval {

namespace {

constexpr char kCommandMark = '|';
constexpr const char* kShell = "/bin/sh";
constexpr const char* kDiscard = "/dev/null";
constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask
constexpr std::string_view kFileLineEnd = "\n";
constexpr std::string_view kDeviceLineEnd = "\n\r";
constexpr int kReapPollMs = 10;

// One write with SIGPIPE held back in this thread: a command that stopped reading is a printer
// error, and the signal it raises must not end the program. A SIGPIPE the write raised is taken
// off the pending set again before the mask is put back.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t pipeOnly, previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

  const ssize_t written = ::write(fd, data, size);
  const int error = errno;

  if (written < 0 && error == EPIPE && !alreadyPending) {
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

}  // namespace

PosixPrinter::PosixPrinter(std::optional<std::string> target, PrinterTimings timings) : timings_(timings) {
  if (!target || target->empty()) return;
  if ((*target)[0] == kCommandMark) {
    command_ = target->substr(1);
    // Nothing but blanks after the mark is no command at all.
    if (command_.find_first_not_of(" \t") == std::string::npos) command_.clear();
  } else {
    path_ = *target;
  }
}

PosixPrinter::~PosixPrinter() {
  Close();
  ReapStragglers();
}

std::optional<std::string> PosixPrinter::TargetFromEnvironment() {
  const char* value = std::getenv(kPrinterVariable);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string_view PosixPrinter::LineEnd() const { return rawDevice_ ? kDeviceLineEnd : kFileLineEnd; }

bool PosixPrinter::Ready() {
  ReapStragglers();
  if (fd_ >= 0) return true;
  if (!command_.empty()) return StartCommand();
  if (!path_.empty()) return OpenFile();
  return false;
}

bool PosixPrinter::OpenFile() {
  // Non-blocking, so that a device or FIFO with nobody behind it is "not ready" instead of a hang.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                        kNewFileMode);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return false;
  }
  rawDevice_ = S_ISCHR(info.st_mode);
  fd_ = fd;
  return true;
}

bool PosixPrinter::StartCommand() {
  int ends[2];
  // Close-on-exec: a shell started with Alt-D must not keep the command's input open.
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  // While the full screen is up nothing else may write to the terminal ("request id is ..." of lp).
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kDiscard, O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, noneBlocked;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  char shellName[] = "sh";
  char commandFlag[] = "-c";
  char* argv[] = {shellName, commandFlag, command_.data(), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, kShell, &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (spawned != 0) {
    ::close(ends[1]);
    return false;
  }
  const int flags = ::fcntl(ends[1], F_GETFL);
  ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
  fd_ = ends[1];
  child_ = pid;
  rawDevice_ = false;
  return true;
}

bool PosixPrinter::WriteAll(std::string_view bytes) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timings_.writeTimeoutMs);
  while (!bytes.empty()) {
    const ssize_t written = WriteWithoutSigpipe(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd wait{fd_, POLLOUT, 0};
      const int polled = ::poll(&wait, 1, static_cast<int>(left));
      if (polled < 0 && errno != EINTR) return false;
      // POLLERR (the reader is gone) needs no handling here: the next write reports EPIPE.
      continue;
    }
    return false;
  }
  return true;
}

bool PosixPrinter::Print(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (WriteAll(bytes)) return true;
  Close();
  return false;
}

bool PosixPrinter::PrintLine(std::string_view text) {
  std::string line(text);
  line += LineEnd();
  return Print(line);
}

void PosixPrinter::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (child_ > 0) {
    const int pid = child_;
    child_ = -1;
    FinishChild(pid);
  }
}

void PosixPrinter::FinishChild(int pid) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timings_.closeWaitMs);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kReapPollMs));
  }
  // It has the end of its input; it is the user's command, so it is not killed.
  stragglers_.push_back(pid);
}

void PosixPrinter::ReapStragglers() {
  std::erase_if(stragglers_, [](int pid) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    return done == pid || done < 0;
  });
}

}  // namespace korval
