/*
 * Drops one waiting input event unless it is a key, which goes back unread.
 */
#include "ui/dxcc/mouse_leftovers.h"

namespace korval {

void DropMouseLeftover(Display& display) {
  if (!display.MouseEnabled()) return;
  InputEvent event;
  if (!display.ReadEvent(event)) return;
  if (event.type == InputEvent::Type::Key) display.UnreadEvent(event);
}

}  // namespace korval
