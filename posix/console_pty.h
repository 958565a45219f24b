#pragma once
// Runs a piece of code in a child process whose terminal is a pseudo-terminal, and lets the
// parent read every byte it writes there, type at it and resize it. For the console's tests and
// its output benchmark.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

// The child's side: reports lines to the parent and waits for it at sync points.
class PtyChild {
 public:
  PtyChild(int reportFd, int goFd) : reportFd_(reportFd), goFd_(goFd) {}
  void Report(std::string_view line);
  // Reports `tag` and waits until the parent has read the output so far and continues.
  void Sync(std::string_view tag);

 private:
  int reportFd_;
  int goFd_;
};

struct PtyStep {
  std::string output;                // terminal bytes written since the previous step
  std::vector<std::string> reports;  // lines reported since the previous step, the tag excluded
};

class PtyHarness {
 public:
  PtyHarness(int rows, int columns, std::string term);
  ~PtyHarness();
  PtyHarness(const PtyHarness&) = delete;
  PtyHarness& operator=(const PtyHarness&) = delete;

  // Starts `body` in the child (the pty is its controlling terminal and its fds 0, 1 and 2); the
  // child exits with body's result.
  void Run(const std::function<int(PtyChild&)>& body);
  // Collects output and reports until the child syncs on `tag`; throws on a time-out or when the
  // child ends first. The child goes on at Continue().
  PtyStep Await(std::string_view tag, int timeoutMs = 5000);
  void Continue();
  void Type(std::string_view bytes);
  void Resize(int rows, int columns);
  // Closes the terminal's far end, as when the terminal window is closed.
  void HangUp();
  void Signal(int signal);
  // Waits for the child to end; its remaining output is returned, the exit status stored.
  std::string Finish(int timeoutMs = 5000);
  int ExitStatus() const { return exitStatus_; }

 private:
  void Kill();

  int master_ = -1;
  int slave_ = -1;
  int reportRead_ = -1;
  int goWrite_ = -1;
  pid_t child_ = -1;
  int exitStatus_ = -1;
  std::string reportBuffer_;
  std::string term_;
};

}  // namespace korval
