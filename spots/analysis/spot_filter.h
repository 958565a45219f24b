#pragma once
// The filters that hide a spot without dropping it: "needed only" by the spot's status, and the
// continents of the spotters. A hidden spot is still logged and still counted as a finished line;
// it only stays off the screens and the printer and sounds no alarm. Sought calls always pass,
// and so does every line that is no spot (talk, WWV, announcements).
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "country/continent.h"
#include "country/country_index.h"
#include "spots/dx_spot.h"

namespace korval {

// Whether a spot of this status passes NEEDEDONLY.
bool PassesNeededOnly(NeededOnly neededOnly, uint8_t status);

// Whether a spotter of this continent passes SPOTTERCONT (0 or all bits: every one). A spotter
// whose continent is not known passes.
bool PassesSpotterContinents(uint8_t continents, Continent spotter);

// The spotter's callsign as the prefix analysis takes it: upper case, without the node's suffix
// after the first "-" (a skimmer's "-#", an SSID "-2", "-@").
std::string SpotterCallsign(std::string_view spotter);

// The spotter's continent from its prefix, found as the DX callsign's is (portable prefixes put
// first, the special prefixes), then COUNTRY.DAT's mark of the block.
Continent SpotterContinent(std::string_view spotter, const CountryIndex& countries);

// Whether either filter can hide anything with these settings.
bool SpotFiltersOn(const Settings& settings);

// The whole decision for a spot, from its final status and its spotter.
bool SpotShown(const Settings& settings, const DxSpot& spot, const CountryIndex& countries);

}  // namespace korval
