// The CTY country file as its own author writes it: entity lines and their alias lists.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

// A fault in the CTY file, with the line it was found on.
class CtyFormatError : public std::runtime_error {
 public:
  CtyFormatError(int line, const std::string& what);
  int Line() const { return line_; }

 private:
  int line_;
};

// One entity of the CTY file with the source's own conventions kept:
// longitude counts west as positive, and the time offset has the file's sign.
struct CtyEntity {
  std::string name;
  int waz = 0;
  int itu = 0;
  std::string continent;
  double latitude = 0;
  double longitudeWest = 0;
  double timeOffset = 0;
  std::string mainPrefix;               // without the "*" that marks a non-DXCC entry
  bool dxcc = true;                     // false for a "*" entry
  std::vector<std::string> prefixes;    // prefix entries, overrides removed, in file order
  std::vector<std::string> exactCalls;  // "=" entries, overrides removed
  int line = 0;                         // line of the entity line
  int dxccNumber = 0;                   // the entity number of the award (0 until attached)
};

// Reads a whole CTY file (LF or CR LF). Throws CtyFormatError on the first fault.
std::vector<CtyEntity> ParseCtyFile(std::string_view text);

// The same author's CSV edition of the file carries the entity numbers that logs write (one
// entity a line: main prefix, name, number, ...). Sets dxccNumber of every DXCC entity by its
// main prefix; throws CtyFormatError (with the CSV line) when a line is malformed, when the two
// files do not list the same DXCC entities, or when a number is used twice.
void AttachEntityNumbers(std::vector<CtyEntity>& entities, std::string_view csvText);

}  // namespace korval
