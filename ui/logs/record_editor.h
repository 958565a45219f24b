#pragma once
// The record editor of the log browser: the text of the highlighted record typed over in place
// (overwrite only), with the save question at the end.
#include <string>

#include "ui/display.h"

namespace korval {

struct RecordEdit {
  std::string text;  // the record's 79 characters
  int length = 0;    // characters that count: the stored length, or further if typed beyond it
};

// Shows the editor's box (the screen is kept in slot 2), lets the operator edit `edit` on screen
// row `row` (from 0) from `column` (1 ... 79) and asks whether to save. True when the answer was
// yes; the caller writes the record and puts slot 2 back in either case.
bool EditRecord(Display& display, int row, int column, RecordEdit& edit);

}  // namespace korval
