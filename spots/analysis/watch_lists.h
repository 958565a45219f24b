#pragma once
// The two watch files read at start-up: SEEKCALL.TXT, the callsigns that always raise the
// strongest alarm, and DXCCLINK.TXT, callsigns whose country the prefix rules would get wrong.
#include <cstddef>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

inline constexpr const char* kSeekListFileName = "SEEKCALL.TXT";
inline constexpr const char* kLinkListFileName = "DXCCLINK.TXT";

constexpr std::size_t kSeekListCapacity = 10;
constexpr std::size_t kLinkListCapacity = 100;
constexpr std::size_t kWatchCallsignWidth = 12;   // entries are space-padded to this width
constexpr std::size_t kSeekLineRead = 12;         // characters of a SEEKCALL.TXT line that count
constexpr std::size_t kLinkLineRead = 20;         // characters of a DXCCLINK.TXT line that count
constexpr std::size_t kLinkPrefixMax = 4;
constexpr char kWatchCommentMark = '#';

struct SeekList {
  std::vector<std::string> calls;  // each 12 characters, upper case, space-padded

  bool Contains(std::string_view dxCallsign) const;
};

struct LinkEntry {
  std::string callsign;  // 12 characters, upper case, space-padded
  std::string prefix;    // at most 4 characters
};

struct LinkList {
  std::vector<LinkEntry> entries;

  // The entry for a DX callsign (12 characters, space-padded), or null.
  const LinkEntry* Find(std::string_view dxCallsign) const;
};

SeekList ReadSeekList(std::istream& in);
LinkList ReadLinkList(std::istream& in);

// Read from the station directory; a missing file gives an empty list and no message.
SeekList LoadSeekList(const std::filesystem::path& directory);
LinkList LoadLinkList(const std::filesystem::path& directory);

}  // namespace korval
