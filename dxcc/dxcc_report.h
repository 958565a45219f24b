#pragma once
// The DXCC report: every row of the table, deleted ones included, as pages of a listing for a
// file or the printer. Each page: a heading with the callsign, the date and the page number, an
// empty line, the column heading, a rule, PRLEN rows, and a line holding a form feed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxcc/dxcc_table.h"
#include "platform/clock.h"

namespace korval {

// Rows a page when KORVAL.CFG names no PRLEN: with the four heading lines a page fills a
// 66-line sheet.
constexpr int kDefaultReportPageLength = 60;
constexpr std::size_t kDxccListLineLength = 76;

int ReportPageLength(uint16_t configured);

// A row as the list and the report show it: prefix, name and the 14 letters in their groups.
std::string DxccListLine(const DxccEntry& entry);

// "Pfx   " + the country heading (15 characters) + the slot headings.
std::string DxccColumnHeading(std::string_view countryHeading);

// The callsign up to its first "-", right-aligned in nine characters; the date as DD.MM.YYYY.
std::string ReportPageHeading(std::string_view myCall, const LocalDateTime& date, int page);

enum class ReportDestination {
  File,     // the empty line is empty
  Printer,  // the empty line holds one space
};

struct ReportHeader {
  std::string myCall;
  std::string countryHeading;  // message 13, 15 characters
  LocalDateTime date;
  int pageLength = kDefaultReportPageLength;
};

// The lines of the report without their line ends.
std::vector<std::string> DxccReportLines(const DxccTable& table, const ReportHeader& header,
                                         ReportDestination destination);

// The report file's contents: every line ends in LF.
std::string DxccReportText(const std::vector<std::string>& lines);

}  // namespace korval
