#include "tools/ctyconv/station_data.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "country/continent.h"
#include "platform/ascii.h"

namespace korval {
namespace {

// Entries the source marks as not DXCC, and the DXCC entity (by source main prefix) they belong to.
struct FoldRule {
  std::string_view entry;
  std::string_view into;
};
constexpr FoldRule kFoldRules[] = {
    {"4U1V", "OE"},  // Vienna International Centre: Austria
    {"GM/s", "GM"},  // Shetland Islands: Scotland
    {"IG9", "I"},    // African Italy
    {"IT9", "I"},    // Sicily
    {"JW/b", "JW"},  // Bear Island: Svalbard
    {"TA1", "TA"},   // European Turkey
};

// Main prefixes that the callsign analysis derives by its own rules rather than by the file.
struct PrefixRename {
  std::string_view source;
  std::string_view prefix;
};
constexpr PrefixRename kPrefixRenames[] = {
    {"FT/g", "FR/G"},  // Glorioso
    {"FT/j", "FR/J"},  // Juan de Nova, Europa
    {"FT/t", "FR/T"},  // Tromelin
    {"SV/a", "SY"},    // Mount Athos
};

// The analysis hands these to the DXCC table without a file search; each must name an entity.
constexpr std::string_view kRulePrefixes[] = {"FR", "FR/G", "FR/J", "FR/T", "KG4", "K", "SV", "SY"};

// What may follow a prefix in a callsign; used to split a prefix around a shorter main prefix.
constexpr std::string_view kCallContinuations = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ/";

bool IsPrefixCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'; }

std::string MainPrefixFor(const CtyEntity& entity) {
  for (const auto& rename : kPrefixRenames) {
    if (entity.mainPrefix == rename.source) return std::string(rename.prefix);
  }
  std::string prefix = entity.mainPrefix;
  MakeAsciiUpper(prefix);
  // "VP8/g" and its kind: the letter after the slash tells the entities apart, the slash does not.
  if (prefix.size() > kMainPrefixMax) prefix.erase(std::remove(prefix.begin(), prefix.end(), '/'), prefix.end());
  if (prefix.empty() || prefix.size() > kMainPrefixMax ||
      !std::all_of(prefix.begin(), prefix.end(), IsPrefixCharacter)) {
    throw StationDataError("line " + std::to_string(entity.line) + ": no main prefix of at most 4 characters for \"" +
                           entity.mainPrefix + "\" (" + entity.name + ")");
  }
  return prefix;
}

void CheckName(const CtyEntity& entity) {
  const bool printable = std::all_of(entity.name.begin(), entity.name.end(),
                                     [](char c) { return c >= ' ' && c <= '~'; });
  if (!printable || entity.name.size() > kCountryNameMax) {
    throw StationDataError("line " + std::to_string(entity.line) + ": name \"" + entity.name +
                           "\" must be plain ASCII of at most 40 characters");
  }
}

const FoldRule& FoldRuleFor(const CtyEntity& entry) {
  for (const auto& rule : kFoldRules) {
    if (entry.mainPrefix == rule.entry) return rule;
  }
  throw StationDataError("line " + std::to_string(entry.line) + ": non-DXCC entry \"*" + entry.mainPrefix + "\" (" +
                         entry.name + ") has no DXCC entity to be folded into");
}

std::string FormatFixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string result(text);
  if (result == "-0.00") result = "0.00";
  return result;
}

// Time offsets are halves and quarters of hours: "-1.0", "-5.5", "-5.75".
std::string FormatOffset(double value) {
  std::string result = FormatFixed(value);
  if (result.back() == '0') result.pop_back();
  return result;
}

}  // namespace

std::string PaddedDxccPrefix(const std::string& prefix) {
  std::string padded = prefix.substr(0, kDxccPrefixLength);
  padded.resize(kDxccPrefixLength, ' ');
  return padded;
}

