#pragma once
// Line reading for the hand-edited start-up files: LF or CR LF ends a line, and a line longer
// than the reader's limit keeps only its first characters (the rest of the line is dropped).
#include <cstddef>
#include <istream>
#include <string>

namespace korval {

// Reads the next line into `line`, without its line end, cut to `maxLength` characters.
// Returns false when the stream has no line left.
bool ReadTextLine(std::istream& in, std::size_t maxLength, std::string& line);

// True when nothing is left to read: no further line, not even an empty one.
bool AtEndOfText(std::istream& in);

}  // namespace korval
