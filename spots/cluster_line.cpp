/*
 * Column helpers that copy, cut and pad text, and the step that brings a line to its fixed width.
 */
#include "spots/cluster_line.h"

namespace korval {

std::string Columns(std::string_view text, std::size_t first, std::size_t count) {
  return std::string(ColumnsView(text, first, count));
}

std::string Cut(std::string_view text, std::size_t max) { return std::string(text.substr(0, max)); }

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  // Returning early keeps the unsigned subtraction below from wrapping.
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ').append(text);
}

std::string Blanks(long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

void NormaliseLine(ClusterLine& line) {
  // The line's own "DX de" stands in column 1; only a later one starts a glued second spot.
  const std::size_t glued = line.size() > 1 ? line.find("DX de", 1) : std::string::npos;
  // Cutting before the resize lets blanks fill the freed columns: "G1TLH: look at DX de W1AW"
  // keeps 15 characters and gains 64 blanks.
  if (glued != std::string::npos) line.erase(glued);
  line.resize(kLineColumns, ' ');
}

}  // namespace korval
