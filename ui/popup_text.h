#pragma once
// Text in the pop-up box of the list screens (the DXCC list, the IOTA screen, the log browser):
// the box sized by its widest line and moved with PopupShift, the lines centred in it, and the
// confirmation that follows a file that was written.
#include <string>
#include <vector>

#include "ui/display.h"

namespace korval {

// The pop-up box between the placement's columns, `innerRows` rows inside the frame, placed below
// the middle row when the highlight is above it (in the file colours, with a shadow).
void DrawPopupBox(Display& display, int innerRows);

// Screen row of text line `line` (from 0) of a pop-up box: CentreRow + shift - 7 + line.
int PopupTextRow(const Display& display, int line);

// The placement's columns for `width` columns of text (at least the widest of `lines`),
// DrawPopupBox(innerRows), then `lines` centred on column 40 from the first text row.
void DrawPopupText(Display& display, const std::vector<std::string>& lines, int innerRows, int width = 0);

// The file was written and the previous one kept: messages 85, 86 and 87 (and `moreLines` below
// them) in a pop-up box, the confirmation sound, and a wait of two seconds or a key. The caller
// puts back what the box covers.
void ShowSavedNotice(Display& display, const std::vector<std::string>& moreLines = {});

}  // namespace korval