StationData BuildStationData(const std::vector<CtyEntity>& source) {
  StationData data;
  std::map<std::string, std::size_t> bySourcePrefix;
  std::set<std::string> mainPrefixes;
  std::vector<std::vector<std::string>> candidates;

  for (const auto& entity : source) {
    if (!entity.dxcc) continue;
    CheckName(entity);
    if (!bySourcePrefix.emplace(entity.mainPrefix, data.entities.size()).second) {
      throw StationDataError("line " + std::to_string(entity.line) + ": main prefix \"" + entity.mainPrefix +
                             "\" used twice");
    }
    StationEntity station;
    station.prefix = MainPrefixFor(entity);
    if (!mainPrefixes.insert(station.prefix).second) {
      throw StationDataError("line " + std::to_string(entity.line) + ": main prefix \"" + station.prefix +
                             "\" would be used twice");
    }
    station.name = entity.name;
    station.itu = entity.itu;
    station.waz = entity.waz;
    station.timeOffset = entity.timeOffset;
    station.latitude = entity.latitude;
    station.longitudeEast = -entity.longitudeWest;
    station.continent = entity.continent;
    station.dxccNumber = entity.dxccNumber;
    data.entities.push_back(station);
    // The main prefix leads, so the country window finds the entity by the very text it is shown.
    std::vector<std::string> list{station.prefix};
    list.insert(list.end(), entity.prefixes.begin(), entity.prefixes.end());
    candidates.push_back(std::move(list));
  }

  for (const auto& entry : source) {
    if (entry.dxcc) continue;
    const FoldRule& rule = FoldRuleFor(entry);
    const auto target = bySourcePrefix.find(std::string(rule.into));
    if (target == bySourcePrefix.end()) {
      throw StationDataError("line " + std::to_string(entry.line) + ": DXCC entity \"" + std::string(rule.into) +
                             "\" for \"*" + entry.mainPrefix + "\" is missing");
    }
    auto& list = candidates[target->second];
    list.insert(list.end(), entry.prefixes.begin(), entry.prefixes.end());
    ++data.foldedEntries;
  }
  if (data.entities.size() > kDxccCapacity) {
    throw StationDataError(std::to_string(data.entities.size()) + " DXCC entities do not fit the table of 400");
  }

  // Keep each prefix once per entity, and only those a search of 1 to 4 characters can reach.
  std::map<std::string, std::vector<std::size_t>> claims;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    std::vector<std::string> kept;
    for (const auto& prefix : candidates[i]) {
      if (prefix.size() > kSearchPrefixMax) {
        ++data.longPrefixesLeftOut;
        continue;
      }
      if (std::find(kept.begin(), kept.end(), prefix) != kept.end()) continue;
      kept.push_back(prefix);
      claims[prefix].push_back(i);
    }
    candidates[i] = std::move(kept);
  }

  // The first block that lists a prefix wins the search, so a prefix may stand in one block only.
  // Where another entity's main prefix is also a plain prefix of this one (Mount Athos "SY" inside
  // Greece), the plain one gives way to its one-character-longer forms: the search tries those first,
  // so callsigns still land where the source puts them, and the bare main prefix finds its own entity.
  for (const auto& [prefix, owners] : claims) {
    if (owners.size() < 2) continue;
    std::vector<std::size_t> others;
    for (const std::size_t owner : owners) {
      if (data.entities[owner].prefix != prefix) others.push_back(owner);
    }
    if (others.size() != owners.size() - 1 || others.size() != 1 || prefix.size() >= kSearchPrefixMax) {
      std::string names;
      for (const std::size_t owner : owners) names += (names.empty() ? "" : ", ") + data.entities[owner].name;
      throw StationDataError("prefix \"" + prefix + "\" is claimed by " + names);
    }
    auto& list = candidates[others.front()];
    const auto at = std::find(list.begin(), list.end(), prefix);
    std::vector<std::string> longer;
    for (const char next : kCallContinuations) {
      const std::string candidate = prefix + next;
      if (!claims.contains(candidate)) longer.push_back(candidate);
    }
    list.insert(list.erase(at), longer.begin(), longer.end());
    data.splitPrefixes.push_back(prefix);
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) data.entities[i].searchPrefixes = std::move(candidates[i]);

  for (const auto rulePrefix : kRulePrefixes) {
    if (!mainPrefixes.contains(std::string(rulePrefix))) {
      throw StationDataError("no entity has the main prefix \"" + std::string(rulePrefix) + "\"");
    }
  }

  std::sort(data.entities.begin(), data.entities.end(), [](const StationEntity& a, const StationEntity& b) {
    return PaddedDxccPrefix(a.prefix) < PaddedDxccPrefix(b.prefix);
  });
  return data;
}

std::string CountryDatText(const StationData& data) {
  constexpr std::string_view kLineEnd = "\r\n";
  std::string text;
  for (const auto& entity : data.entities) {
    std::string line = "#";
    for (const auto& prefix : entity.searchPrefixes) {
      if (line.size() + prefix.size() + 1 > kCountryLineMax) {
        text += line;
        text += kLineEnd;
        line = "#";
      }
      line += prefix + "#";
    }
    text += line;
    text += kLineEnd;
    // The continent on a prefix line of its own, "#!EU#", which no prefix search can end on.
    if (ParseContinentCode(entity.continent) == Continent::Unknown) {
      throw StationDataError("entity \"" + entity.name + "\" has no continent");
    }
    text += "#";
    text += kContinentMarkSign;
    text += entity.continent + "#";
    text += kLineEnd;

    std::string name = entity.name;
    std::replace(name.begin(), name.end(), ' ', '-');
    const std::string dataLine = entity.prefix + " " + name + " " + std::to_string(entity.itu) + " " +
                                 std::to_string(entity.waz) + " " + FormatOffset(entity.timeOffset) + " " +
                                 FormatFixed(entity.latitude) + " " + FormatFixed(entity.longitudeEast);
    if (dataLine.size() > kCountryLineMax) {
      throw StationDataError("data line \"" + dataLine + "\" is longer than 80 characters");
    }
    text += dataLine;
    text += kLineEnd;
  }
  return text;
}

std::string EntityNumberText(const StationData& data) {
  std::vector<std::pair<int, std::string>> numbered;
  for (const auto& entity : data.entities) {
    if (entity.dxccNumber > 0) numbered.emplace_back(entity.dxccNumber, entity.prefix);
  }
  std::sort(numbered.begin(), numbered.end());
  std::string text =
      "# DXCCNUM.TXT - the DXCC entity number that logs write (ADIF field DXCC) for each row of\n"
      "# the DXCC table, made together with COUNTRY.DAT and DXCC.RAW. kvadif reads it.\n"
      "# One entity per line: the number, one space, the prefix of its row in DXCC.DAT.\n"
      "# If you change the prefix of a row in the DXCC editor, change it here too.\n";
  for (const auto& [number, prefix] : numbered) text += std::to_string(number) + " " + prefix + "\n";
  return text;
}

std::string DxccRawBytes(const StationData& data) {
  std::string bytes;
  bytes.reserve(data.entities.size() * kDxccRecordSize);
  for (const auto& entity : data.entities) {
    std::string name = entity.name.substr(0, kDxccNameLength);
    name.resize(kDxccNameLength, ' ');
    bytes += PaddedDxccPrefix(entity.prefix);
    bytes += name;
    bytes.append(kDxccSlotCount, kNotWorked);
    bytes.append(kDxccReservedLength, ' ');
  }
  return bytes;
}

}  // namespace korval
