#include "posix/terminfo_query.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace korval {

std::string TerminfoString(const char* name, std::string_view fallback) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::string(fallback);
  return value;
}

TerminalColourCaps ProbeColourCaps(int fd) {
  TERMINAL* previous = cur_term;
  int error = 0;
  TerminalColourCaps caps;
  if (setupterm(nullptr, fd, &error) == OK) {
    caps.colours = tigetnum(const_cast<char*>("colors"));
    caps.pairs = tigetnum(const_cast<char*>("pairs"));
    del_curterm(cur_term);
  }
  set_curterm(previous);
  return caps;
}

}  // namespace korval
