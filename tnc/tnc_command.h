#pragma once
// The command lines of the network TNC: a line that begins with ESC is for the TNC itself,
// ESC C [host[:port] | host port] connects, ESC D disconnects, ESC I call sets the login.
#include <optional>
#include <string>
#include <string_view>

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

struct TncCommand {
  enum class Kind { Empty, Connect, Disconnect, SetCall, Unknown, BadAddress };
  Kind kind = Kind::Empty;
  std::optional<NodeAddress> address;  // Connect with an argument
  std::string argument;                // SetCall: the callsign; BadAddress: the text given
};

// `line` is what follows the ESC, without the CR: optional blanks, the letter, the argument.
TncCommand ParseTncCommand(std::string_view line);

}  // namespace korval
