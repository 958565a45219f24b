/*
 * Reads COUNTRY.DAT whole and splits it into length-limited lines. LoadCountryFile calls
 * ReadCountryFile, which hands the bytes to ParseCountryFileText; a failed read travels up as
 * nullopt and becomes an exception only in LoadCountryFile.
 */
#include "country/country_file.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "config/startup_stop.h"

namespace korval {

CountryFile ParseCountryFileText(std::string_view bytes) {
  CountryFile file;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kCountrySearchLineMax) line = line.substr(0, kCountrySearchLineMax);
    file.lines.emplace_back(line);
    // Steps past the line end. After a final one, start equals the size and the loop stops, while
    // "\n\n" still yields two empty lines.
    start = end + 1;
  }
  return file;
}

std::optional<CountryFile> ReadCountryFile(const std::filesystem::path& directory) {
  const std::filesystem::path path = directory / kCountryFileName;
  // Passing an error code makes a failed status query return false instead of throwing.
  std::error_code error;
  // A directory or a device of that name is no country file (and a FIFO would never end).
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return ParseCountryFileText(bytes);
}

CountryFile LoadCountryFile(const std::filesystem::path& directory, const MessageTable& messages) {
  std::optional<CountryFile> file = ReadCountryFile(directory);
  // Only nullopt stops start-up; an empty file loads as zero lines.
  if (!file) throw StartupStop(messages[kCountryFileMissingMessage] + ": " + kCountryFileName);
  return std::move(*file);
}

}  // namespace korval
