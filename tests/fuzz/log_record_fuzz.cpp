// libFuzzer target: a spot log of any bytes as the browser and the SHOW queries read it. The
// first byte picks the query and the length of its input, which follows; the rest is DXINFO.DAT.
// Every whole record is read, every text is at most 79 characters, and the search hands out
// exactly the matching records, newest first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "spots/logs/show_query.h"
#include "tests/support/scratch_directory.h"

namespace {

const std::filesystem::path& LogPath() {
  static const std::filesystem::path path = [] {
    static const korval::ScratchDirectory dir;
    return dir / "DXINFO.DAT";
  }();
  return path;
}

constexpr std::size_t kInputMax = 13;
constexpr int kPageSize = 23;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korval;
  if (size == 0) return 0;
  const auto kind = static_cast<QueryKind>(data[0] % 4 + 1);
  const std::size_t inputLength = std::min<std::size_t>((data[0] / 4) % (kInputMax + 1), size - 1);
  std::string input;
  for (std::size_t i = 0; i < inputLength; ++i) {
    if (const std::optional<char> c = AcceptQueryCharacter(kind, data[1 + i])) input += *c;
  }
  const std::string_view file(reinterpret_cast<const char*>(data) + 1 + inputLength, size - 1 - inputLength);
  {
    std::ofstream out(LogPath(), std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }

  std::optional<LogRecordFile> log = LogRecordFile::Open(LogPath());
  if (!log) std::abort();
  if (log->Count() * static_cast<int64_t>(kLogRecordSize) + log->TailBytes() != static_cast<int64_t>(file.size()) ||
      log->TailBytes() >= static_cast<int64_t>(kLogRecordSize)) {
    std::abort();
  }
  const std::optional<QueryRule> rule = MakeQueryRule(kind, input);
  std::vector<std::string> expected;  // newest first
  for (int64_t index = log->Count() - 1; index >= 0; --index) {
    LogRecord record = log->Read(index);
    if (!std::equal(record.begin(), record.end(),
                    reinterpret_cast<const uint8_t*>(file.data()) + index * static_cast<int64_t>(kLogRecordSize))) {
      std::abort();
    }
    const std::string text = RecordText(record);
    if (text.size() > kLogRecordSize - 1) std::abort();
    if (rule && MatchesQuery(*rule, record)) expected.push_back(text);
    const bool marked = IsMarked(record);
    ToggleMark(record);
    if (IsMarked(record) == marked) std::abort();
  }
  if (!rule) return 0;

  QuerySearch search(*log, *rule);
  std::vector<std::string> found;
  while (!search.Finished()) {
    const std::vector<std::string> page = search.NextPage(kPageSize);
    if (page.size() > static_cast<std::size_t>(kPageSize)) std::abort();
    if (page.size() < static_cast<std::size_t>(kPageSize) && !search.Finished()) std::abort();
    found.insert(found.end(), page.begin(), page.end());
  }
  if (found != expected) std::abort();
  return 0;
}
