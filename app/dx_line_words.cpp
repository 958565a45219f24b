#include "app/dx_line_words.h"

#include <string_view>

#include "ui/notice_box.h"

namespace korval {

namespace {

// The box's frame and shadow leave this much of the 80 columns for the words.
constexpr std::size_t kWordsBoxWidth = 74;
// The box stands just under the line (its frame on the next row), or just over it when the
// main area ends too soon.
constexpr int kRowsToText = 2;
constexpr int kRowsUnderText = 1;

}  // namespace

bool ShowDxLineWords(Program& program, int row) {
  if (!program.colourWords) return false;
  DxWindow& window = *program.dxWindow;
  const int number = window.LineAtRow(row);
  if (number < 1) return false;
  const DxLineWords& words = window.Words(number);
  if (!words.spot) return false;
  const DxLineTune& tune = window.Tune(number);
  const ColourWordsSpot spot{std::string_view(words.call.data()), tune.band, tune.mode,
                             std::string_view(words.prefix.data()), words.reason};
  Display& display = *program.display;
  Notice notice = NoticeIn(display, kSearch, program.colourWords->Line(spot, kWordsBoxWidth));
  notice.waitMs = 0;  // until a key or a click
  notice.coloursBeforeRestore = kInfo;
  int textRow = row + kRowsToText;
  if (textRow + kRowsUnderText > display.MainBottom()) textRow = row - kRowsToText;
  notice.rowFromCentre = textRow - display.CentreRow();
  ShowNotice(display, notice);
  return true;
}

}  // namespace korval
