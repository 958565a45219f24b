/*
 * Turns a spot's colour cause and country into one row of text. ColourWordsSources::Line chooses a
 * prefix, looks up the country and the records' row by it, and hands both to ColourWordsLine,
 * which sets call and reason first and fits the country part into the width. The wording comes
 * from message table entries whose items are picked by position, so the order of items in the
 * language file must match the numbers used here. Nothing is kept between calls.
 */
#include "ui/colour_words.h"

#include <cstdio>
#include <optional>

#include "country/country_block.h"
#include "country/country_figures.h"
#include "iota/iota_table.h"
#include "spots/analysis/band_plan.h"
#include "spots/analysis/callsign_prefix.h"
#include "ui/status_line.h"

namespace korval {

namespace {

// One byte, as in code page 437, not UTF-8's two: the line's width is counted in bytes.
constexpr char kDegreeSign = '\xF8';
constexpr const char* kItemGap = ", ";
constexpr const char* kPartGap = "  ";

// The satellite slot is no band of its own: it is named as the records name it.
std::string SlotBandName(uint16_t band) { return band == kBandSatellite ? "SAT" : BandName(band); }

// The result points into the caller's text, so that text must outlive it; callers that keep the
// words copy them into a string.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// With either part empty the other stands alone, so no stray blank appears.
std::string Joined(const std::string& label, std::string_view value) {
  if (value.empty()) return label;
  return label.empty() ? std::string(value) : label + " " + std::string(value);
}

// Everything after the name: continent, zones, distance and bearing.
std::string CountryFigureWords(const CountryRecord& country, const Settings& settings, const MessageTable& m) {
  const std::string& labels = m[kWhyCountryMessage];
  // Distance and bearing need no clock; the sun and local times of the window are not shown.
  const CountryFigures figures = ComputeCountryFigures(country, settings, LocalDateTime{});
  // Starts with a blank or a comma because it is appended straight to the name: "United-States" +
  // " NA, CQ 5, ITU 8, ...".
  std::string text;
  if (const std::string_view continent = ContinentCode(country.continent); !continent.empty()) {
    text += " " + std::string(continent);
  }
  char km[24], degrees[24];
  std::snprintf(km, sizeof km, "%.0f", figures.qrbKm);
  std::snprintf(degrees, sizeof degrees, "%.0f%c", figures.qtfDeg, kDegreeSign);
  text += kItemGap + Joined(MessageItem(labels, 0), std::to_string(country.wazZone));
  text += kItemGap + Joined(MessageItem(labels, 1), std::to_string(country.ituZone));
  text += kItemGap + std::string(km) + " " + MessageItem(labels, 2);
  text += kItemGap + std::string(degrees);
  return text;
}

}  // namespace

std::string ColourReasonWords(const ColourWordsSpot& spot, const MessageTable& m) {
  const std::string& records = m[kWhyRecordsMessage];
  const std::string& other = m[kWhyOtherMessage];
  const std::string& iota = m[kWhyIotaMessage];
  const std::string mode(ModeName(spot.mode));
  std::string words;
  // There is no default: a cause not listed here leaves the words empty.
  switch (spot.reason.cause) {
    case ColourCause::NoCountry: words = MessageItem(m[kWhyNoRowMessage], 0); break;
    case ColourCause::NotInRecords: words = MessageItem(m[kWhyNoRowMessage], 1); break;
    case ColourCause::Sought: words = MessageItem(other, 1); break;
    case ColourCause::AllTimeNew: words = MessageItem(records, 0); break;
    case ColourCause::NewBand: words = Joined(MessageItem(records, 1), SlotBandName(spot.band)); break;
    case ColourCause::NewMode: words = Joined(MessageItem(records, 2), mode); break;
    // Item 3 serves both worked causes, so the colon is added here; the new-band item brings its
    // own, as in "new band: 20 m".
    case ColourCause::WorkedBand: words = MessageItem(records, 3) + ": " + SlotBandName(spot.band); break;
    case ColourCause::WorkedMode: words = MessageItem(records, 3) + ": " + mode; break;
    case ColourCause::Confirmed: words = MessageItem(records, 4); break;
    case ColourCause::NoSlot: words = Joined(MessageItem(other, 0), BandName(spot.band)); break;
    case ColourCause::BandMuted: words = Joined(MessageItem(other, 2), SlotBandName(spot.band)); break;
    case ColourCause::IotaNew: words = MessageItem(iota, 3); break;
    case ColourCause::IotaNotWorked:
    case ColourCause::IotaUnconfirmed: {
      const bool worked = spot.reason.cause == ColourCause::IotaUnconfirmed;
      words = Joined(MessageItem(iota, 0), FormatIotaReference(spot.reason.iotaIndex)) + " " +
              MessageItem(iota, worked ? 2 : 1);
      break;
    }
  }
  // Added after whatever cause was found, with the same label a muted band uses.
  if (spot.reason.modeAlarmOff) words += kItemGap + Joined(MessageItem(other, 2), mode);
  return words;
}

std::string ColourWordsLine(const ColourWordsSpot& spot, const DxccEntry* row, const CountryRecord* country,
                            const Settings& settings, const MessageTable& messages, std::size_t width) {
  const std::string head = std::string(Trimmed(spot.call)) + kPartGap + ColourReasonWords(spot, messages);
  std::string name;
  std::string figures;
  if (country != nullptr) {
    name = country->name;
    figures = CountryFigureWords(*country, settings, messages);
  } else if (row != nullptr) {
    name = Trimmed(std::string_view(row->name));
  }
  // Returning here keeps the gap from trailing after the reason.
  if (name.empty() && figures.empty()) return head.substr(0, width);
  // The reason is what the line is for: the name gives way first.
  const std::size_t fixed = head.size() + std::string_view(kPartGap).size() + figures.size();
  // With width 79, a head of 30 and figures of 37, fixed is 69 and the name keeps 10 characters.
  // The comparison also stops the unsigned subtraction from wrapping when fixed exceeds the width;
  // the name is then dropped and the cut below shortens the end.
  if (fixed + name.size() > width) name.resize(fixed < width ? width - fixed : 0);
  std::string line = head + kPartGap + name + figures;
  if (line.size() > width) line.resize(width);
  return line;
}

std::string ColourWordsSources::Line(const ColourWordsSpot& spot, std::size_t width) const {
  std::optional<std::string> prefix;
  // Without prefixFound the prefix field may not belong to this spot, so it is not read.
  if (spot.reason.prefixFound) {
    prefix = std::string(Trimmed(spot.prefix));
  } else if (spot.reason.cause == ColourCause::Sought) {
    prefix = DeriveSpotPrefix(spot.call, index);
  }
  std::optional<CountryRecord> country;
  const DxccEntry* row = nullptr;
  if (prefix && !prefix->empty()) {
    // The # signs enclose each prefix in COUNTRY.DAT, as in "#K#W#", so K is looked up as a whole
    // prefix.
    country = FindCountry(countries, "#" + *prefix + "#");
    if (const std::optional<int> at = FindDxccRow(dxcc, *prefix)) row = &dxcc.Row(*at);
  }
  // The pointers refer to a local and to the table; the line is returned as its own string.
  return ColourWordsLine(spot, row, country ? &*country : nullptr, settings, messages, width);
}

}  // namespace korval
