#pragma once
// F2 on the IOTA screen: a small box in which a reference is typed, each character checked as it
// comes, with a tone for one that cannot be part of a reference.
#include <optional>

#include "ui/display.h"

namespace korval {

// The index of the reference typed and confirmed with Enter; nothing after Esc or a right click.
// The screen behind the box is put back either way.
std::optional<int> IotaGoto(Display& display);

}  // namespace korval
