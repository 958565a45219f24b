#include "tnc/tnc_command.h"

#include <cctype>

#include "platform/ascii.h"

namespace korval {

namespace {

constexpr long kHighestPort = 65535;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ValidPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  long value = 0;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kHighestPort;
}

bool HasBlank(std::string_view text) {
  return text.find_first_of(" \t") != std::string_view::npos;
}

}  // namespace

std::optional<NodeAddress> ParseNodeAddress(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  std::string_view host = text;
  std::string_view port = kTelnetPort;
  const auto blank = text.find_first_of(" \t");
  if (blank != std::string_view::npos) {
    host = text.substr(0, blank);
    port = Trim(text.substr(blank));
  } else if (text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
    }
  } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    if (text.find(':') != colon) return std::nullopt;  // a bare IPv6 address needs brackets
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty() || HasBlank(host) || HasBlank(port) || !ValidPort(port)) return std::nullopt;
  return NodeAddress{std::string(host), std::string(port)};
}

TncCommand ParseTncCommand(std::string_view line) {
  line = Trim(line);
  TncCommand command;
  if (line.empty()) return command;
  const char letter = AsciiUpper(line.front());
  const std::string_view argument = Trim(line.substr(1));
  switch (letter) {
    case 'C':
      command.kind = TncCommand::Kind::Connect;
      if (!argument.empty()) {
        command.address = ParseNodeAddress(argument);
        if (!command.address) {
          command.kind = TncCommand::Kind::BadAddress;
          command.argument = std::string(argument);
        }
      }
      return command;
    case 'D':
      command.kind = TncCommand::Kind::Disconnect;
      return command;
    case 'I':
      command.kind = TncCommand::Kind::SetCall;
      command.argument = std::string(argument);
      return command;
    default:
      command.kind = TncCommand::Kind::Unknown;
      return command;
  }
}

}  // namespace korval
