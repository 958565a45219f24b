#pragma once
// The command shell of Alt-D: the terminal is handed to an interactive shell in the station
// directory until it ends. The caller has stopped the console before and starts it again after.
#include <filesystem>
#include <string>
#include <string_view>

namespace korval {

struct ShellOutcome {
  bool started = true;       // the shell ran (whatever its exit status)
  bool outOfMemory = false;  // it could not be started for want of memory
  int errorNumber = 0;       // why it could not be started (an errno value)
};

class CommandShell {
 public:
  virtual ~CommandShell() = default;
  // Runs `program` without arguments in `directory`, in the foreground of the terminal, after
  // writing `banner` (code page 437) on a cleared screen; returns once it has ended.
  virtual ShellOutcome RunShell(const std::string& program, const std::filesystem::path& directory,
                                std::string_view banner) = 0;
};

// Which shell Alt-D starts: COMSPEC if set, else SHELL, else /bin/sh (empty values count as unset).
inline std::string ShellProgram(const char* comspec, const char* shell) {
  if (comspec != nullptr && *comspec != '\0') return comspec;
  if (shell != nullptr && *shell != '\0') return shell;
  return "/bin/sh";
}

}  // namespace korval
