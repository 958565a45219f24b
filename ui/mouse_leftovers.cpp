/*
 * Reads one event at most and puts it back unless the mouse sent it.
 */
#include "ui/mouse_leftovers.h"

namespace korval {

void DropMouseLeftover(Display& display) {
  if (!display.MouseEnabled()) return;
  InputEvent event;
  if (!display.ReadEvent(event)) return;
  if (event.type != InputEvent::Type::Mouse) display.UnreadEvent(event);
}

}  // namespace korval
