#include "spots/logs/show_query.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "spots/analysis/band_plan.h"

namespace korval {

namespace {

// Columns counted from 1.
constexpr std::size_t kCallsignColumn = 12;
constexpr std::size_t kCallsignWildFirst = 11, kCallsignWildLast = 22;
constexpr std::size_t kCommentFirst = 40, kCommentLast = 70;
constexpr std::size_t kSpotterAfter = 69;
constexpr std::size_t kFrequencyColumns = 9;
constexpr double kKhzPerMhz = 1000;

// Whole-MHz inputs that would fall just below a band: 1, 3, 10, 18 and 24 name 160, 80, 30, 17
// and 12 m.
struct BandNudge {
  double fromKhz, toKhz;
};
constexpr std::array<BandNudge, 5> kBandNudges = {
    {{1000, 1900}, {3000, 3500}, {10000, 10100}, {18000, 18100}, {24000, 24900}}};

bool CallsignCharacter(char c) { return c == '*' || (c >= '/' && c <= 'Z'); }

// Whether `needle` occurs in `text` at a column (from 1) within first ... last. Every occurrence
// counts, not only the first one in the line: a word in the comment is found also when the same
// letters stand earlier in the callsign or the frequency.
bool OccursWithin(std::string_view text, std::string_view needle, std::size_t first, std::size_t last) {
  if (needle.empty() || first > text.size()) return false;
  const std::size_t at = text.find(needle, first - 1);
  return at != std::string_view::npos && at + 1 <= last;
}

std::optional<double> ParseMhz(std::string_view input) {
  const std::string text(input);
  char* end = nullptr;
  const double mhz = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
  return mhz;
}

}  // namespace

std::optional<char> AcceptQueryCharacter(QueryKind kind, uint8_t typed) {
  const char upper = static_cast<char>(AsciiUpper(typed));
  switch (kind) {
    case QueryKind::Callsign:
      if (CallsignCharacter(upper)) return upper;
      break;
    case QueryKind::Band:
      if (typed == '.' || (typed >= '0' && typed <= '9')) return static_cast<char>(typed);
      break;
    case QueryKind::Comment:
      // Shown as typed; the search upper-cases it.
      if (typed >= 32 && typed <= 127) return static_cast<char>(typed);
      break;
    case QueryKind::Spotter:
      if (upper == '-' || (upper >= '/' && upper <= 'Z')) return upper;
      break;
  }
  return std::nullopt;
}

std::optional<QueryRule> MakeQueryRule(QueryKind kind, std::string_view input) {
  QueryRule rule;
  rule.kind = kind;
  switch (kind) {
    case QueryKind::Callsign:
      rule.needle = std::string(input);
      if (!rule.needle.empty() && rule.needle.front() == '*') {
        rule.needle.erase(0, 1);
        rule.wildcard = true;
      } else if (!rule.needle.empty() && rule.needle.back() == '*') {
        rule.needle.pop_back();
        rule.wildcard = true;
      }
      return rule;
    case QueryKind::Band: {
      const std::optional<double> mhz = ParseMhz(input);
      if (!mhz) return std::nullopt;
      double khz = *mhz * kKhzPerMhz;
      for (const BandNudge& nudge : kBandNudges) {
        if (khz == nudge.fromKhz) khz = nudge.toKhz;
      }
      for (const BandEdges& band : BandTable) {
        if (khz >= band.lowerKhz && khz <= band.upperKhz) {
          rule.lowKhz = band.lowerKhz;
          rule.highKhz = band.upperKhz;
          return rule;
        }
      }
      return std::nullopt;
    }
    case QueryKind::Comment:
      for (char c : input) rule.needle.push_back(AsciiUpper(c));
      return rule;
    case QueryKind::Spotter:
      rule.needle = std::string(input);
      return rule;
  }
  return std::nullopt;
}

bool MatchesQuery(const QueryRule& rule, const LogRecord& record) {
  const std::size_t length = std::min<std::size_t>(record[0], kLogRecordTextMax);
  const std::string_view text(reinterpret_cast<const char*>(record.data()) + 1, length);
  switch (rule.kind) {
    case QueryKind::Callsign:
      if (rule.wildcard) return OccursWithin(text, rule.needle, kCallsignWildFirst, kCallsignWildLast);
      return OccursWithin(text, rule.needle, kCallsignColumn, kCallsignColumn);
    case QueryKind::Band: {
      const double khz = ParseSpotFrequency(std::string_view(text).substr(0, kFrequencyColumns));
      return khz >= rule.lowKhz && khz <= rule.highKhz;
    }
    case QueryKind::Comment: {
      std::array<char, kLogRecordTextMax> upper{};
      std::copy(text.begin(), text.end(), upper.begin());
      for (std::size_t i = kCommentFirst - 1; i < std::min(length, kCommentLast); ++i) {
        upper[i] = AsciiUpper(upper[i]);
      }
      return OccursWithin(std::string_view(upper.data(), length), rule.needle, kCommentFirst, kCommentLast);
    }
    case QueryKind::Spotter:
      return OccursWithin(text, rule.needle, kSpotterAfter + 1, kLogRecordTextMax);
  }
  return false;
}

QuerySearch::QuerySearch(const LogRecordFile& file, QueryRule rule)
    : file_(file), rule_(std::move(rule)), next_(file.Count() - 1) {}

void QuerySearch::ReadBlock() {
  const int64_t first = std::max<int64_t>(0, next_ - (kBlockRecords - 1));
  block_.resize(static_cast<std::size_t>(next_ - first + 1));
  file_.Read(first, static_cast<int64_t>(block_.size()), block_.data());
  next_ = first - 1;
  candidates_.clear();
  if (rule_.kind == QueryKind::Band) {
    // No fixed text: every record meets the frequency rule.
    for (uint32_t i = 0; i < block_.size(); ++i) candidates_.push_back(i);
  } else {
    FindCandidates();
  }
  position_ = static_cast<int>(candidates_.size()) - 1;
}

namespace {

// Bytes of a block whose counts choose the byte to look for.
constexpr std::size_t kSampleBytes = 2048;  // 25 records

bool SameText(const char* at, std::string_view needle, bool caseless) {
  if (!caseless) return std::memcmp(at, needle.data(), needle.size()) == 0;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    if (AsciiUpper(at[i]) != needle[i]) return false;
  }
  return true;
}

// The position in `needle` of its byte that is rarest in the first bytes of the block: looking
// for that byte skips most of the block at memchr's speed, where its first byte would stop in
// every record (the "Z" of the time, the digits of the frequency).
std::size_t RarestPosition(std::string_view needle, const char* base, std::size_t size, bool caseless) {
  std::array<uint32_t, 256> counts{};
  for (std::size_t i = 0; i < std::min(size, kSampleBytes); ++i) {
    ++counts[static_cast<uint8_t>(caseless ? AsciiUpper(base[i]) : base[i])];
  }
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < needle.size(); ++i) {
    if (counts[static_cast<uint8_t>(needle[i])] < counts[static_cast<uint8_t>(needle[rarest])]) rarest = i;
  }
  return rarest;
}

}  // namespace

