#include "spots/analysis/watch_lists.h"

#include <fstream>

#include "platform/ascii.h"

namespace korval {

namespace {

// A callsign as the lists keep it: exactly 12 characters.
std::string WatchCallsign(std::string_view text) {
  std::string call(text.substr(0, kWatchCallsignWidth));
  call.resize(kWatchCallsignWidth, ' ');
  return call;
}

// The next line without its LF or CR LF end, cut to maxLength; the rest of a long line is skipped
// without being kept, so a file of one endless line costs no memory. False when no line is left.
bool ReadCutLine(std::istream& in, std::size_t maxLength, std::string& line) {
  line.clear();
  std::istream::int_type c = in.get();
  if (c == std::istream::traits_type::eof()) return false;
  bool lastKept = false;  // the character before the line end is the last one kept
  while (c != std::istream::traits_type::eof() && c != '\n') {
    lastKept = line.size() < maxLength;
    if (lastKept) line.push_back(static_cast<char>(c));
    c = in.get();
  }
  if (lastKept && line.back() == '\r') line.pop_back();
  return true;
}

bool IsComment(const std::string& line) { return !line.empty() && line[0] == kWatchCommentMark; }

}  // namespace

bool SeekList::Contains(std::string_view dxCallsign) const {
  for (const std::string& call : calls) {
    if (call == dxCallsign) return true;
  }
  return false;
}

const LinkEntry* LinkList::Find(std::string_view dxCallsign) const {
  for (const LinkEntry& entry : entries) {
    if (entry.callsign == dxCallsign) return &entry;
  }
  return nullptr;
}

SeekList ReadSeekList(std::istream& in) {
  SeekList list;
  std::string line;
  while (list.calls.size() < kSeekListCapacity && ReadCutLine(in, kSeekLineRead, line)) {
    if (IsComment(line)) continue;
    list.calls.push_back(WatchCallsign(AsciiUpper(line)));
  }
  return list;
}

LinkList ReadLinkList(std::istream& in) {
  LinkList list;
  std::string line;
  while (list.entries.size() < kLinkListCapacity && ReadCutLine(in, kLinkLineRead, line)) {
    if (IsComment(line)) continue;
    line = AsciiUpper(line);
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    list.entries.push_back({WatchCallsign(std::string_view(line).substr(0, space)),
                            line.substr(space + 1, kLinkPrefixMax)});
  }
  return list;
}

SeekList LoadSeekList(const std::filesystem::path& directory) {
  std::ifstream in(directory / kSeekListFileName, std::ios::binary);
  if (!in) return {};
  return ReadSeekList(in);
}

LinkList LoadLinkList(const std::filesystem::path& directory) {
  std::ifstream in(directory / kLinkListFileName, std::ios::binary);
  if (!in) return {};
  return ReadLinkList(in);
}

}  // namespace korval
