/*
 * Draws centred text in a framed pop-up and, after a file is written, confirms it that way with a
 * sound and a short wait. The order of calls matters: the columns are set from the widest line
 * first, DrawPopupBox then reads them and fixes the vertical shift, and PopupTextRow uses that
 * stored shift, so text rows are right only after the box is drawn.
 */
#include "ui/popup_text.h"

#include <algorithm>

namespace korval {

namespace {

constexpr int kPopupLeftBase = 38, kPopupRightBase = 42;
constexpr int kPopupMiddle = 40;
constexpr int kPopupTopFromCentre = 8;
constexpr int kFileTextSlot = 2 * kFile - 1, kFileBackSlot = 2 * kFile;
constexpr int kFirstTextRowFromCentre = -7;
constexpr int kSavedMessage = 85;  // 85, 86, 87
constexpr int kSavedLines = 3;
constexpr uint16_t kSavedWaitMs = 2000;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

void DrawPopupBox(Display& display, int innerRows) {
  PopupPlacement& popup = display.popup();
  // The frame starts one row above the first text row: centre - 8 against centre - 7, both plus
  // the same shift. With 3 inner rows the bottom edge is top + 4.
  const int top = display.CentreRow() - kPopupTopFromCentre + popup.PlaceBelowHighlight(display.CentreRow());
  const ColourTable& colours = display.colours();
  display.DrawBox(BoxColumns(popup.Left(), top, popup.Right(), top + 1 + innerRows), kSingleFrame, kShadow,
                  colours.slot[kFileTextSlot], colours.slot[kFileBackSlot]);
}

int PopupTextRow(const Display& display, int line) {
  return display.CentreRow() + display.popup().Shift() + kFirstTextRowFromCentre + line;
}

void DrawPopupText(Display& display, const std::vector<std::string>& lines, int innerRows, int width) {
  for (const std::string& line : lines) width = std::max(width, Length(line));
  // A 17-column line gives 30 and 50, with the text on 32 to 48.
  display.popup().SetColumns(kPopupLeftBase - width / 2, width / 2 + kPopupRightBase);
  DrawPopupBox(display, innerRows);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    display.WriteAt(AtColumn(kPopupMiddle - Length(line) / 2, PopupTextRow(display, static_cast<int>(i))), line);
  }
}

void ShowSavedNotice(Display& display, const std::vector<std::string>& moreLines) {
  const MessageTable& messages = display.messages();
  std::vector<std::string> lines;
  for (int n = 0; n < kSavedLines; ++n) lines.push_back(messages[kSavedMessage + n]);
  lines.insert(lines.end(), moreLines.begin(), moreLines.end());
  DrawPopupText(display, lines, static_cast<int>(lines.size()));
  display.ShowMousePointer();
  display.ConfirmSound();
  display.WaitKeyOrTimeout(kSavedWaitMs);
}

}  // namespace korval
