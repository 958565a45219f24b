#pragma once
// The question before Alt-N empties a window: the text with " [Y/N]" in a MONWIN box in the
// middle of the screen. The screen stays saved in slot 1; a no puts it back.
#include <string_view>

#include "ui/display.h"

namespace korval {

bool AskClearQuestion(Display& display, std::string_view question);

}  // namespace korval
