// libFuzzer target: the country window's texts for a COUNTRY.DAT data line of arbitrary bytes
// (the prefix index itself is country_index_fuzz's). The first bytes are the typed input, the rest
// is the line; the figures come from the parsed record, so the texts see every value it can give.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/message_table.h"
#include "config/settings.h"
#include "country/country_figures.h"
#include "country/country_record.h"
#include "ui/country_window_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace korval;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t inputLength = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]) % 8;
  const std::string input = bytes.substr(bytes.empty() ? 0 : 1, inputLength);
  const std::string line = bytes.substr(std::min(bytes.size(), 1 + inputLength));
  Settings settings;
  const MessageTable messages;
  LocalDateTime now;
  now.month = 6;
  now.day = 21;
  const CountryRecord record = ParseCountryRecord(line);
  BuildCountryWindowText(input, record, ComputeCountryFigures(record, settings, now), messages);
  return 0;
}
