#pragma once
// Where the network TNC finds a cluster node: "host:port" as KORVAL.CFG's NODE list and the
// ESC C command write it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

constexpr std::string_view kTelnetPort = "23";

struct NodeAddress {
  std::string host;
  std::string port;
  std::string Text() const { return host + ":" + port; }
  friend bool operator==(const NodeAddress&, const NodeAddress&) = default;
};

// "host:port", "host port", "host" (telnet port) or "[v6 address]:port"; nullopt when the text
// is empty, the port is not a number from 1 to 65535, or there is more than host and port.
std::optional<NodeAddress> ParseNodeAddress(std::string_view text);

// The NODE value: one or more "host:port" (or "[v6 address]:port") separated by commas, in the
// order they are to be tried. Stricter than ESC C: every item names its port, and a host is made
// of letters, digits, ".", "-" and "_" (hex digits, ":" and "." inside the brackets); nullopt
// for anything else, an empty item included.
std::optional<std::vector<NodeAddress>> ParseNodeList(std::string_view text);

}  // namespace korval
