#pragma once
// Questions to the terminal description (terminfo) that ncurses' own headers answer only through
// macros; kept apart so those macros reach no other file.
#include <string>
#include <string_view>

#include "platform/colour_map.h"
#include "platform/term_writer.h"

namespace korval {

// A string capability of the current terminal (after ncurses started), or the fallback.
std::string TerminfoString(const char* name, std::string_view fallback);
// Colours and pairs of the terminal on `fd` as $TERM describes it, without touching the terminal.
TerminalColourCaps ProbeColourCaps(int fd);
// Whether moves up and down end the wait to wrap after the last column on terminals of this
// $TERM (see TermCaps::verticalMovesEndWrap).
bool VerticalMovesEndWrap(std::string_view term);
// What the writer may send to the current terminal (after ncurses started), rendered through its
// description; the delays it asks for are left out.
TermCaps CurrentTermCaps(int rows, int columns);

}  // namespace korval
