// Fuzz target for the two hand-edited start-up files: the input is written as KORVAL.CFG and
// as MESSAGES.TXT of a scratch station directory and both readers run on it. A stop with an
// error line is a valid outcome; anything else escaping the readers is a finding. A file that was
// accepted then has its filter keys rewritten to values taken from its own bytes, as the filter
// box saves them: it must still be accepted and read back to exactly those values.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "config/configuration_file.h"
#include "config/filter_keys.h"
#include "config/language_file.h"
#include "config/startup_stop.h"

namespace {

// A fixed amount of free memory that the buffer reservations use up.
class FuzzMemory : public korval::Memory {
 public:
  uint64_t FreeBytes() override { return kFree - reserved_; }
  uint64_t LargestFreeBlock() override { return FreeBytes(); }
  void NoteReserved(uint64_t bytes) override { reserved_ += bytes; }
  void NoteReleased(uint64_t bytes) override { reserved_ -= bytes; }

 private:
  static constexpr uint64_t kFree = 200000;  // DXBUF=1000 fits, MONBUF=1500 after it does not
  uint64_t reserved_ = 0;
};

const std::filesystem::path& ScratchDirectory() {
  static const std::filesystem::path dir = [] {
    std::random_device random;
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korval_config_fuzz_" + std::to_string(random()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Error words for the configuration reader when the input is no usable language file.
korval::MessageTable FallbackMessages() {
  korval::MessageTable table;
  for (int n = 1; n <= korval::kMessageCount; ++n) table.text[n] = "m" + std::to_string(n);
  korval::PrepareMessageTable(table);
  return table;
}

// Filter values from the input's bytes: every band, mode, choice and continent set can come up.
korval::FilterKeys KeysFrom(const uint8_t* data, size_t size) {
  uint64_t bits = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < size; ++i) bits = (bits ^ data[i]) * 0x100000001B3ull;
  korval::FilterKeys keys;
  for (std::size_t b = 0; b < keys.spotFilter.band.size(); ++b) keys.spotFilter.band[b] = (bits >> b) & 1;
  for (std::size_t m = 0; m < keys.spotFilter.mode.size(); ++m) keys.spotFilter.mode[m] = (bits >> (16 + m)) & 1;
  keys.neededOnly = static_cast<korval::NeededOnly>((bits >> 20) % (korval::kNeededOnlyHighest + 1));
  keys.spotterContinents = static_cast<uint8_t>((bits >> 24) & korval::kAllContinents);
  if (keys.spotterContinents == korval::kAllContinents) keys.spotterContinents = 0;
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& dir = ScratchDirectory();
  WriteFile(dir / korval::kConfigurationFileName, data, size);
  WriteFile(dir / korval::kMessageFileName, data, size);

  korval::MessageTable messages;
  try {
    messages = korval::LoadMessages(dir);
  } catch (const korval::StartupStop&) {
    messages = FallbackMessages();
  }

  korval::Settings settings;
  korval::ColourTable colours;
  FuzzMemory memory;
  try {
    korval::ReadConfiguration(dir, settings, colours, messages, memory);
  } catch (const korval::StartupStop& stop) {
    if (stop.lines.empty() || stop.lines[0].rfind("*** ", 0) != 0) __builtin_trap();
    return 0;
  }

  const korval::FilterKeys now = KeysFrom(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string rewritten = korval::RewriteFilterLines(text, now, korval::FilterKeysOf(settings));
  WriteFile(dir / korval::kConfigurationFileName, reinterpret_cast<const uint8_t*>(rewritten.data()), rewritten.size());
  korval::Settings again;
  korval::ColourTable againColours;
  FuzzMemory againMemory;
  try {
    korval::ReadConfiguration(dir, again, againColours, messages, againMemory);
  } catch (const korval::StartupStop&) {
    __builtin_trap();  // the rewrite broke an accepted file
  }
  if (!(korval::FilterKeysOf(again) == now)) __builtin_trap();
  return 0;
}
