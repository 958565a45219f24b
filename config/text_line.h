#pragma once
// Line reading for the hand-edited start-up files: LF or CR LF ends a line (an editor that wrote
// CR CR LF leaves no CR behind either), and a line longer than the reader's limit keeps only its
// first characters (the rest of the line is dropped).
#include <cstddef>
#include <istream>
#include <string>

namespace korval {

// Reads the next line into `line`, without its line end, cut to `maxLength` characters.
// Returns false when the stream has no line left.
bool ReadTextLine(std::istream& in, std::size_t maxLength, std::string& line);

// True when nothing is left to read: no further line, not even an empty one.
bool AtEndOfText(std::istream& in);

// Steps over the UTF-8 byte-order mark that some editors put at the start of a file; call it
// once, before the first line is read.
void SkipByteOrderMark(std::istream& in);

}  // namespace korval
