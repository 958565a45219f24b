#pragma once
// The country window (F10): asks for a prefix, with the prefix of the latest spot offered, looks
// the country up in COUNTRY.DAT and shows its name, zones, local time, distance, bearing and the
// sun times there. Returns when the operator closes it, with the screen as it was.
#include <string_view>

#include "country/country_file.h"
#include "platform/clock.h"
#include "ui/display.h"

namespace korval {

// Longest prefix the operator can type.
constexpr std::size_t kCountryInputMax = 4;

// `utcNow` is the system clock's UTC.
void ShowCountryWindow(Display& display, const CountryFile& file, std::string_view lastSpotPrefix,
                       const LocalDateTime& utcNow);

}  // namespace korval
