#pragma once
// A printer for tests: records what is printed, can be switched off line, and can fail after a
// given number of bytes (the printer that goes off line in the middle of a line).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace korval::testing {

class FakePrinter : public Printer {
 public:
  static constexpr std::string_view kLineEnd = "\n";

  bool Ready() override {
    ++statusTests;
    if (online) open = true;
    return online;
  }
  bool Print(std::string_view bytes) override {
    if (!open) return false;
    for (char c : bytes) {
      if (failAfterBytes && *failAfterBytes == 0) {
        open = false;
        return false;
      }
      if (failAfterBytes) --*failAfterBytes;
      output.push_back(c);
    }
    return true;
  }
  bool PrintLine(std::string_view text) override {
    std::string line(text);
    line += kLineEnd;
    return Print(line);
  }
  void Close() override {
    if (open) ++jobs;
    open = false;
  }

  // Complete lines printed so far, without their line ends.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = output.find(kLineEnd); end != std::string::npos; end = output.find(kLineEnd, start)) {
      lines.push_back(output.substr(start, end - start));
      start = end + kLineEnd.size();
    }
    return lines;
  }

  bool online = true;
  bool open = false;
  std::optional<std::size_t> failAfterBytes;  // bytes still accepted before the printer fails
  std::string output;
  int statusTests = 0;
  int jobs = 0;  // print jobs ended by Close
};

}  // namespace korval::testing