void QuerySearch::FindCandidates() {
  static_assert(sizeof(LogRecord) == kLogRecordSize, "the block is read as one run of bytes");
  const std::string_view needle = rule_.needle;
  // An empty text matches nothing (see OccursWithin).
  if (needle.empty()) return;
  // The comment query compares in upper case; the needle is upper case already.
  const bool caseless = rule_.kind == QueryKind::Comment;
  const std::size_t size = block_.size() * kLogRecordSize;
  const char* base = reinterpret_cast<const char*>(block_.data());
  const std::size_t pos = RarestPosition(needle, base, size, caseless);
  const char rare = needle[pos];
  const char lower = static_cast<char>(rare >= 'A' && rare <= 'Z' ? rare - 'A' + 'a' : rare);
  // A hit that runs over a record's end only makes that record a candidate: the column rules
  // then refuse it, and the search goes on at the next record's start.
  std::size_t next[2] = {0, 0};  // where to look next for the byte as it is and in lower case
  for (std::size_t at = 0; at + needle.size() <= size;) {
    // The next place of the rare byte at or after at + pos, in either case for the comment query.
    const char* hit = nullptr;
    for (int variant = 0; variant < (caseless && lower != rare ? 2 : 1); ++variant) {
      const char wanted = variant == 0 ? rare : lower;
      std::size_t& from = next[variant];
      if (from == std::string_view::npos) continue;
      if (from < at + pos) {
        const void* found = std::memchr(base + at + pos, wanted, size - (at + pos));
        from = found == nullptr ? std::string_view::npos : static_cast<std::size_t>(static_cast<const char*>(found) - base);
      }
      if (from != std::string_view::npos && (hit == nullptr || base + from < hit)) hit = base + from;
    }
    if (hit == nullptr) break;
    const std::size_t start = static_cast<std::size_t>(hit - base) - pos;
    if (start + needle.size() <= size && SameText(base + start, needle, caseless)) {
      const std::size_t record = start / kLogRecordSize;
      candidates_.push_back(static_cast<uint32_t>(record));
      at = (record + 1) * kLogRecordSize;
    } else {
      at = start + 1;
    }
  }
}

std::vector<std::string> QuerySearch::NextPage(int pageSize) {
  std::vector<std::string> page;
  while (static_cast<int>(page.size()) < pageSize) {
    if (position_ < 0) {
      if (next_ < 0) break;
      ReadBlock();
      continue;
    }
    const LogRecord& record = block_[candidates_[static_cast<std::size_t>(position_--)]];
    if (MatchesQuery(rule_, record)) page.push_back(RecordText(record));
  }
  return page;
}

}  // namespace korval
