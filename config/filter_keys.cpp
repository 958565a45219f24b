/*
 * Writes changed filter settings back into the configuration file and keeps its other lines as
 * they were. SaveFilterKeys checks that the file may be written, reads it and hands the text to
 * RewriteFilterLines, which gives back the full new text to store. There, `file` holds the
 * settings as the file has them and `now` those in use; a key is rewritten where the two differ.
 */
#include "config/filter_keys.h"

#include <array>

#include "config/configuration_file.h"
#include "config/continent_set.h"
#include "station/whole_file.h"

namespace korval {

namespace {

// An index into this list also selects the key's flag in `written`, and keys missing from the file
// are appended in this order.
constexpr std::array<std::string_view, 4> kFilterKeyNames = {"DXREJECT", "MODEREJECT", "NEEDEDONLY", "SPOTTERCONT"};
constexpr std::array<char, kModeFlagCount> kModeLetters = {'C', 'S', 'R'};
// The reader looks at two letters of a MODEREJECT line only.
constexpr std::size_t kModeLettersPerLine = 2;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr uint32_t kPermissionBits = 07777;
constexpr uint32_t kAnyWriteBit = 0222;
// A file this large is no configuration file: it is left alone.
constexpr std::size_t kConfigurationBytesMax = 1 << 20;

bool Changed(std::string_view key, const FilterKeys& now, const FilterKeys& file) {
  if (key == "DXREJECT") return now.spotFilter.band != file.spotFilter.band;
  if (key == "MODEREJECT") return now.spotFilter.mode != file.spotFilter.mode;
  if (key == "NEEDEDONLY") return now.neededOnly != file.neededOnly;
  // Compared as text so that 0 and all seven bits, which both mean no limit, count as equal.
  return ContinentSetText(now.spotterContinents) != ContinentSetText(file.spotterContinents);
}

// The key of a configuration line as the reader makes it; empty for comments and empty lines.
std::string KeyOfLine(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The cut affects the key alone; the rewrite copies the whole body. " dxReject = AB" gives
  // "DXREJECT".
  line = line.substr(0, kConfigLineMax);
  if (line.empty() || line.front() == '#') return {};
  std::string key;
  for (char c : line.substr(0, line.find('='))) {
    if (c == ' ') continue;
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

// Both parts are views into the split text, which must outlive them; joined, they give back the
// line unchanged.
struct TextLine {
  std::string_view body;  // without its line end
  std::string_view end;   // "\n", "\r\n", "" on a last line without one
};

std::vector<TextLine> SplitLines(std::string_view text) {
  std::vector<TextLine> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view whole = text.substr(0, lf == std::string_view::npos ? text.size() : lf + 1);
    text.remove_prefix(whole.size());
    std::size_t bodyLength = whole.size();
    if (bodyLength > 0 && whole[bodyLength - 1] == '\n') --bodyLength;
    while (bodyLength > 0 && whole[bodyLength - 1] == '\r') --bodyLength;
    lines.push_back({whole.substr(0, bodyLength), whole.substr(bodyLength)});
  }
  return lines;
}

}  // namespace

FilterKeys FilterKeysOf(const Settings& settings) {
  return {settings.spotFilter, settings.neededOnly, settings.spotterContinents};
}

void ApplyFilterKeys(const FilterKeys& keys, Settings& settings) {
  settings.spotFilter = keys.spotFilter;
  settings.neededOnly = keys.neededOnly;
  settings.spotterContinents = keys.spotterContinents;
}

// Needed-only and continent limits count even when they come from the file, but the spot filter
// counts only where it differs from the file.
bool FilterMarkShown(const FilterKeys& now, const FilterKeys& file) {
  return now.neededOnly != NeededOnly::Off || ContinentSetLimits(now.spotterContinents) ||
         now.spotFilter != file.spotFilter;
}

// Searches for the letter that BandFlagIndex maps to this flag, so the mapping is kept in one
// place; '?' if none does.
char BandLetterOf(int flagIndex) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (BandFlagIndex(letter) == flagIndex) return letter;
  }
  return '?';
}

