// Fuzz target for the two hand-edited start-up files: the input is written as KORVAL.CFG and
// as MESSAGES.TXT of a scratch station directory and both readers run on it. A stop with an
// error line is a valid outcome; anything else escaping the readers is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "config/configuration_file.h"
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
  }
  return 0;
}
