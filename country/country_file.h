#pragma once
// COUNTRY.DAT as read at start: its lines, in order, each as the spot analysis reads it (cut to
// 255 characters). The country window looks at the same lines cut to 80.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/message_table.h"

namespace korval {

inline constexpr const char* kCountryFileName = "COUNTRY.DAT";
// Longest line the prefix search of the spot analysis reads; the rest of a line is dropped.
constexpr std::size_t kCountrySearchLineMax = 255;
// Longest line the country window reads.
constexpr std::size_t kCountryWindowLineMax = 80;
// The message that precedes ": COUNTRY.DAT" when the file is missing at start.
constexpr int kCountryFileMissingMessage = 102;

struct CountryFile {
  std::vector<std::string> lines;
};

// Splits file contents into lines (LF or CR LF ends; a final line end opens no further line) and
// cuts each to kCountrySearchLineMax characters.
CountryFile ParseCountryFileText(std::string_view bytes);

// Reads COUNTRY.DAT from the station directory; nullopt when it cannot be opened or read.
std::optional<CountryFile> ReadCountryFile(const std::filesystem::path& directory);

// The start-up load: like ReadCountryFile, but a file that cannot be read stops start-up with
// message 102 + ": COUNTRY.DAT" (throws StartupStop).
CountryFile LoadCountryFile(const std::filesystem::path& directory, const MessageTable& messages);

}  // namespace korval
