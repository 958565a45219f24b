/*
 * Decides whether an analysed spot is shown, from its final status and the continent of its
 * spotter. The status test runs first, and the spotter's callsign is cleaned and looked up only
 * when the continent setting limits anything.
 */
#include "spots/analysis/spot_filter.h"

#include "config/continent_set.h"
#include "platform/ascii.h"
#include "spots/analysis/callsign_prefix.h"

namespace korval {

bool PassesNeededOnly(NeededOnly neededOnly, uint8_t status) {
  const bool notWorked =
      status == kStatusNotWorked || status == kStatusAllTimeNew || status == kStatusIotaNotWorked;
  switch (neededOnly) {
    case NeededOnly::Off: return true;
    case NeededOnly::NotWorked: return notWorked;
    case NeededOnly::NotWorkedOrUnconfirmed:
      return notWorked || status == kStatusUnconfirmed || status == kStatusIotaUnconfirmed;
  }
  return true;
}

bool PassesSpotterContinents(uint8_t continents, Continent spotter) {
  // Unknown leaves before the shift, so it never serves as a bit number.
  if (!ContinentSetLimits(continents) || spotter == Continent::Unknown) return true;
  return (continents & (1u << static_cast<int>(spotter))) != 0;
}

std::string SpotterCallsign(std::string_view spotter) {
  // Without a "-", find gives npos and substr keeps the whole text. Blanks are trimmed after the
  // cut, so "dl1abc -2" becomes "DL1ABC".
  std::string call(spotter.substr(0, spotter.find('-')));
  while (!call.empty() && call.back() == ' ') call.pop_back();
  MakeAsciiUpper(call);
  return call;
}

Continent SpotterContinent(std::string_view spotter, const CountryIndex& countries) {
  const std::optional<std::string> call = NormaliseCallsign(SpotterCallsign(spotter));
  // Unknown lets the spot pass the continent filter.
  if (!call || call->empty()) return Continent::Unknown;
  // A special prefix ("FR/T", "SY") is looked up itself: its block's mark names the continent.
  const std::optional<std::string> special = SpecialPrefix(*call);
  return countries.SpotContinent(special ? *special : *call);
}

bool SpotFiltersOn(const Settings& settings) {
  return settings.neededOnly != NeededOnly::Off || ContinentSetLimits(settings.spotterContinents);
}

bool SpotShown(const Settings& settings, const DxSpot& spot, const CountryIndex& countries) {
  // Sought has to be tested here, as PassesNeededOnly would reject it.
  if (spot.status == kStatusSought || !SpotFiltersOn(settings)) return true;
  if (!PassesNeededOnly(settings.neededOnly, spot.status)) return false;
  if (!ContinentSetLimits(settings.spotterContinents)) return true;
  return PassesSpotterContinents(settings.spotterContinents, SpotterContinent(spot.spotter, countries));
}

}  // namespace korval
