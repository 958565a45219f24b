#pragma once
// What the station's files tell the network TNC before it opens: where its nodes are and who
// logs in.
#include <string>
#include <vector>

#include "config/node_address.h"
#include "config/settings.h"

namespace korval {

struct TncStation {
  std::vector<NodeAddress> nodes;  // KORVAL.CFG's NODE, in the order they are tried
  std::string loginCall;           // sent after every connect; empty: only ESC I sets one
  bool scriptNamesNode = false;    // TNC.INI connects to a node of its own (ESC C host:port)
};

// The nodes of NODE; the login is MYCALL once KORVAL.CFG sets it, unless TNC.INI has an ESC I
// line, which stays the login as it always was (it is sent after the link opens, so the TNC
// must not log in before it).
TncStation StationForTnc(const Settings& settings, bool scriptSetsCall, bool scriptNamesNode);

}  // namespace korval
