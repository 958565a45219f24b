/*
 * Answers how much memory is free: from a pretended figure if one was given, otherwise from the
 * meminfo text, with free physical pages as the fallback. FreeBytes keeps a real reading for up to
 * a second, and NoteReserved and NoteReleased adjust whichever figure is in force between
 * readings. The two parsers return no value for text they can't use, which selects the next
 * source.
 */
#include "posix/posix_memory.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace korval {

namespace {
constexpr uint64_t kBytesPerKb = 1024;
constexpr std::chrono::seconds kReadingLifetime{1};
constexpr std::string_view kAvailableKey = "MemAvailable:";
}  // namespace

std::optional<uint64_t> ParseMemAvailable(std::string_view meminfo) {
  std::size_t at = 0;
  while (at < meminfo.size()) {
    std::size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, kAvailableKey.size()) != kAvailableKey) continue;
    line.remove_prefix(kAvailableKey.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    uint64_t kb = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
    // A matching line without a number ends the search with no value. The unit after the digits is
    // not looked at: 8000000 gives 8192000000 bytes whatever follows it.
    if (ec != std::errc() || ptr == line.data()) return std::nullopt;
    return kb * kBytesPerKb;
  }
  return std::nullopt;
}

std::optional<uint64_t> ParseMemorySetting(const char* value) {
  if (value == nullptr || *value == 0) return std::nullopt;
  const std::string_view text(value);
  uint64_t bytes = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  // The digits must fill the whole text: 12k stops at the k and is refused.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return bytes;
}

PosixMemory::PosixMemory(const char* pretendSetting, std::filesystem::path meminfo)
    : pretend_(ParseMemorySetting(pretendSetting)), meminfo_(std::move(meminfo)) {}

uint64_t PosixMemory::FreeBytes() {
  if (pretend_) return *pretend_;
  const auto now = std::chrono::steady_clock::now();
  // An empty reading_ forces the first read, so readAt_ is not compared before it has been set.
  if (!reading_ || now - readAt_ > kReadingLifetime) {
    reading_ = ReadAvailable();
    readAt_ = now;
  }
  return *reading_;
}

uint64_t PosixMemory::ReadAvailable() const {
  std::ifstream in(meminfo_);
  std::stringstream text;
  text << in.rdbuf();
  if (const auto available = ParseMemAvailable(text.str())) return *available;
  // No MemAvailable (an old kernel, no /proc): free physical pages.
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

// A fresh reading of the real figure shows what the program took; a pretended figure and the
// kept reading need telling.
void PosixMemory::NoteReserved(uint64_t bytes) {
  std::optional<uint64_t>& figure = pretend_ ? pretend_ : reading_;
  // Stops at 0, as the unsigned subtraction would wrap. Before the first FreeBytes there is no
  // real reading to adjust, and nothing happens.
  if (figure) *figure = bytes < *figure ? *figure - bytes : 0;
}

void PosixMemory::NoteReleased(uint64_t bytes) {
  std::optional<uint64_t>& figure = pretend_ ? pretend_ : reading_;
  if (figure) *figure += bytes;
}

}  // namespace korval
