#pragma once
// The four SHOW searches of the spot log: by DX callsign, by band, by a word of the comment and by
// the spotter, newest record first, a page of matches at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spots/logs/log_record_file.h"

namespace korval {

enum class QueryKind : int { Callsign = 1, Band = 2, Comment = 3, Spotter = 4 };

// The character typed into the query's field as it is stored (letters upper-cased where the query
// says so), or nothing when the field does not take it.
std::optional<char> AcceptQueryCharacter(QueryKind kind, uint8_t typed);

// What a record must hold to match.
struct QueryRule {
  QueryKind kind = QueryKind::Callsign;
  std::string needle;      // upper case where the query compares in upper case
  bool wildcard = false;   // callsign: anywhere in the callsign columns, not only at their start
  double lowKhz = 0, highKhz = 0;  // band edges, both included
};

// The rule of an input; nothing when a band input names no band (the field is asked again).
std::optional<QueryRule> MakeQueryRule(QueryKind kind, std::string_view input);

bool MatchesQuery(const QueryRule& rule, const LogRecord& record);

// The search itself: reads the log backwards in large blocks and hands out the texts of matching
// records, newest first. A query with a fixed text first finds, in the whole block at once, the
// records that hold it anywhere (the comment query in either case); only those meet the column
// rules, so a query that matches little costs about one pass of a fast byte search.
class QuerySearch {
 public:
  static constexpr int kBlockRecords = 4096;

  QuerySearch(const LogRecordFile& file, QueryRule rule);
  // Up to pageSize matches more; fewer only when the first record of the log has been examined.
  // Throws LogIoError.
  std::vector<std::string> NextPage(int pageSize);
  bool Finished() const { return next_ < 0 && position_ < 0; }

 private:
  void ReadBlock();
  void FindCandidates();

  const LogRecordFile& file_;
  QueryRule rule_;
  int64_t next_;          // newest record not read yet (-1: all read)
  std::vector<LogRecord> block_;
  std::vector<uint32_t> candidates_;  // records of the block that may match, oldest first
  int position_ = -1;     // next candidate to examine, counting down (-1: block used up)
};

}  // namespace korval
