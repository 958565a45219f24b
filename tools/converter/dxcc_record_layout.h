// The two DXCC.DAT record layouts: the old 35-byte one being converted and the current 44-byte one.
#pragma once

#include <array>
#include <cstddef>

namespace korval {

// Old layout: prefix, name, then eleven status letters (CW, SSB, 160, 80, 40, 20, 15, 10, 30, 17, 12).
inline constexpr std::size_t kOldRecordSize = 35;
inline constexpr std::size_t kOldStatusOffset = 24;
inline constexpr std::size_t kOldStatusCount = 11;

// Current layout: prefix, name, fourteen status letters, six reserved spaces.
inline constexpr std::size_t kNewRecordSize = 44;
inline constexpr std::size_t kNewStatusOffset = 24;
inline constexpr std::size_t kNewStatusCount = 14;
inline constexpr std::size_t kNewReservedOffset = 38;
inline constexpr std::size_t kNewReservedSize = 6;

// Prefix (4) and name (20) come first in both layouts and are copied as they stand.
inline constexpr std::size_t kPrefixAndNameSize = 24;

inline constexpr char kNotWorked = '-';
inline constexpr char kReservedFill = ' ';

using OldDxccRecord = std::array<char, kOldRecordSize>;
using NewDxccRecord = std::array<char, kNewRecordSize>;

inline constexpr bool IsStatusLetter(char letter) {
  return letter == '-' || letter == 'W' || letter == 'C' || letter == 'A';
}

}  // namespace korval
