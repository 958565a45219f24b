#pragma once
// The command lines of the network TNC: a line that begins with ESC is for the TNC itself,
// ESC C [host[:port] | host port] connects, ESC D disconnects, ESC I call sets the login.
#include <optional>
#include <string>
#include <string_view>

#include "config/node_address.h"

namespace korval {

struct TncCommand {
  enum class Kind { Empty, Connect, Disconnect, SetCall, Unknown, BadAddress };
  Kind kind = Kind::Empty;
  std::optional<NodeAddress> address;  // Connect with an argument
  std::string argument;                // SetCall: the callsign; BadAddress: the text given
};

// `line` is what follows the ESC, without the CR: optional blanks, the letter, the argument.
TncCommand ParseTncCommand(std::string_view line);

}  // namespace korval
