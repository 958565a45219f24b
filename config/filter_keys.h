#pragma once
// The keys the filter box switches while running (DXREJECT, MODEREJECT, NEEDEDONLY, SPOTTERCONT)
// as one value, and their way back into KORVAL.CFG: the lines of the keys that changed are
// rewritten (or appended), every other byte of the file stays as it was.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "station/file_store.h"

namespace korval {

struct FilterKeys {
  BandModeFlags spotFilter;  // DXREJECT / MODEREJECT
  NeededOnly neededOnly = NeededOnly::Off;
  uint8_t spotterContinents = 0;  // 0: all
  bool operator==(const FilterKeys&) const = default;
};

FilterKeys FilterKeysOf(const Settings& settings);
void ApplyFilterKeys(const FilterKeys& keys, Settings& settings);

// The status line's filter mark: needed only or spotter continents on, or the band and mode
// rejections other than those of the file.
bool FilterMarkShown(const FilterKeys& now, const FilterKeys& file);

// The band letter of a flag index (BandFlagIndex the other way round).
char BandLetterOf(int flagIndex);

// The lines ("KEY=value", without line ends) that give `keys` the value of `now` when read; a key
// that one line cannot hold (MODEREJECT reads two letters of a line) takes several, which add up.
std::vector<std::string> KeyLines(std::string_view key, const FilterKeys& now);

// `text` (a KORVAL.CFG) with the keys whose value in `now` differs from `file`: the first line of
// each such key becomes its new lines, with that line's own line end; later lines of the key go
// (the reader adds up DXREJECT and MODEREJECT lines, so they would add to the new value); a key
// without a line is appended at the end, with the line end the file uses.
std::string RewriteFilterLines(std::string_view text, const FilterKeys& now, const FilterKeys& file);

// KORVAL.CFG of `dir` rewritten whole (pending file, flush, rename, flush the directory) with the
// changed keys. False, with the file untouched, when it is missing, read-only or a step fails.
bool SaveFilterKeys(FileStore& store, const std::filesystem::path& dir, const FilterKeys& now,
                    const FilterKeys& file);

}  // namespace korval
