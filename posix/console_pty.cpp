/*
 * Forks a child onto a pseudo-terminal and steps it in turn with the parent over two pipes, one
 * carrying report lines up and the other single go bytes down. Sync writes a tag and blocks; Await
 * gathers terminal output and reports until that tag arrives, and Continue lets the child go on.
 * Run comes before all of these. `child_` is positive only while there is a child still to be
 * reaped, which Kill, Signal and Finish rely on.
 */
#include "posix/console_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace korval {

namespace {

constexpr int kQuietMs = 60;  // pty output travels through a kernel work queue: let it settle

uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads what is there without waiting longer than `waitMs`; false at end of file.
bool ReadSome(int fd, std::string& into, int waitMs) {
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  // A time-out is not an end of file: the caller may simply try again.
  if (poll(&p, 1, waitMs) <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // Once no process holds the slave side, Linux fails the master's read with EIO, which counts as
  // the end here.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

void PtyChild::Report(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  WriteAll(reportFd_, text);
}

void PtyChild::Sync(std::string_view tag) {
  Report(tag);
  char go = 0;
  // Also returns when the parent's end of the pipe closes, since read then gives 0.
  while (read(goFd_, &go, 1) < 0 && errno == EINTR) {
  }
}

PtyHarness::PtyHarness(int rows, int columns, std::string term) : term_(std::move(term)) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
}

PtyHarness::~PtyHarness() {
  Kill();
  for (int fd : {master_, slave_, reportRead_, goWrite_}) {
    if (fd >= 0) close(fd);
  }
}

void PtyHarness::Kill() {
  if (child_ <= 0) return;
  kill(child_, SIGKILL);
  int status = 0;
  waitpid(child_, &status, 0);
  // Forgetting the reaped pid keeps a later Signal or Kill from hitting an unrelated process that
  // was given the same number.
  child_ = -1;
}

void PtyHarness::Run(const std::function<int(PtyChild&)>& body) {
  int report[2];
  int go[2];
  if (pipe(report) != 0 || pipe(go) != 0) throw std::runtime_error("pipe failed");
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    close(master_);
    close(report[0]);
    close(go[1]);
    // Only a session leader without a terminal can take one as its controlling terminal, so setsid
    // comes before TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    // If the slave is itself 0, 1 or 2, closing it would take away a standard stream.
    if (slave_ > 2) close(slave_);
    setenv("TERM", term_.c_str(), 1);
    PtyChild child(report[1], go[0]);
    int result = 1;
    try {
      result = body(child);
    } catch (...) {
      result = 2;
    }
    // Skips exit handlers and the flushing of stdio buffers copied by the fork, which would
    // otherwise print the parent's pending output a second time.
    _exit(result);
  }
  // With the parent's copy of the write end closed, the report pipe reaches end of file when the
  // child exits, and that is how Await notices.
  close(report[1]);
  close(go[0]);
  close(slave_);
  slave_ = -1;
  reportRead_ = report[0];
  goWrite_ = go[1];
}

PtyStep PtyHarness::Await(std::string_view tag, int timeoutMs) {
  PtyStep step;
  const uint64_t end = NowMs() + static_cast<uint64_t>(timeoutMs);
  while (true) {
    std::size_t newline;
    while ((newline = reportBuffer_.find('\n')) != std::string::npos) {
      std::string line = reportBuffer_.substr(0, newline);
      reportBuffer_.erase(0, newline + 1);
      if (line == tag) {
        // Output written before the sync is on its way; collect it until the pty is quiet.
        std::size_t before;
        // Each pass reads at most 4096 bytes, so 10000 waiting bytes take at least three passes,
        // and one more that brings nothing within kQuietMs ends the loop.
        do {
          before = step.output.size();
          ReadSome(master_, step.output, kQuietMs);
        } while (step.output.size() != before);
        return step;
      }
      step.reports.push_back(std::move(line));
    }
    if (NowMs() > end) {
      Kill();
      throw std::runtime_error("the child did not reach \"" + std::string(tag) + "\"; output so far: " + step.output);
    }
    pollfd fds[2] = {{master_, POLLIN, 0}, {reportRead_, POLLIN, 0}};
    if (poll(fds, 2, 50) <= 0) continue;
    if (fds[0].revents & POLLIN) ReadSome(master_, step.output, 0);
    // A hang-up may come with lines still in the pipe; they are read first, so a tag sent just
    // before the exit is still found.
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buffer[512];
      const ssize_t n = read(reportRead_, buffer, sizeof buffer);
      if (n > 0) {
        reportBuffer_.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        Kill();
        throw std::runtime_error("the child ended before \"" + std::string(tag) + "\"; output: " + step.output);
      }
    }
  }
}

// One byte releases one Sync; a surplus byte would stay in the pipe and let the next Sync through
// at once.
void PtyHarness::Continue() { WriteAll(goWrite_, "g"); }

void PtyHarness::Type(std::string_view bytes) { WriteAll(master_, bytes); }

void PtyHarness::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the child
}

void PtyHarness::HangUp() {
  if (master_ >= 0) close(master_);
  // With -1, poll skips the entry, ReadSome returns at once and the destructor does not close the
  // number again.
  master_ = -1;
}

void PtyHarness::Signal(int signal) {
  if (child_ > 0) kill(child_, signal);
}

std::string PtyHarness::Finish(int timeoutMs) {
  std::string output;
  const uint64_t end = NowMs() + static_cast<uint64_t>(timeoutMs);
  while (child_ > 0) {
    int status = 0;
    const pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      // A death by signal is stored as 128 plus its number, so SIGKILL (9) gives 137.
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      child_ = -1;
      break;
    }
    if (NowMs() > end) {
      Kill();
      throw std::runtime_error("the child did not end; output: " + output);
    }
    // After HangUp, ReadSome no longer waits, and without this sleep the loop would spin.
    if (master_ < 0) usleep(20'000);
    // Reading goes on during the wait because a child blocked on a full terminal buffer could not
    // exit.
    ReadSome(master_, output, 20);
  }
  std::size_t before;
  do {
    before = output.size();
    ReadSome(master_, output, kQuietMs);
  } while (output.size() != before);
  return output;
}

}  // namespace korval
