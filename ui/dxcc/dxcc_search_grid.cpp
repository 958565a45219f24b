/*
 * Shows the DXCC counts as a grid of award columns and four status rows, with one cell selected by
 * keys or mouse. The event loop passes each event to a key or mouse handler, and a handler that
 * returns false closes the grid. The selection is kept as screen coordinates, from which column
 * and status letter are worked out when the country list is opened. That list draws over the grid,
 * so the grid is counted and drawn anew after it.
 */
#include "ui/dxcc/dxcc_search_grid.h"

#include <array>
#include <cstdio>
#include <string>

#include "dxcc/dxcc_counts.h"
#include "ui/dxcc/country_list.h"
#include "ui/dxcc/dxcc_messages.h"
#include "ui/mouse_leftovers.h"

namespace korval {

namespace {

namespace msg = dxcc_messages;

// Rows below are screen rows counted from 1 and given from CentreRow.
constexpr int kBoxLeft = 7, kBoxRight = 73;
constexpr int kBoxTopFromCentre = -8, kBoxBottomFromCentre = 8;  // as DrawBox counts rows
constexpr int kTitleFromCentre = -5;
constexpr int kHeaderFromCentre = -2;
constexpr int kTopRuleFromCentre = -1;
constexpr int kBottomRuleFromCentre = 7;
constexpr int kRowStep = 2;
constexpr int kLastCountRowFromCentre = 6;
constexpr int kCentreColumn = 40;
constexpr int kHeaderColumn = 12;
constexpr int kRuleColumn = 9;
constexpr int kFirstCellColumn = 12;  // column k occupies 12 + 4k ... 14 + 4k
constexpr int kCellStep = 4;
constexpr int kCellWidth = 3;
// The last column a selection can start in; its cell ends at 70, which is also the last column a
// click may hit.
constexpr int kLastCellColumn = kFirstCellColumn + kCellStep * (kDxccColumnCount - 1);  // 68
constexpr int kLastClickColumn = 70;
constexpr std::string_view kHeader = "MIX  CW SSB RY  160  80  40  30  20  17  15  12  10  6  SAT";
// The order must match the values picked per row in Draw, since both are indexed by the same row
// number.
constexpr std::array<char, 4> kRowLetters = {'-', 'W', 'C', 'A'};

// A double bar closes the MIX, RTTY, 30 m and 10 m cells: the groups of the grid.
bool GroupEnds(int column) { return column == 0 || column == 3 || column == 7 || column == 12; }

struct RuleChars {
  char left, doubleJoin, singleJoin, right;
};
constexpr RuleChars kTopRule = {'\xDA', '\xD2', '\xC2', '\xBF'};
constexpr RuleChars kMiddleRule = {'\xC3', '\xD7', '\xC5', '\xB4'};
constexpr RuleChars kBottomRule = {'\xC0', '\xD0', '\xC1', '\xD9'};
constexpr char kLine = '\xC4';
constexpr char kDoubleBar = '\xBA', kSingleBar = '\xB3';

// Two blanks and the left corner fill columns 9 to 11, so the first cell starts at column 12 as in
// the count lines.
std::string Rule(const RuleChars& chars) {
  std::string rule = "  ";
  rule += chars.left;
  for (int k = 0; k < kDxccColumnCount; ++k) {
    rule.append(kCellWidth, kLine);
    if (k == kDxccColumnCount - 1) {
      rule += chars.right;
    } else {
      rule += GroupEnds(k) ? chars.doubleJoin : chars.singleJoin;
    }
  }
  return rule;
}

class SearchGrid {
 public:
  // The selection starts on the MIX cell of the '-' row, the first count row, which lies on the
  // centre row.
  SearchGrid(Display& display, const DxccTable& table)
      : display_(display), table_(table), x_(kFirstCellColumn), y_(display.CentreRow()) {}

  void Run() {
    display_.SaveScreen(2);
    Draw();
    for (;;) {
      InputEvent event;
      display_.WaitEvent(event, -1);
      // Events that are neither key nor mouse are passed over, and the wait starts again.
      if (event.type == InputEvent::Type::Key) {
        if (!Key(event.key)) break;
      } else if (event.type == InputEvent::Type::Mouse) {
        if (!Mouse(event.mouse)) break;
      }
    }
    display_.HideMousePointer();
    display_.SelectMainWindow();
    display_.RestoreScreen(2);
  }

 private:
  // x_ = 24 gives (24 - 12) / 4 = 3, the RTTY column.
  int Column() const { return (x_ - kFirstCellColumn) / kCellStep; }
  // A row 4 below the centre gives index 2, 'C'. The index stays in range because y_ only takes
  // the offsets 0, 2, 4 and 6.
  char Letter() const { return kRowLetters[static_cast<std::size_t>((y_ - display_.CentreRow()) / kRowStep)]; }

  // Cells are written through screen rows counted from 1 here: one less for the cell rows.
  void Write(int column, int row, std::string_view text) { display_.WriteAt(AtColumn(column, row - 1), text); }

