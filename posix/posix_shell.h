#pragma once
// The command shell on POSIX: fork and exec in a process group of its own that gets the
// terminal's foreground, with default signal dispositions and an empty signal mask, so that
// Ctrl-C and Ctrl-Z act at its prompt although KORVAL ignores them. KORVAL's own threads (the
// link readers) go on meanwhile; the main thread waits for the shell, and a SIGTERM or SIGHUP
// that arrives meanwhile hangs the shell up so that the orderly shutdown can follow. Any other
// signal that ends KORVAL hangs the shell's process group up before the program goes.
#include "platform/command_shell.h"

namespace korval {

class PosixShell : public CommandShell {
 public:
  // terminalFd: the terminal handed over (standard input); outputFd: where the banner goes.
  explicit PosixShell(int terminalFd = 0, int outputFd = 1) : terminalFd_(terminalFd), outputFd_(outputFd) {}
  ShellOutcome RunShell(const std::string& program, const std::filesystem::path& directory,
                        std::string_view banner) override;

 private:
  int terminalFd_;
  int outputFd_;
};

}  // namespace korval
