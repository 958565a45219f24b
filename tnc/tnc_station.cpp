#include "tnc/tnc_station.h"

namespace korval {

TncStation StationForTnc(const Settings& settings, bool scriptSetsCall, bool scriptNamesNode) {
  TncStation station;
  station.nodes = settings.nodes;
  // The built-in MYCALL is a placeholder, no one's login.
  if (!scriptSetsCall && settings.myCall != Settings().myCall) station.loginCall = settings.myCall;
  station.scriptNamesNode = scriptNamesNode;
  return station;
}

}  // namespace korval
