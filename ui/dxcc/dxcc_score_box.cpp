/*
 * Draws the award score in a box over the list, sounds two tones and waits for a key or click
 * before the old screen returns. The table is counted once; the table of score lines then maps
 * each screen row to a counter column, and the same scoring step feeds both the rows and the sum
 * over the HF bands. Texts and numbers have fixed widths, so the columns line up only while
 * labels, gaps and start columns agree.
 */
#include "ui/dxcc/dxcc_score_box.h"

#include <array>
#include <cstdio>
#include <string>

#include "dxcc/dxcc_counts.h"
#include "ui/dxcc/dxcc_messages.h"
#include "ui/mouse_leftovers.h"

namespace korval {

namespace {

namespace msg = dxcc_messages;

constexpr int kBoxLeft = 10, kBoxRight = 70;
// Offsets below the top border can run to 20: the bottom border lies at 11 + 10 = 21.
constexpr int kBoxTopFromCentre = -11, kBoxBottomFromCentre = 10;
constexpr int kTitleCentre = 37;
constexpr int kLabelColumn = 19;
// The 11 columns from 31 and from 43 have their middle at 36 and 48, the middle digits of the
// numbers beneath them.
constexpr int kWorkedFirst = 31, kConfirmedFirst = 43, kHeadingWidth = 11;
constexpr int kCreditedHeadingColumn = 59;
// One column left of the other numbers, which start at 19 + 16 = 35: four digits from 34 and three
// from 35 both end in column 37.
constexpr int kSumColumn = 34;
constexpr int kHeadingOffset = 1;
constexpr int kSumOffset = 18;

// The score tones sound whatever SOUND says: the box is the one place a score is announced.
constexpr int kFirstToneHz = 1200, kSecondToneHz = 1000, kToneMs = 150;

// Labels are padded to 16 characters because the numbers follow them directly. The rows are not in
// counter order: SSB stands above CW.
struct ScoreLine {
  int offset;       // rows below the top border
  const char* label;
  int column;       // DxccCounts column
};
// Columns: 0 MIX, 1 CW, 2 SSB, 3 RTTY, 4 ... 12 the nine HF bands, 13 6 m, 14 SAT.
constexpr std::array<ScoreLine, 15> kScoreLines = {{
    {3, "M i x e d       ", 0}, {4, "S S B           ", 2}, {5, "C W             ", 1},
    {6, "R T T Y         ", 3}, {8, "160 m           ", 4}, {9, "80  m           ", 5},
    {10, "40  m           ", 6}, {11, "30  m           ", 7}, {12, "20  m           ", 8},
    {13, "17  m           ", 9}, {14, "15  m           ", 10}, {15, "12  m           ", 11},
    {16, "10  m           ", 12}, {19, "6   m           ", 13}, {20, "SAT             ", 14},
}};
constexpr int kFirstHfColumn = 4, kLastHfColumn = 12;

struct Score {
  int worked = 0, confirmed = 0, credited = 0;
};

// Each level includes the ones above it: counters of 5 worked, 3 confirmed and 2 credited show as
// 10, 5 and 2.
Score ScoreOf(const DxccCounts& counts, int column) {
  const auto k = static_cast<std::size_t>(column);
  return {counts.worked[k] + counts.confirmed[k] + counts.credited[k], counts.confirmed[k] + counts.credited[k],
          counts.credited[k]};
}

// The width is a minimum: a longer number is written in full and pushes the rest of its line to
// the right.
std::string Number(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

// A heading of 6 characters in the field from 31 starts at 31 + 5 / 2 = 33. One longer than 11 can
// start left of the field.
int Centred(int first, const std::string& text) {
  return first + (kHeadingWidth - static_cast<int>(text.size())) / 2;
}

}  // namespace

void DxccScoreBox(Display& display, const DxccTable& table) {
  const DxccCounts counts = CountDxcc(table);
  const MessageTable& messages = display.messages();
  const int top = display.CentreRow() + kBoxTopFromCentre;
  display.SaveScreen(2);
  display.DrawBox(BoxColumns(kBoxLeft, top, kBoxRight, display.CentreRow() + kBoxBottomFromCentre), kSingleFrame, kShadow,
                  display.colours().Text(kErr), display.colours().Back(kErr));

  const std::string& title = messages[msg::kScoreTitle];
  // Written onto the top border itself. Only the title's length is used for centring, so the total
  // in front of it shifts the title to the right.
  display.WriteAt(AtColumn(kTitleCentre - static_cast<int>(title.size()) / 2, top),
                  " " + std::to_string(counts.total) + " " + title + " ");
  const int headingRow = top + kHeadingOffset;
  display.WriteAt(AtColumn(kLabelColumn, headingRow), "D X C C");
  display.WriteAt(AtColumn(Centred(kWorkedFirst, messages[msg::kWorkedHeading]), headingRow), messages[msg::kWorkedHeading]);
  display.WriteAt(AtColumn(Centred(kConfirmedFirst, messages[msg::kConfirmedHeading]), headingRow),
                  messages[msg::kConfirmedHeading]);
  display.WriteAt(AtColumn(kCreditedHeadingColumn, headingRow), "ARRL");

  const std::string gap(9, ' ');
  for (const ScoreLine& line : kScoreLines) {
    const Score s = ScoreOf(counts, line.column);
    display.WriteAt(AtColumn(kLabelColumn, top + line.offset),
                    std::string(line.label) + Number(s.worked, 3) + gap + Number(s.confirmed, 3) + gap +
                        Number(s.credited, 3));
  }
  // Band-slot counts added up, not distinct countries.
  Score sum;
  // A country worked on both 40 m and 20 m adds 2 here.
  for (int column = kFirstHfColumn; column <= kLastHfColumn; ++column) {
    const Score s = ScoreOf(counts, column);
    sum.worked += s.worked;
    sum.confirmed += s.confirmed;
    sum.credited += s.credited;
  }
  display.WriteAt(AtColumn(kLabelColumn, top + kSumOffset), "160-10 m");
  const std::string sumGap(8, ' ');
  display.WriteAt(AtColumn(kSumColumn, top + kSumOffset),
                  Number(sum.worked, 4) + sumGap + Number(sum.confirmed, 4) + sumGap + Number(sum.credited, 4));

  display.ShowMousePointer();
  // Both tones come before the wait, so they sound once for each opening of the box.
  display.Tone(kFirstToneHz, kToneMs);
  display.Tone(kSecondToneHz, kToneMs);
  display.WaitKeyOrClick();
  DropMouseLeftover(display);
  display.RestoreScreen(2);
}

}  // namespace korval
