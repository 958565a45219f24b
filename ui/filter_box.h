#pragma once
// The filter box of Alt-F: the band and mode rejections, needed only and the spotter continents
// switched for the run, each as a word to tick, and a key that writes them into KORVAL.CFG.
// Keys (arrows, Tab, Home, End; Space or Enter switches) and the mouse (a click switches; the
// right button or Esc closes). What is switched acts at once: the next spot meets it.
#include <filesystem>

#include "config/filter_keys.h"
#include "config/settings.h"
#include "station/file_store.h"
#include "ui/display.h"

namespace korval {

// `settings` are the program's own, changed in place. `fileKeys` are the filters KORVAL.CFG holds
// (in `configDir`); a save writes the keys that differ from them through `store` and, once it
// worked, they are the new ones.
void ShowFilterBox(Display& display, Settings& settings, FilterKeys& fileKeys, FileStore& store,
                   const std::filesystem::path& configDir);

}  // namespace korval
