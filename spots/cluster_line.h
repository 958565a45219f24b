#pragma once
// The line being completed, in the cluster's user format. Up to 255 characters while it is
// assembled; exactly 79 once the dispatcher has normalised it. Columns count from 1.
#include <cstddef>
#include <string>
#include <string_view>

namespace korval {

using ClusterLine = std::string;

constexpr std::size_t kClusterLineMax = 255;
constexpr std::size_t kLineColumns = 79;

// The character in a column, or a blank past the end of the text.
inline char ColumnOf(std::string_view text, std::size_t column) {
  if (column < 1 || column > text.size()) return ' ';
  return text[column - 1];
}
// count characters from a column on, without a copy; whatever lies past the end of the text is
// left out.
inline std::string_view ColumnsView(std::string_view text, std::size_t first, std::size_t count) {
  if (first < 1 || first > text.size()) return {};
  return text.substr(first - 1, count);
}
// The same as a string of its own.
std::string Columns(std::string_view text, std::size_t first, std::size_t count);
// Text cut to at most max characters.
std::string Cut(std::string_view text, std::size_t max);
// Text padded with blanks on the right to width (longer text is left as it is).
std::string PadRight(std::string_view text, std::size_t width);
// Text with blanks on the left to width (longer text is left as it is).
std::string PadLeft(std::string_view text, std::size_t width);
// n blanks; a count below one gives none.
std::string Blanks(long n);

// Drops a second spot glued to the line (a "DX de" after column 1), then cuts or pads the line
// with blanks to exactly 79 columns.
void NormaliseLine(ClusterLine& line);

}  // namespace korval
