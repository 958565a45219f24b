#pragma once
// The kind of cluster line the recogniser is assembling.
#include <cstdint>

namespace korval {

enum class LineKind : uint8_t {
  None = 0,           // nothing recognised yet
  SpotUser = 1,       // "DX de "
  SpotNode = 2,       // "PC11^"
  WwvBell = 3,        // bell + "WWV de"
  WwvNode = 4,        // "PC23^"
  AnnounceAll = 5,    // "To ALL de "
  AnnounceNode = 6,   // "PC12^"
  AnnounceLocal = 7,  // "To LOCAL de "
  WwvUser = 8,        // "WWV de "
  TalkToMe = 9,       // MYCALL + " de "
};

inline bool IsSpotKind(LineKind kind) { return kind == LineKind::SpotUser || kind == LineKind::SpotNode; }
inline bool IsWwvKind(LineKind kind) {
  return kind == LineKind::WwvBell || kind == LineKind::WwvNode || kind == LineKind::WwvUser;
}
inline bool IsAnnounceKind(LineKind kind) {
  return kind == LineKind::AnnounceAll || kind == LineKind::AnnounceNode || kind == LineKind::AnnounceLocal;
}
// Kinds whose record text is a LogLine (spots and WWV); the others are kept as their ClusterLine.
inline bool HasLogLine(LineKind kind) { return IsSpotKind(kind) || IsWwvKind(kind); }

}  // namespace korval
