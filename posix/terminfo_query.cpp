#include "posix/terminfo_query.h"


#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
// term.h names two numeric capabilities by macros that would meet the writer's fields.
#undef columns
#undef lines

namespace korval {

namespace {

// The capability, without its delays; empty when the terminal lacks it.
std::string Cap(const char* name) { return WithoutPadding(TerminfoString(name, "")); }

// Parameterised capabilities, rendered for each call (the writer keeps what it asked for).
std::function<std::string(int)> Cap1(const char* name) {
  const std::string code = TerminfoString(name, "");
  if (code.empty()) return {};
  return [code](int a) {
    const char* out = tiparm(code.c_str(), a);
    return out == nullptr ? std::string() : WithoutPadding(out);
  };
}

std::function<std::string(int, int)> Cap2(const char* name) {
  const std::string code = TerminfoString(name, "");
  if (code.empty()) return {};
  return [code](int a, int b) {
    const char* out = tiparm(code.c_str(), a, b);
    return out == nullptr ? std::string() : WithoutPadding(out);
  };
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

}  // namespace

bool VerticalMovesEndWrap(std::string_view term) {
  // GNU screen, and the setups that describe themselves as it, keep waiting to wrap after a move
  // up or down; xterm, tmux and the consoles like them do not.
  return !term.starts_with("screen");
}

std::string TerminfoString(const char* name, std::string_view fallback) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return std::string(fallback);
  return value;
}

TermCaps CurrentTermCaps(int terminalRows, int terminalColumns) {
  TermCaps caps;
  caps.rows = terminalRows;
  caps.columns = terminalColumns;
  caps.autoMargins = Flag("am");
  caps.wrapPending = Flag("xenl");
  caps.backgroundErase = Flag("bce");
  const char* name = termname();
  caps.verticalMovesEndWrap = VerticalMovesEndWrap(name == nullptr ? "" : name);
  caps.cursorTo = Cap2("cup");
  caps.columnTo = Cap1("hpa");
  caps.right = Cap1("cuf");
  caps.left = Cap1("cub");
  caps.up = Cap1("cuu");
  caps.down = Cap1("cud");
  caps.right1 = Cap("cuf1");
  caps.left1 = Cap("cub1");
  caps.carriageReturn = Cap("cr");
  caps.scrollRegion = Cap2("csr");
  caps.index = Cap("ind");
  caps.indexN = Cap1("indn");
  caps.clearToEnd = Cap("el");
  caps.autoMarginsOff = Cap("rmam");
  caps.autoMarginsOn = Cap("smam");
  caps.reset = Cap("sgr0");
  caps.bold = Cap("bold");
  caps.blink = Cap("blink");
  caps.reverse = Cap("rev");
  caps.underline = Cap("smul");
  caps.foreground = Cap1("setaf");
  caps.background = Cap1("setab");
  caps.defaultColours = Cap("op");
  caps.cursorHidden = Cap("civis");
  caps.cursorNormal = Cap("cnorm");
  caps.cursorBlock = Cap("cvvis");
  return caps;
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
