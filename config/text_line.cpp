/*
 * Reads text files line by line, whichever line end or byte-order mark an editor left in them.
 */
#include "config/text_line.h"

#include <string_view>

namespace korval {

namespace {
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
}

bool ReadTextLine(std::istream& in, std::size_t maxLength, std::string& line) {
  line.clear();
  if (!std::getline(in, line)) return false;
  while (!line.empty() && line.back() == '\r') line.pop_back();
  // Cut after the CRs are gone, so they do not count towards the limit.
  if (line.size() > maxLength) line.resize(maxLength);
  return true;
}

bool AtEndOfText(std::istream& in) {
  return in.peek() == std::istream::traits_type::eof();
}

void SkipByteOrderMark(std::istream& in) {
  const std::istream::pos_type start = in.tellg();
  char head[3] = {};
  in.read(head, sizeof head);
  if (in.gcount() == sizeof head && std::string_view(head, sizeof head) == kUtf8ByteOrderMark) return;
  // Anything else is read as it stands, from where it began.
  in.clear();
  // Reading a file shorter than three bytes sets the fail bit, and seekg does nothing until that
  // is cleared.
  in.seekg(start);
}

}  // namespace korval
