#include "config/text_line.h"

namespace korval {

bool ReadTextLine(std::istream& in, std::size_t maxLength, std::string& line) {
  line.clear();
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > maxLength) line.resize(maxLength);
  return true;
}

bool AtEndOfText(std::istream& in) {
  return in.peek() == std::istream::traits_type::eof();
}

}  // namespace korval
