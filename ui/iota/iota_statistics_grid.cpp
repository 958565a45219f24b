/*
 * Shows reference counts by status and continent over the current screen and lets keys or the
 * mouse move a highlighted cell through them. The counts are taken once on entry and stay fixed
 * until the grid closes. Movement keys and left clicks both go through Select, and the cell it
 * leaves current decides which reference list opens. The screen behind is saved before the first
 * drawing and restored on the way out; a list needs a save slot of its own because it opens while
 * this one is still in use. Text columns count from 1, but mouse and attribute columns count from
 * 0.
 */
#include "ui/iota/iota_statistics_grid.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "iota/iota_statistics.h"
#include "ui/iota/iota_texts.h"
#include "ui/iota/reference_list.h"
#include "ui/mouse_leftovers.h"

namespace korval {
namespace {

constexpr int kGridSlot = 2;
constexpr int kScreenMiddle = 40;
constexpr int kMinHalfWidth = 20;
constexpr int kTitlePadding = 4;
// With the centre on row 12 the box runs from row 2 to row 21.
constexpr int kTopFromCentre = 10, kBottomFromCentre = 9;
// Rows below the box's top row.
constexpr int kTitleOffset = 2, kHeadingOffset = 4, kTopRuleOffset = 5, kFirstCountOffset = 6;
// The four count rows stand at offsets 6, 8, 10 and 12, so the double rule falls where the next
// separator would be, at 6 + 2 * 3 + 1 = 13. Another status row would mean moving all of these.
constexpr int kDoubleRuleOffset = 13, kLimitRowOffset = 14, kBottomRuleOffset = 15, kSummaryOffset = 17;
constexpr int kRowsPerStatus = 2;
// The label and a blank fill columns 22 and 23 and the first bar stands at 24, which is why the
// first cell begins at 25.
constexpr int kGridColumn = 22;
constexpr int kHeadingColumn = 26;
constexpr int kSummaryColumn = 24;
constexpr int kSummaryEndBase = 31;
constexpr int kFirstCellColumn = 25;
// Must stay kCellWidth + 1, the digits and one bar, or highlights and clicks drift away from the
// drawn cells.
constexpr int kCellStep = 4;
constexpr int kCellWidth = 3;
constexpr int kTotalWidth = 4;
constexpr const char* kHeading = "EU  AF  AN  AS  NA  OC  SA  TOT";

constexpr char kBar = '\xB3', kDoubleBar = '\xBA';

// The box characters of one rule: left end, line, joint, joint after SA, right end.
struct Rule {
  char left, line, joint, afterLast, right;
};
constexpr Rule kTopRule = {'\xDA', '\xC4', '\xC2', '\xD2', '\xBF'};
constexpr Rule kSeparatorRule = {'\xC3', '\xC4', '\xC5', '\xD7', '\xB4'};
constexpr Rule kDoubleRule = {'\xC6', '\xCD', '\xD8', '\xCE', '\xB5'};
constexpr Rule kBottomRule = {'\xC0', '\xC4', '\xC1', '\xD0', '\xD9'};

// Two blanks stand in for the row label, so the joints meet the bars of CountRow. Both texts are 2
// + 1 + 7 * 4 + 4 + 1 = 36 characters long.
std::string RuleText(const Rule& rule) {
  std::string text = "  ";
  text += rule.left;
  for (int c = 0; c < kContinentCount; ++c) {
    text += std::string(kCellWidth, rule.line);
    text += c + 1 < kContinentCount ? rule.joint : rule.afterLast;
  }
  text += std::string(kTotalWidth, rule.line);
  text += rule.right;
  return text;
}

// The width is only a minimum: in three places 7 gets two leading blanks, while 1000 would take
// four and push the rest of its row to the right.
std::string RightAligned(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

// "- │  3│ ... │ 12║  40│": the label, then a bar before every cell.
std::string CountRow(char label, const std::array<int, kContinentCount>& cells, int total) {
  // The braces make a string of these two characters; parentheses would take the label as a repeat
  // count and give 45 blanks for '-'.
  std::string text{label, ' '};
  for (int c = 0; c < kContinentCount; ++c) {
    text += kBar;
    text += RightAligned(cells[static_cast<std::size_t>(c)], kCellWidth);
  }
  text += kDoubleBar;
  text += RightAligned(total, kTotalWidth);
  text += kBar;
  return text;
}

class StatisticsGrid {
 public:
  StatisticsGrid(Display& display, const IotaTable& table)
      : display_(display), table_(table), top_(display.CentreRow() - kTopFromCentre) {}

  void Run() {
    display_.SaveScreen(kGridSlot);
    counts_ = CountIota(table_, display_.settings());
    Draw();
    InputEvent event;
    for (;;) {
      display_.WaitEvent(event, -1);
      if (event.type == InputEvent::Type::Key) {
        if (!Key(event.key)) break;
      } else if (event.type == InputEvent::Type::Mouse && event.mouse.kind == kMousePress) {
        // The right button closes the grid wherever the pointer is.
        if (event.mouse.button == kMouseRight) {
          DropMouseLeftover(display_);
          break;
        }
        Click(event.mouse);
      }
    }
    display_.HideMousePointer();
    display_.RestoreScreen(kGridSlot);
    display_.UseElementColours(2 * kSearch - 1, 2 * kSearch);
  }

 private:
  // A half width of 20 gives columns 20 to 60, enough for the grid at 22 to 57. A title widens the
  // box only from 38 characters on, since (38 + 4) / 2 = 21.
  int HalfWidth() const {
    const int title = static_cast<int>(display_.messages()[iota_texts::kStatisticsTitle].size());
    return std::max((title + kTitlePadding) / 2, kMinHalfWidth);
  }
  int CountRowOf(int status) const { return top_ + kFirstCountOffset + kRowsPerStatus * status; }
  // Continents count from 1, so the fifth starts at column 25 + 4 * 4 = 41.
  int CellColumn(int continent) const { return kFirstCellColumn + kCellStep * (continent - 1); }

  void Draw() {
    const MessageTable& messages = display_.messages();
    const ColourTable& colours = display_.colours();
    const int h = HalfWidth();
    display_.DrawBox(BoxColumns(kScreenMiddle - h, top_, kScreenMiddle + h, display_.CentreRow() + kBottomFromCentre),
                     kSingleFrame, kShadow, colours.Text(kErr), colours.Back(kErr));
    const std::string& title = messages[iota_texts::kStatisticsTitle];
    display_.WriteAt(AtColumn(kScreenMiddle - static_cast<int>(title.size()) / 2, top_ + kTitleOffset), title);
    display_.WriteAt(AtColumn(kHeadingColumn, top_ + kHeadingOffset), kHeading);
    display_.WriteAt(AtColumn(kGridColumn, top_ + kTopRuleOffset), RuleText(kTopRule));
    for (int status = 0; status < kIotaStatusRows; ++status) {
      // The counts are stored by continent first, so a status row has to be gathered across the
      // continents.
      std::array<int, kContinentCount> cells{};
      for (int c = 0; c < kContinentCount; ++c) {
        cells[static_cast<std::size_t>(c)] = counts_.count[static_cast<std::size_t>(c)][static_cast<std::size_t>(status)];
      }
      display_.WriteAt(AtColumn(kGridColumn, CountRowOf(status)),
                       CountRow(kIotaStatusLetters[static_cast<std::size_t>(status)], cells,
                                counts_.total[static_cast<std::size_t>(status)]));
      if (status + 1 < kIotaStatusRows) display_.WriteAt(AtColumn(kGridColumn, CountRowOf(status) + 1), RuleText(kSeparatorRule));
    }
    display_.WriteAt(AtColumn(kGridColumn, top_ + kDoubleRuleOffset), RuleText(kDoubleRule));
    // The last figure is the number of counted entries, not the sum of the limits beside it; the
    // two differ when an entry holds a byte that is no status letter.
    display_.WriteAt(AtColumn(kGridColumn, top_ + kLimitRowOffset), CountRow('#', counts_.limit, counts_.all));
    display_.WriteAt(AtColumn(kGridColumn, top_ + kBottomRuleOffset), RuleText(kBottomRule));
    display_.WriteAt(AtColumn(kSummaryColumn, top_ + kSummaryOffset),
                     messages[iota_texts::kWorkedLabel] + ":" + RightAligned(counts_.worked, kTotalWidth));
    const std::string confirmed = messages[iota_texts::kConfirmedLabel] + ":" + RightAligned(counts_.confirmed, kTotalWidth);
    // Positioned by its end: with h = 20, a text of 14 characters starts at 38 and ends at column
    // 51, however long the label is.
    display_.WriteAt(AtColumn(h + kSummaryEndBase - static_cast<int>(confirmed.size()) + 1, top_ + kSummaryOffset), confirmed);
    PaintCell(true);
    display_.ShowMousePointer();
  }

  void PaintCell(bool selected) {
    const ColourTable& colours = display_.colours();
    const uint8_t normal = colours.Attribute(kErr);
    // Swaps the two colours. Only three bits are kept for the new background, so text colour 14
    // becomes background 6 and its bright bit does not spill into the top bit of the attribute.
    const uint8_t inverted = static_cast<uint8_t>(colours.Back(kErr) + 16 * (colours.Text(kErr) & 0x07));
    const int row = CountRowOf(status_);
    for (int i = 0; i < kCellWidth; ++i) {
      display_.screen().PutAttr(row, CellColumn(continent_) - 1 + i, selected ? inverted : normal);
    }
  }

  // The old cell must be repainted before the fields change, because PaintCell works on the
  // current cell. Clamping lets callers step past an edge: Left on the first continent asks for 0
  // and stays at 1.
  void Select(int continent, int status) {
    PaintCell(false);
    continent_ = std::clamp(continent, 1, kContinentCount);
    status_ = std::clamp(status, 0, kIotaStatusRows - 1);
    PaintCell(true);
  }

  void OpenList() {
    ReferenceList(display_, table_, continent_, kIotaStatusLetters[static_cast<std::size_t>(status_)]);
    // ReferenceList hides the mouse pointer when it closes a list; drawing again shows it and
    // highlights the unchanged cell.
    Draw();
  }

  // False when the grid is to close.
  bool Key(KeyCode key) {
    switch (key) {
      case kKeyHome: Select(1, status_); break;
      case kKeyEnd: Select(kContinentCount, status_); break;
      case kKeyLeft: Select(continent_ - 1, status_); break;
      case kKeyRight: Select(continent_ + 1, status_); break;
      case kKeyUp: Select(continent_, status_ - 1); break;
      case kKeyDown: Select(continent_, status_ + 1); break;
      default:
        switch (KeyCharacter(key)) {
          case MessageTable::kCancelKey: return false;
          case '\r': OpenList(); break;
          default: break;
        }
    }
    return true;
  }

  // Turns a screen position into a cell and ignores the rules, bars, TOT column and limit row.
  // Count rows lie at even offsets from the first one. Column 41 gives (41 - 25) / 4 + 1 = 5, the
  // fifth continent, while column 44 leaves remainder 3 and is a bar.
  void Click(const MouseEvent& mouse) {
    if (mouse.button != kMouseLeft) return;
    const int column = mouse.column + 1;
    const int offset = mouse.row - CountRowOf(0);
    if (offset < 0 || offset % kRowsPerStatus != 0 || offset / kRowsPerStatus >= kIotaStatusRows) return;
    const int lastColumn = CellColumn(kContinentCount) + kCellWidth - 1;
    if (column < kFirstCellColumn || column > lastColumn || (column - kFirstCellColumn) % kCellStep == kCellWidth) return;
    Select((column - kFirstCellColumn) / kCellStep + 1, offset / kRowsPerStatus);
    if (mouse.doubleClick) OpenList();
  }

  Display& display_;
  const IotaTable& table_;
  const int top_;
  IotaCounts counts_;
  // Counted from 1, unlike status_; Select keeps both in range, so they can index without further
  // checks.
  int continent_ = 1;
  int status_ = 0;
};

}  // namespace

void IotaStatistics(Display& display, const IotaTable& table) { StatisticsGrid(display, table).Run(); }

}  // namespace korval
