/*
 * Lays the country table out as pages of fixed-width text. DxccReportLines walks the rows once,
 * opening each page with its heading lines and closing it with a form feed, and DxccReportText
 * joins the result into one string. The column positions are shared knowledge: the heading
 * constants and the gaps used by DxccListLine must change together, or the letters no longer stand
 * under their slots.
 */
#include "dxcc/dxcc_report.h"

#include <array>
#include <cstdio>

namespace korval {

namespace {

// With the 6 and 15 characters before it the heading is 77 wide, the length of the rule. The last
// letter of a row, in column 76, stands under the A of SAT.
constexpr std::string_view kSlotHeadings = "        CW SSB RY 160 80 40 30   20 17 15 12 10    6 SAT";
constexpr std::string_view kPrefixHeading = "Pfx   ";
constexpr std::size_t kCountryHeadingWidth = 15;
constexpr std::size_t kRuleLength = 77;
constexpr char kFormFeed = '\f';
constexpr char kCallSuffixMark = '-';

constexpr std::size_t kHeadingIndent = 26;
constexpr int kCallWidth = 9;
constexpr std::size_t kHeadingGap = 24;
constexpr int kPageNumberWidth = 3;

// The letters of each group and the blanks before the group.
struct SlotGroup {
  DxccSlot first;
  int slots;
};
// The groups cover the slots 1 to 14 in order, without a gap. A row is 26 characters of prefix and
// name, 4 * 4 before the groups, 14 letters and 10 * 2 between letters: 76.
constexpr std::array<SlotGroup, 4> kSlotGroups = {{{DxccSlot::Cw, 3}, {DxccSlot::Band160, 4},
                                                    {DxccSlot::Band20, 5}, {DxccSlot::Band6, 2}}};
constexpr std::size_t kGroupGap = 4;
constexpr std::size_t kLetterGap = 2;
constexpr std::size_t kPrefixNameGap = 2;

// Only pads; a text longer than the width is returned whole, so page 1000 would make its heading
// one character longer.
std::string RightAligned(std::string_view text, int width) {
  std::string out(text);
  if (out.size() < static_cast<std::size_t>(width)) out.insert(0, static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

}  // namespace

int ReportPageLength(uint16_t configured) { return configured == 0 ? kDefaultReportPageLength : configured; }

std::string DxccListLine(const DxccEntry& entry) {
  std::string line;
  line.reserve(kDxccListLineLength);
  // Longer texts are cut, but shorter ones are not filled: the columns rely on the entry having
  // its fixed lengths.
  line += entry.prefix.substr(0, kDxccPrefixLength);
  line.append(kPrefixNameGap, ' ');
  line += entry.name.substr(0, kDxccNameLength);
  for (const SlotGroup& group : kSlotGroups) {
    line.append(kGroupGap, ' ');
    for (int i = 0; i < group.slots; ++i) {
      if (i > 0) line.append(kLetterGap, ' ');
      // Steps through consecutive enum values: Band20 is 8, so i = 2 gives 10, which is Band15.
      line += entry.Letter(static_cast<DxccSlot>(static_cast<int>(group.first) + i));
    }
  }
  return line;
}

std::string DxccColumnHeading(std::string_view countryHeading) {
  std::string heading(kPrefixHeading);
  std::string country(countryHeading.substr(0, kCountryHeadingWidth));
  country.resize(kCountryHeadingWidth, ' ');
  return heading + country + std::string(kSlotHeadings);
}

std::string ReportPageHeading(std::string_view myCall, const LocalDateTime& date, int page) {
  // Without a dash, find gives npos and the whole callsign is kept.
  const std::string_view call = myCall.substr(0, myCall.find(kCallSuffixMark));
  char dateText[16];
  // The remainders limit the digits, so the text fits the 16 bytes whatever the date fields hold.
  std::snprintf(dateText, sizeof dateText, "%02d.%02d.%04d", date.day % 100, date.month % 100, date.year % 10000);
  std::string line(kHeadingIndent, ' ');
  line += RightAligned(call.substr(0, kCallWidth), kCallWidth);
  line += "  -  ";
  line += dateText;
  line.append(kHeadingGap, ' ');
  line += RightAligned(std::to_string(page), kPageNumberWidth);
  return line;
}

std::vector<std::string> DxccReportLines(const DxccTable& table, const ReportHeader& header,
                                         ReportDestination destination) {
  // A page length below one would never end a page.
  const int pageLength = header.pageLength < 1 ? kDefaultReportPageLength : header.pageLength;
  std::vector<std::string> lines;
  int printed = 0;
  // A page is begun only while rows remain, so a full last page is not followed by an empty one.
  for (int page = 1; printed < table.Count(); ++page) {
    lines.push_back(ReportPageHeading(header.myCall, header.date, page));
    lines.push_back(destination == ReportDestination::Printer ? " " : "");
    lines.push_back(DxccColumnHeading(header.countryHeading));
    lines.emplace_back(kRuleLength, '=');
    // The limit is cumulative: at 25 rows a page it is 25, 50, then 75, where the row count ends
    // the loop first.
    while (printed < page * pageLength && printed < table.Count()) {
      ++printed;
      lines.push_back(DxccListLine(table.Row(printed)));
    }
    lines.emplace_back(1, kFormFeed);
  }
  return lines;
}

std::string DxccReportText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace korval
