/*
 * Splits a node address into host and port at two levels of strictness. ParseNodeAddress is the
 * lenient one: it trims the text, splits it at a blank, a closing bracket or a single colon, in
 * that order of preference, and falls back to the telnet port. ParseListItem insists on a written
 * port, lets ParseNodeAddress do the splitting and then checks the host's characters.
 * ParseNodeList runs it on the pieces between commas and gives up at the first bad one, so no
 * partial list comes back.
 */
#include "config/node_address.h"

#include <cctype>

namespace korval {

namespace {

constexpr long kHighestPort = 65535;
// Five digits keep the sum in ValidPort at 99999 or less, so it cannot overflow a long.
constexpr std::size_t kPortDigitsMax = 5;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ValidPort(std::string_view port) {
  if (port.empty() || port.size() > kPortDigitsMax) return false;
  long value = 0;
  for (char c : port) {
    // The cast is needed because isdigit is undefined for a negative char.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= kHighestPort;
}

bool HasBlank(std::string_view text) { return text.find_first_of(" \t") != std::string_view::npos; }

bool HostNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}
bool V6Character(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

// One NODE item: the port written out, the host of plain name characters.
std::optional<NodeAddress> ParseListItem(std::string_view item) {
  const bool bracketed = !item.empty() && item.front() == '[';
  // Only tells whether a port follows. In "[::1]:8000" the address has colons of its own, so "]:"
  // is looked for instead.
  const std::size_t colon = bracketed ? item.find("]:") : item.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<NodeAddress> address = ParseNodeAddress(item);
  if (!address) return std::nullopt;
  for (char c : address->host) {
    if (!(bracketed ? V6Character(c) : HostNameCharacter(c))) return std::nullopt;
  }
  return address;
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
    // "host 7300 extra" leaves "7300 extra" here, which the blank check at the end refuses.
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
    // In "::1" the first colon is at 0 and the last at 1; without this test it would split into
    // host ":" and port "1".
    if (text.find(':') != colon) return std::nullopt;  // a bare IPv6 address needs brackets
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty() || HasBlank(host) || HasBlank(port) || !ValidPort(port)) return std::nullopt;
  return NodeAddress{std::string(host), std::string(port)};
}

std::optional<std::vector<NodeAddress>> ParseNodeList(std::string_view text) {
  std::vector<NodeAddress> nodes;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma the substr takes all that is left. After a trailing comma that is an empty
    // item, so "a:7300," is refused.
    const std::optional<NodeAddress> node = ParseListItem(text.substr(0, comma));
    if (!node) return std::nullopt;
    nodes.push_back(*node);
    if (comma == std::string_view::npos) return nodes;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace korval