std::vector<std::string> KeyLines(std::string_view key, const FilterKeys& now) {
  const std::string start = std::string(key) + "=";
  if (key == "DXREJECT") {
    std::string letters;
    for (int i = 0; i < kBandFlagCount; ++i) {
      // A cleared flag means rejected, so the letters listed are those of the false entries.
      if (!now.spotFilter.band[static_cast<std::size_t>(i)]) letters += BandLetterOf(i);
    }
    // An empty value rejects nothing, which the reader takes as it is.
    return {start + letters};
  }
  if (key == "MODEREJECT") {
    std::string letters;
    for (int i = 0; i < kModeFlagCount; ++i) {
      if (!now.spotFilter.mode[static_cast<std::size_t>(i)]) letters += kModeLetters[static_cast<std::size_t>(i)];
    }
    // The first line is written even without letters, as "MODEREJECT=". With all three modes
    // rejected, "CSR" becomes "MODEREJECT=CS" and "MODEREJECT=R".
    std::vector<std::string> lines{start + letters.substr(0, kModeLettersPerLine)};
    for (std::size_t at = kModeLettersPerLine; at < letters.size(); at += kModeLettersPerLine) {
      lines.push_back(start + letters.substr(at, kModeLettersPerLine));
    }
    return lines;
  }
  if (key == "NEEDEDONLY") return {start + std::to_string(static_cast<int>(now.neededOnly))};
  return {start + ContinentSetText(now.spotterContinents)};
}

std::string RewriteFilterLines(std::string_view text, const FilterKeys& now, const FilterKeys& file) {
  std::string_view bom;
  // The mark is set aside, or it would become part of the first line's key and hide a match.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bom = kByteOrderMark;
    text.remove_prefix(bom.size());
  }
  const std::vector<TextLine> lines = SplitLines(text);
  // The line end of new lines: the file's first one; LF in a file without any.
  std::string_view lineEnd = "\n";
  for (const TextLine& line : lines) {
    if (!line.end.empty()) {
      lineEnd = line.end;
      break;
    }
  }
  std::array<bool, kFilterKeyNames.size()> written{};
  std::string out(bom);
  for (const TextLine& line : lines) {
    const std::string key = KeyOfLine(line.body);
    std::size_t k = 0;
    while (k < kFilterKeyNames.size() && (kFilterKeyNames[k] != key || !Changed(key, now, file))) ++k;
    if (k == kFilterKeyNames.size()) {
      out.append(line.body).append(line.end);
      continue;
    }
    // The first line of a changed key was replaced by its complete value, so further lines of that
    // key are dropped; kept, they would bring old values back.
    if (written[k]) continue;
    written[k] = true;
    const std::vector<std::string> keyLines = KeyLines(kFilterKeyNames[k], now);
    for (std::size_t i = 0; i < keyLines.size(); ++i) {
      // If the replaced line ends the file without a line end, the new lines are still separated
      // and the last one stays without.
      out.append(keyLines[i]).append(i + 1 < keyLines.size() && line.end.empty() ? lineEnd : line.end);
    }
  }
  for (std::size_t k = 0; k < kFilterKeyNames.size(); ++k) {
    if (written[k] || !Changed(kFilterKeyNames[k], now, file)) continue;
    // Ends an unfinished last line first, or the new key would be joined to it.
    if (!out.empty() && out.back() != '\n') out.append(lineEnd);
    for (const std::string& keyLine : KeyLines(kFilterKeyNames[k], now)) out.append(keyLine).append(lineEnd);
  }
  return out;
}

bool SaveFilterKeys(FileStore& store, const std::filesystem::path& dir, const FilterKeys& now,
                    const FilterKeys& file) {
  const std::filesystem::path path = dir / kConfigurationFileName;
  FileStatus status;
  if (store.Status(path, status) != 0) return false;
  // A file the operator made read-only stays as it is, even for a user the system would let write.
  if ((status.mode & kAnyWriteBit) == 0) return false;
  int fd = -1;
  // Opened and closed at once with nothing written: if the file can't be opened for writing, the
  // save stops here.
  if (store.Open(path, OpenFor::Appending, fd) != 0) return false;
  store.Close(fd);
  std::string text;
  // Asking for one byte over the limit tells a file of exactly the limit, which is accepted, from
  // a larger one.
  if (ReadFileBytes(store, path, text, kConfigurationBytesMax + 1) != 0 || text.size() > kConfigurationBytesMax) {
    return false;
  }
  return CreateWholeFile(store, path, RewriteFilterLines(text, now, file), status.mode & kPermissionBits);
}

}  // namespace korval
