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
};

// Reads a whole CTY file (LF or CR LF). Throws CtyFormatError on the first fault.
std::vector<CtyEntity> ParseCtyFile(std::string_view text);

}  // namespace korval
