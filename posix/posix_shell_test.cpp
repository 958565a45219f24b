#include "posix/posix_shell.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "posix/process_signals.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

using namespace std::chrono_literals;

// Stands in for the operator's shell: notes its PID and that of a command it started in its
// own process group, then waits for that command.
constexpr std::string_view kShellScript =
    "#!/bin/sh\n"
    "sleep 300 &\n"
    "echo $! > command.pid\n"
    "echo $$ > shell.pid.new && mv shell.pid.new shell.pid\n"
    "wait\n";

// True once the process is gone or has ended and waits to be reaped (by whoever took it over).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (text.empty()) return true;
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!Ended(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

pid_t ReadPid(const ScratchDirectory& dir, std::string_view name) {
  const std::string text = dir.Read(name);
  return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
}

// A KORVAL in a process of its own, in the command shell; returns its PID.
pid_t StartProgramInShell(const ScratchDirectory& dir) {
  const pid_t program = fork();
  if (program == 0) {
    // A crash signal must not leave a core file behind the test.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    process_signals::InstallHandlers();
    const int quiet = open("/dev/null", O_RDWR | O_CLOEXEC);
    PosixShell shell(quiet, quiet);
    shell.RunShell((dir / "shell.sh").string(), dir.path(), "banner");
    _exit(0);
  }
  return program;
}

TEST(PosixShellTest, EverySignalThatEndsTheProgramHangsUpTheShellAndWhatItStarted) {
  const int kinds[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGRTMIN + 2, SIGSEGV, SIGABRT, SIGTERM, SIGHUP};
  for (const int sig : kinds) {
    SCOPED_TRACE(std::string("signal ") + strsignal(sig));
    ScratchDirectory dir;
    dir.Write("shell.sh", kShellScript);
    std::filesystem::permissions(dir / "shell.sh", std::filesystem::perms::owner_all);
    const pid_t program = StartProgramInShell(dir);
    ASSERT_GT(program, 0);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!dir.Has("shell.pid") && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    const pid_t shell = ReadPid(dir, "shell.pid");
    const pid_t command = ReadPid(dir, "command.pid");
    ASSERT_GT(shell, 0);
    ASSERT_GT(command, 0);
    ASSERT_EQ(getpgid(command), shell);  // the command is in the shell's group

    kill(program, sig);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    if (sig == SIGTERM || sig == SIGHUP) {
      // The orderly way: the shell is hung up and the program goes on to its own shutdown.
      EXPECT_TRUE(WIFEXITED(status));
    } else if (sig == SIGSEGV || sig == SIGABRT) {
      // A sanitizer that had the crash signals before reports, then exits or aborts.
      EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) != 0);
    } else {
      // The program still ends by the signal itself.
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_TRUE(EndsWithin(shell, 5s)) << "the shell outlived the program";
    EXPECT_TRUE(EndsWithin(command, 5s)) << "the shell's command outlived the program";
    kill(-shell, SIGKILL);
  }
}

}  // namespace
}  // namespace korval
