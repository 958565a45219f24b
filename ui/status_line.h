#pragma once
// The two lines that frame the main area (function-key legend on row 1, status line on the last
// row), the F1 help boxes, the start-up title and the notice that refuses an action while a capture
// or a file send runs. Their texts sit in fixed columns because mouse clicks on them are commands.
#include <string>
#include <string_view>

#include "ui/display.h"

namespace korval {

inline constexpr std::string_view kProgramName = "KORVAL";
inline constexpr std::string_view kVersionText = "6.6a";
inline constexpr std::string_view kVersionDate = "11/1997";

// Column of each indicator of the status line in the receive and connected states (from 1).
constexpr int kStatusModeLetterColumn = 59;
constexpr int kStatusPrinterColumn = 61;
constexpr int kStatusSoundColumn = 63;
constexpr int kStatusAlarmColumn = 65;
constexpr int kStatusRecordColumn = 57;  // "R" while a capture runs
// Two cells blank in every running state: the log is not being written, the link is down.
constexpr int kStatusLogColumn = 55;
constexpr int kStatusLinkColumn = 56;
constexpr char kLogNotWrittenMark = 'D';
constexpr char kLinkDownMark = 'L';
// Received bytes were lost (the link's store was full): blank in every running state too, the
// "R" of a capture on its left and the mode letter on its right.
constexpr int kStatusBytesLostColumn = 58;
constexpr char kBytesLostMark = 'B';
// Receive mode: the node's own text (a banner, a notice, a reply) waits in the monitor buffer
// until Alt-M shows it; the cell after the time, blank in every running state.
constexpr int kStatusNodeTextColumn = 54;
constexpr char kNodeTextMark = 'N';
// A filter of the filter box (Alt-F) is on: needed only, spotter continents, or band and mode
// rejections other than KORVAL.CFG's. The cell after the alarm digit's blank is fill in the
// running states whatever the length of the exit word.
constexpr int kStatusFilterColumn = 67;
constexpr char kFilterMark = 'Y';
// With a rig set, the end of the mode word's field holds the radio's frequency in kHz and, in
// its last cell, this mark while the radio does not answer.
constexpr int kStatusRigMarkColumn = 32;
constexpr char kRigSilentMark = '?';

// The bytes-lost mark stands from a loss until a minute has passed without another one.
class BytesLostMark {
 public:
  static constexpr uint64_t kShownMs = 60'000;
  // lostSoFar: the link's count of lost received bytes; nowMs: the monotonic clock. True while
  // the mark is to be shown.
  bool Update(uint64_t lostSoFar, uint64_t nowMs);

 private:
  uint64_t seen_ = 0;
  bool shown_ = false;
  uint64_t lastLossMs_ = 0;
};

// Writes a legend text on row 1 in STA colours (cleared first when clear is true), then selects the
// main-area window again.
void DrawLegendLine(Display& display, std::string_view text, bool clear);

// Rebuilds the status line for display.StatusScreen() from display.Status(), the settings and the clock.
void DrawStatusLine(Display& display);

// The status line of a state as text of 79 characters, columns from 1; the date and weekday are
// those of `now`.
std::string StatusLineText(const Display& display, const LocalDateTime& now);

// The last column of the mode word as the status line of receive or connected mode shows it.
int StatusModeWordEnd(const Display& display);

// F1 help box, the variant of the current mode; returns after a key or a click.
void ShowHelp(Display& display);
// Item `index` (from 0) of a message that lists several, separated by "|"; empty past the last.
std::string MessageItem(const std::string& text, std::size_t index);

// Start-up title box with the block-letter banner; returns after about one second or a key.
void ShowTitle(Display& display);

// After the title: says once what KORVAL.CFG lacks that a station needs (MYCALL, a position), in
// a notice that stays a few seconds or until a key, which is then left for the main loop.
// Nothing is shown when nothing is missing.
void SayWhatIsMissing(Display& display);
inline constexpr uint16_t kMissingNoticeMs = 4000;

// Refuses an action while a capture or a file send is running.
void BusyNotice(Display& display);

// Columns of the banner: bit 4 is the top row, bit 0 the bottom row, 0 a blank column.
std::string BannerColumns();

}  // namespace korval
