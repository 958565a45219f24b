#pragma once
// The two questions every program of the package answers before it does anything else, with
// no terminal and no station needed: --help (or -h) and --version. Header only, so that kvconv,
// which links nothing of KORVAL, answers them the same way.
#include <cstdio>
#include <optional>
#include <string_view>

namespace korval {

// When the first argument asks one of them: prints the usage or "name version" on standard
// output and returns the exit code 0; otherwise nullopt.
inline std::optional<int> AnswerHelpOrVersion(int argc, char** argv, std::string_view name, std::string_view usage) {
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  if (option == "--help" || option == "-h") {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
  } else if (option == "--version") {
    std::printf("%.*s %s\n", static_cast<int>(name.size()), name.data(), KORVAL_VERSION);
  } else {
    return std::nullopt;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace korval
