// The shipped station data, COUNTRY.DAT and DXCC.RAW, built from the entities of a CTY file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/ctyconv/cty_source.h"

namespace korval {

// The prefix search tries the first 4, 3, 2 and 1 characters of a callsign.
constexpr std::size_t kSearchPrefixMax = 4;
constexpr std::size_t kMainPrefixMax = 4;
constexpr std::size_t kCountryNameMax = 40;
// The country window reads lines of at most 80 characters, so no line may be longer.
constexpr std::size_t kCountryLineMax = 80;

// DXCC.RAW: fixed 44-byte records, no line ends.
constexpr std::size_t kDxccPrefixLength = 4;
constexpr std::size_t kDxccNameLength = 20;
constexpr std::size_t kDxccSlotCount = 14;
constexpr std::size_t kDxccReservedLength = 6;
constexpr std::size_t kDxccRecordSize = kDxccPrefixLength + kDxccNameLength + kDxccSlotCount + kDxccReservedLength;
constexpr std::size_t kDxccCapacity = 400;
constexpr char kNotWorked = '-';

// A fault that stops the generation; the source file is wrong or needs a new rule here.
class StationDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One DXCC entity: one COUNTRY.DAT block and one DXCC.RAW row.
struct StationEntity {
  std::string prefix;  // main prefix: data-line prefix and DXCC.RAW prefix alike
  std::string name;    // as the source writes it, blanks included
  int itu = 0;
  int waz = 0;
  double timeOffset = 0;  // local time = UTC - timeOffset
  double latitude = 0;
  double longitudeEast = 0;
  std::string continent;  // two letters, as the source gives it
  std::vector<std::string> searchPrefixes;  // listed on the prefix lines, main prefix first
  int dxccNumber = 0;                       // the entity number logs write; 0 when not known
};

// Entities in table order (ascending prefix bytes), plus what the conversion left behind.
struct StationData {
  std::vector<StationEntity> entities;
  int foldedEntries = 0;             // non-DXCC entries merged into their DXCC entity
  int longPrefixesLeftOut = 0;       // source prefixes that a 4-character search cannot reach
  std::vector<std::string> splitPrefixes;  // source prefixes replaced by their one-longer forms
};

// Throws StationDataError.
StationData BuildStationData(const std::vector<CtyEntity>& source);

// COUNTRY.DAT as CR LF text: each block its prefix lines, then its data line.
std::string CountryDatText(const StationData& data);

// DXCC.RAW: one record per entity in table order, every slot not worked.
std::string DxccRawBytes(const StationData& data);

// DXCCNUM.TXT: a comment header, then one line "NUMBER PREFIX" per entity with a number, in
// ascending order of the numbers (LF line ends).
std::string EntityNumberText(const StationData& data);

// The main prefix filled with spaces to the record's 4 bytes.
std::string PaddedDxccPrefix(const std::string& prefix);

}  // namespace korval
