/*
 * Turns one space-separated data line into a CountryRecord. ParseCountryRecord keeps a single view
 * of the line and NextField cuts one field at a time off its front, so the order of the calls is
 * the order of the columns. Text that is not a number becomes 0 rather than an error, so every
 * line yields a record.
 */
#include "country/country_record.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace korval {
namespace {

// Skips leading spaces, then takes the text up to the next space.
std::string_view NextField(std::string_view& rest) {
  std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  std::size_t end = rest.find(' ');
  if (end == std::string_view::npos) end = rest.size();
  std::string_view field = rest.substr(0, end);
  // The space that ended the field stays in rest and the next call skips it, so a run of spaces
  // separates like one.
  rest.remove_prefix(end);
  return field;
}

// std::from_chars accepts a minus sign but no plus, so "+5" would be refused without this.
std::string_view WithoutPlus(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int16_t ParseCountryInteger(std::string_view text) {
  text = WithoutPlus(text);
  std::size_t digitsFrom = (!text.empty() && text.front() == '-') ? 1 : 0;
  if (text.size() <= digitsFrom || !IsDigit(text[digitsFrom])) return 0;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use: "12x" yields 12 with end on the x, and
  // the comparison with the text's end turns that into 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) return 0;
  return static_cast<int16_t>(value);
}

double ParseCountryReal(std::string_view text) {
  text = WithoutPlus(text);
  std::size_t digitsFrom = (!text.empty() && text.front() == '-') ? 1 : 0;
  // from_chars would also take "inf" and "nan", which are no numbers of a data file.
  if (text.size() <= digitsFrom || !(IsDigit(text[digitsFrom]) || text[digitsFrom] == '.')) return 0;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

CountryRecord ParseCountryRecord(std::string_view dataLine) {
  CountryRecord record;
  std::string_view rest = dataLine;
  // The field is taken whole and then cut, so the excess is dropped rather than read as the name:
  // "KG4LONGWORD" is stored as "KG4LON".
  record.prefix = std::string(NextField(rest).substr(0, kCountryPrefixMax));
  record.name = std::string(NextField(rest).substr(0, kCountryNameMax));
  record.ituZone = ParseCountryInteger(NextField(rest));
  record.wazZone = ParseCountryInteger(NextField(rest));
  record.timeOffset = ParseCountryReal(NextField(rest));
  record.latitude = ParseCountryReal(NextField(rest));
  std::size_t start = rest.find_first_not_of(' ');
  // Whatever follows the longitude (even a trailing blank) spoils it.
  record.longitude = start == std::string_view::npos ? 0 : ParseCountryReal(rest.substr(start));
  return record;
}

}  // namespace korval
