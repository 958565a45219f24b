#pragma once
// The continents of SPOTTERCONT: a set of the seven codes, one bit each in the order of
// kContinentCodes, written as the codes separated by commas ("EU,NA").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace korval {

// The set of a value as the configuration holds it (blank-free, upper case): codes separated by
// commas, each once or more. Empty gives 0 (all continents), and so do all seven; nullopt for an
// unknown code or an empty item.
std::optional<uint8_t> ParseContinentSet(std::string_view value);

// The value that reads back to `continents`: the codes in kContinentCodes order; empty for all.
std::string ContinentSetText(uint8_t continents);

// Whether a set limits anything: neither empty nor all seven.
inline bool ContinentSetLimits(uint8_t continents) {
  const uint8_t set = continents & kAllContinents;
  return set != 0 && set != kAllContinents;
}

}  // namespace korval
