/*
 * Sizes a pop-up to the question text from the message table, writes the text with its two answer
 * letters, and hands the wait to Display. Box edges, text column and clickable cells all derive
 * from the text length, so they stay aligned when the text changes.
 */
#include "ui/save_changes_question.h"

#include <array>
#include <string>

#include "ui/popup_text.h"

namespace korval {

namespace {

constexpr int kQuestionMessage = 78;
constexpr int kPopupLeftBase = 38, kPopupRightBase = 42;
constexpr int kPopupExtraWidth = 8;
constexpr int kPopupRows = 4;
constexpr int kTextColumnBase = 36;
constexpr int kTextRowFromCentre = -6;
constexpr int kNoAnswer = 0, kYes = 1, kNo = 2;

}  // namespace

SaveChangesAnswer SaveChangesQuestion(Display& display) {
  const MessageTable& messages = display.messages();
  const std::string& question = messages[kQuestionMessage];
  const int m = static_cast<int>(question.size());
  // Half the padded width goes to each side: a text of 16 gives (16 + 8) / 2 = 12, so columns 26
  // to 54.
  display.popup().SetColumns(kPopupLeftBase - (m + kPopupExtraWidth) / 2, (m + kPopupExtraWidth) / 2 + kPopupRightBase);
  DrawPopupBox(display, kPopupRows);
  display.UseElementColours(2 * kFile - 1, 2 * kFile);
  const int column = kTextColumnBase - m / 2;
  const int row = display.CentreRow() + display.popup().Shift() + kTextRowFromCentre;
  display.WriteAt(AtColumn(column, row), question + " [" + messages.yesLetter + " / " + messages.noLetter + "]");
  display.ShowMousePointer();
  // The letters' cells, counted from 0: the text starts in cell column - 1.
  const int yesCell = column - 1 + m + 2;
  // The first letter follows the text and " [", the second follows " / ": with 16 characters from
  // column 28, cells 45 and 49.
  const int noCell = yesCell + 4;
  const std::array<Display::QuestionAnswer, 2> answers = {
      Display::QuestionAnswer{static_cast<uint8_t>(messages.yesLetter), static_cast<uint8_t>(messages.yesLower),
                              CellPos{yesCell, row}, kYes},
      Display::QuestionAnswer{static_cast<uint8_t>(messages.noLetter), static_cast<uint8_t>(messages.noLower),
                              CellPos{noCell, row}, kNo}};
  const int result = display.AskQuestion(answers, kNoAnswer);
  return SaveChangesAnswer{result != kNoAnswer, result == kYes};
}

}  // namespace korval