  void Draw() {
    const DxccCounts counts = CountDxcc(table_);
    const int centre = display_.CentreRow();
    display_.HideMousePointer();
    display_.DrawBox(BoxColumns(kBoxLeft, centre + kBoxTopFromCentre, kBoxRight, centre + kBoxBottomFromCentre), kSingleFrame,
                     kShadow, display_.colours().Text(kErr), display_.colours().Back(kErr));
    const std::string& title = display_.messages()[msg::kGridTitle];
    Write(kCentreColumn - static_cast<int>(title.size()) / 2, centre + kTitleFromCentre, title);
    Write(kHeaderColumn, centre + kHeaderFromCentre, kHeader);
    Write(kRuleColumn, centre + kTopRuleFromCentre, Rule(kTopRule));
    for (std::size_t r = 0; r < kRowLetters.size(); ++r) {
      const int row = centre + kRowStep * static_cast<int>(r);
      // Letter, blank and bar take columns 9 to 11, which leaves the first cell at column 12,
      // where the selection is painted.
      std::string line = {kRowLetters[r], ' ', kSingleBar};
      for (int k = 0; k < kDxccColumnCount; ++k) {
        const auto column = static_cast<std::size_t>(k);
        // Picked by the row index: needed, worked, confirmed, credited. The three counters are
        // shown separately here, not added up as in the score box.
        const uint16_t values[] = {counts.Needed(k), counts.worked[column], counts.confirmed[column],
                                   counts.credited[column]};
        char cell[8];
        // Three digits fill a cell; a count above 999 would widen it and move the rest of the
        // line. The buffer holds the five digits a 16-bit count can have.
        std::snprintf(cell, sizeof cell, "%3u", static_cast<unsigned>(values[r]));
        line += cell;
        line += GroupEnds(k) ? kDoubleBar : kSingleBar;
      }
      Write(kRuleColumn, row, line);
      // Rules go between count rows only; the one below the last row has its own corner characters
      // and is written after the loop.
      if (r + 1 < kRowLetters.size()) Write(kRuleColumn, row + 1, Rule(kMiddleRule));
    }
    Write(kRuleColumn, centre + kBottomRuleFromCentre, Rule(kBottomRule));
    // Writing the lines has covered the highlight, so the selected cell is painted again.
    PaintCell(true);
    display_.ShowMousePointer();
  }

  void PaintCell(bool selected) {
    // Text 14 on background 1 is normally 14 + 16 * 1 = 30 and selected 1 + 16 * 6 = 97. The mask
    // keeps the text colour's fourth bit out of the background.
    const uint8_t text = display_.colours().Text(kErr), back = display_.colours().Back(kErr);
    // The selected cell swaps the box's colours.
    const uint8_t attr = selected ? static_cast<uint8_t>(back + 16 * (text & 0x07)) : static_cast<uint8_t>(text + 16 * back);
    // The screen buffer counts from 0, the selection from 1. Only the attributes change, so the
    // digits stay.
    for (int i = 0; i < kCellWidth; ++i) display_.screen().PutAttr(y_ - 1, x_ - 1 + i, attr);
  }

  // The old cell has to be repainted before x_ and y_ change, because PaintCell works on the
  // current selection.
  void MoveTo(int x, int y) {
    PaintCell(false);
    x_ = x;
    y_ = y;
    PaintCell(true);
  }

  void List() {
    CountryList(display_, table_, Column(), Letter());
    Draw();
  }

  bool Key(KeyCode key) {
    // Cancel and Enter are recognised by their character first; keys that move the selection are
    // matched by their code afterwards.
    const uint8_t character = KeyCharacter(key);
    if (character == MessageTable::kCancelKey) return false;
    if (character == '\r') {
      List();
      return true;
    }
    const int centre = display_.CentreRow();
    switch (key) {
      // Home and End keep the row, and the arrows stop at the edges without wrapping round.
      case kKeyHome: MoveTo(kFirstCellColumn, y_); break;
      case kKeyEnd: MoveTo(kLastCellColumn, y_); break;
      case kKeyLeft:
        if (x_ > kFirstCellColumn) MoveTo(x_ - kCellStep, y_);
        break;
      case kKeyRight:
        if (x_ < kLastCellColumn) MoveTo(x_ + kCellStep, y_);
        break;
      case kKeyUp:
        if (y_ > centre) MoveTo(x_, y_ - kRowStep);
        break;
      case kKeyDown:
        if (y_ < centre + kLastCountRowFromCentre) MoveTo(x_, y_ + kRowStep);
        break;
      default: break;
    }
    return true;
  }

  bool Mouse(const MouseEvent& mouse) {
    if (mouse.kind != kMousePress) return true;
    // A right press closes the grid wherever it lands; what the mouse left behind is dropped
    // before control goes back.
    if (mouse.button == kMouseRight) {
      DropMouseLeftover(display_);
      return false;
    }
    // Mouse positions count from 0 and the grid's cells from 1.
    const int column = mouse.column + 1, row = mouse.row + 1;
    const int offset = row - display_.CentreRow();
    // Count rows lie 0, 2, 4 and 6 below the centre; the odd offsets are rules.
    const bool countRow = offset >= 0 && offset <= kLastCountRowFromCentre && offset % kRowStep == 0;
    // Cells begin at multiples of 4, so a remainder of 3 is the bar between two cells: column 15
    // separates 12-14 from 16-18.
    if (!countRow || column < kFirstCellColumn || column > kLastClickColumn || column % kCellStep == 3) return true;
    // Moves to the first column of the clicked cell: column 26 gives 12 + 14 / 4 * 4 = 24.
    MoveTo(kFirstCellColumn + (column - kFirstCellColumn) / kCellStep * kCellStep, row);
    // The selection has already moved, so the list opens for the clicked cell.
    if (mouse.doubleClick) List();
    return true;
  }

  Display& display_;
  const DxccTable& table_;
  int x_, y_;  // the selected cell: its first column and its screen row, both counted from 1
};

}  // namespace

void DxccSearchGrid(Display& display, const DxccTable& table) {
  SearchGrid grid(display, table);
  grid.Run();
}

}  // namespace korval
