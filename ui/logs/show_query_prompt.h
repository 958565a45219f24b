#pragma once
// The prompt box of a SHOW query: the question and the input field with the characters the query
// takes.
#include <optional>
#include <string>

#include "spots/logs/show_query.h"
#include "ui/display.h"

namespace korval {

class ShowQueryPrompt {
 public:
  // Draws the box and the empty field over the current screen.
  ShowQueryPrompt(Display& display, QueryKind kind);

  // The input once Enter is pressed on a non-empty field; nothing after Esc or the right button.
  std::optional<std::string> Ask();
  // Empties the field for the input to be given again.
  void Clear();

 private:
  void DrawField();

  Display& display_;
  QueryKind kind_;
  int fieldColumn_ = 0, fieldRow_ = 0, fieldWidth_ = 0;
  std::string input_;
};

}  // namespace korval
