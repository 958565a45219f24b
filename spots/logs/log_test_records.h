#pragma once
// Spot log records and log files for the tests and the benchmark of the log browser and queries.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "spots/log_files.h"
#include "spots/log_line.h"

namespace korval::testing {

// A spot record text in the log's columns: frequency as "14025.0" (decimal point in column 8).
inline std::string SpotText(std::string_view khz, std::string_view call, std::string_view comment = "",
                            std::string_view spotter = "DL1ABC") {
  std::string frequency(7 - std::min<std::size_t>(khz.find('.'), 7), ' ');
  frequency += khz;
  frequency.resize(kSpotLogFrequencyWidth, ' ');
  std::string callField(call);
  callField.resize(12, ' ');
  return SpotLogLine(frequency, callField, " 5-Mar-26", "1234Z", comment, spotter);
}

inline std::string RecordBytes(std::string_view text) {
  const LogRecord record = MakeLogRecord(text);
  return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

inline void WriteLogFile(const std::filesystem::path& path, const std::vector<std::string>& texts,
                         std::string_view tail = {}) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& text : texts) out << RecordBytes(text);
  out << tail;
}

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "record N" padded: a record that says which one it is.
inline std::string NumberedText(int n) { return SpotText("14025.0", "K" + std::to_string(n), "record " + std::to_string(n)); }

}  // namespace korval::testing
