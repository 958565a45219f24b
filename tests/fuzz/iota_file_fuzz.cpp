// libFuzzer target: IOTA.DAT bytes, as the start-up load and the reload read them from the file.
// Only 1200 status letters load, and then every one in its place; anything else stops the start
// naming the first bad reference, or leaves the reloaded table as it was. An odd first byte fills
// or cuts the file to 1200 bytes, most of them letters, so that the size is right as often as not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "config/startup_stop.h"
#include "iota/iota_file.h"
#include "tests/support/scratch_directory.h"

namespace {

const std::filesystem::path& Station() {
  static const korval::ScratchDirectory dir;
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korval;
  if (size == 0) return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    for (char& c : file) {
      // A byte above 0x7F stays as it is; the others become letters.
      if (static_cast<unsigned char>(c) < 0x80) c = "-WCA"[static_cast<unsigned char>(c) % 4];
    }
    file.resize(kIotaEntryCount, kNotWorked);
  }
  const std::string_view bytes(file);
  size = bytes.size();
  {
    std::ofstream out(Station() / kIotaFileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  int firstBad = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (!IsDxccStatusLetter(bytes[i])) {
      firstBad = static_cast<int>(i) + 1;
      break;
    }
  }
  if (FirstDamagedIotaIndex(bytes) != firstBad) std::abort();
  const bool good = size == static_cast<std::size_t>(kIotaEntryCount) && firstBad == 0;

  MessageTable messages;
  messages.text[kDamagedFileMessage] = "is damaged at";
  Settings settings;
  IotaTable table;
  table.Fill(kCredited);
  bool stopped = false;
  try {
    LoadIotaTable(Station(), table, settings, messages);
  } catch (const StartupStop& stop) {
    stopped = true;
    if (stop.lines.size() != 1) std::abort();
    if (size == static_cast<std::size_t>(kIotaEntryCount) &&
        stop.lines[0] != "*** IOTA.DAT is damaged at " + std::to_string(firstBad) + " (" +
                             FormatIotaReference(firstBad) + ")") {
      std::abort();
    }
  }
  if (stopped == good) std::abort();
  if (table.Bytes() != (good ? std::string(bytes) : std::string(kIotaEntryCount, kCredited))) std::abort();

  IotaTable reloaded;
  reloaded.Fill(kWorked);
  if (ReloadIotaTable(Station(), reloaded) != good) std::abort();
  if (reloaded.Bytes() != (good ? std::string(bytes) : std::string(kIotaEntryCount, kWorked))) std::abort();
  return 0;
}
