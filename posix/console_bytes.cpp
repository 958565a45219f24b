// Prints how many bytes the console writes to the terminal for typical small changes, measured
// on a pseudo-terminal for a few terminal types. Run: build/platform/console_bytes
#include <cstdio>
#include <string>
#include <vector>

#include "posix/console_pty.h"
#include "posix/posix_clock.h"
#include "posix/posix_console.h"
#include "posix/process_signals.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// The name serves both as the printed label and as the sync tag, so parent and child must walk the
// steps in the same order.
struct Step {
  const char* name;
  void (*change)(std::vector<korval::Cell>& cells, korval::CursorState& cursor);
};

// The steps build on each other: each edits the cells and cursor the one before left behind. A
// cell's index is row * 80 + column, so row 12, column 40 is cell 1000, which the first step
// filled with 'M'; the 'x' is therefore a real change.
const Step kSteps[] = {
    {"first full screen", [](std::vector<korval::Cell>& cells, korval::CursorState&) {
       for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = {static_cast<uint8_t>('A' + i % 26), 0x1E};
     }},
    {"nothing changed", [](std::vector<korval::Cell>&, korval::CursorState&) {}},
    {"one character (same colours)", [](std::vector<korval::Cell>& cells, korval::CursorState&) {
       cells[12 * kColumns + 40].ch = 'x';
     }},
    {"one cell (new colours)", [](std::vector<korval::Cell>& cells, korval::CursorState&) {
       cells[3 * kColumns + 70] = {'!', 0x4F};
     }},
    {"one box-drawing glyph", [](std::vector<korval::Cell>& cells, korval::CursorState&) {
       cells[20 * kColumns + 10].ch = 0xC9;
     }},
    {"cursor moved only", [](std::vector<korval::Cell>&, korval::CursorState& cursor) {
       cursor = {23, 5, korval::CursorShape::Normal};
     }},
    {"one status-line word (6 cells)", [](std::vector<korval::Cell>& cells, korval::CursorState&) {
       for (int c = 0; c < 6; ++c) cells[24 * kColumns + 14 + c] = {static_cast<uint8_t>("ONLINE"[c]), 0x70};
     }},
};

}  // namespace

int main() {
  for (const char* term : {"xterm-256color", "xterm", "linux", "screen", "tmux-256color", "vt100"}) {
    korval::PtyHarness pty(kRows, kColumns, term);
    pty.Run([](korval::PtyChild& child) {
      korval::PosixClock clock;
      korval::process_signals::InstallHandlers();
      korval::PosixConsole console(clock, [] {});
      std::vector<korval::Cell> cells(kRows * kColumns);
      korval::CursorState cursor{24, 0, korval::CursorShape::Hidden};
      console.Start(kRows);
      // Keeps the bytes of entering full screen apart from those of the first step.
      child.Sync("started");
      for (const Step& step : kSteps) {
        step.change(cells, cursor);
        console.Present(cells, kRows, cursor);
        child.Sync(step.name);
      }
      console.Stop();
      return 0;
    });
    // Run has returned while its body goes on in the child; from here the two alternate through
    // Await and Continue.
    std::printf("%s\n", term);
    const std::size_t startBytes = pty.Await("started").output.size();
    std::printf("  %-34s %6zu bytes\n", "Start (enter full screen)", startBytes);
    pty.Continue();
    for (const Step& step : kSteps) {
      std::printf("  %-34s %6zu bytes\n", step.name, pty.Await(step.name).output.size());
      // Needed after the last step too, or the child would stay in Sync and not get to Stop.
      pty.Continue();
    }
    // Takes in what Stop writes, which is not counted, and waits for the child's exit.
    pty.Finish();
  }
  return 0;
}
