/*
 * Draws a one-line question box on the centre row and waits for the answer; a no restores the
 * saved screen, a yes leaves the box standing.
 */
#include "ui/clear_question.h"

#include <string>

namespace korval {

namespace {
constexpr int kLeftBase = 35, kRightBase = 45;
}  // namespace

bool AskClearQuestion(Display& display, std::string_view question) {
  const MessageTable& messages = display.messages();
  const int m = static_cast<int>(question.size());
  const int centre = display.CentreRow();
  // A 20-character question gives box columns 25 to 55, with the text in 27 to 52.
  const int left = kLeftBase - m / 2;
  display.SaveScreen(1);
  display.DrawBox(BoxColumns(left, centre - 1, kRightBase + m / 2, centre + 1), kSingleFrame, kShadow,
                  display.colours().Text(kMonWin), display.colours().Back(kMonWin));
  const std::string text = std::string(question) + " [" + messages.yesLetter + "/" + messages.noLetter + "]";
  display.WriteAt(AtColumn(left + 2, centre), text);
  // The letters' cells, counted from 0: the text starts in cell left + 1.
  const int textCell = left + 1;
  // The yes letter follows the question and " [", hence m + 2.
  if (display.AskYesNo({textCell + m + 2, centre}, {textCell + m + 4, centre})) return true;
  display.RestoreScreen(1);
  return false;
}

}  // namespace korval
