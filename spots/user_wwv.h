#pragma once
// Parsing of a user-format WWV report ("WWV de CALL <hh>:   SFI=nnn, A=nn, K=n, forecast").
#include <string_view>

#include "platform/clock.h"
#include "spots/cluster_line.h"
#include "spots/log_line.h"
#include "spots/wwv_report.h"

namespace korval {

// Takes the normalised 79-column line and today's date; fills the report and builds its LogLine.
// SFI and A are the digits after "=" (blanks skipped), K the first non-blank character after "=",
// and the forecast what follows K, one "," and the blanks after it. This reads both the old form
// "SFI= 93, A= 12, K= 2, text" and today's "SFI=150, A=8, K=2, text".
// A WCY report ("WCY de DK0WCY-2 <20> : K=3 expK=3 A=23 R=88 SFI=113 SA=eru GMF=min Au=no") is
// read by its "NAME=value" fields instead: K, A and SFI into their columns, the other fields, in
// the order sent, as the forecast.
void ParseUserWwv(const ClusterLine& line, const LocalDateTime& today, WwvReport& report, LogLine& logLine);

constexpr std::string_view kWcyMark = "WCY de ";
inline bool IsWcyReport(std::string_view line) { return line.substr(0, kWcyMark.size()) == kWcyMark; }

}  // namespace korval
