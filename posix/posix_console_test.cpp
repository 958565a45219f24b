// The real console on a pseudo-terminal: what it writes, what it reads.
#include "posix/posix_console.h"

#include <gtest/gtest.h>

#include <string>

#include "posix/console_pty.h"
#include "posix/posix_clock.h"
#include "posix/posix_event_wait.h"
#include "posix/process_signals.h"

namespace korval {
namespace {

constexpr int kRows = 25;
constexpr std::size_t kOneCellBudget = 50;

bool Contains(const std::string& haystack, std::string_view needle) { return haystack.find(needle) != std::string::npos; }

// The child's world: a console on the pty with the event wait and signal handlers of the program.
struct ChildConsole {
  PosixClock clock;
  PosixEventWait events{clock};
  PosixConsole console{clock, [] { process_signals::RequestShutdown(); }};
  std::vector<Cell> cells = std::vector<Cell>(kRows * 80);

  ChildConsole() {
    process_signals::InstallHandlers();
    events.SetInputSource(&console);
  }
  void Put(int row, int column, uint8_t ch, uint8_t attr) { cells[row * 80 + column] = Cell{ch, attr}; }
  void Present(CursorState cursor = {24, 0, CursorShape::Hidden}) { console.Present(cells, kRows, cursor); }
  // Reports every event of the next `ms` milliseconds, one line each.
  void ReportEvents(PtyChild& child, int ms) {
    const uint64_t end = clock.MonotonicMs() + static_cast<uint64_t>(ms);
    while (clock.MonotonicMs() < end) {
      events.WaitForActivity(static_cast<int>(end - clock.MonotonicMs()));
      InputEvent e;
      while (console.PollEvent(e)) {
        char line[64];
        if (e.type == InputEvent::Type::Key) {
          std::snprintf(line, sizeof line, "key %04X", e.key);
        } else {
          std::snprintf(line, sizeof line, "mouse %d %d %d %d%s", e.mouse.kind, e.mouse.button, e.mouse.column,
                        e.mouse.row, e.mouse.doubleClick ? " double" : "");
        }
        child.Report(line);
      }
    }
  }
};

TEST(PosixConsole, PaintsGlyphsAndWritesOnlyWhatChanged) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    ChildConsole c;
    c.console.Start(kRows);
    c.Put(0, 0, 0x01, 0x1E);  // ☺
    c.Put(0, 1, 0x0E, 0x1E);  // ♫
    c.Put(0, 2, 0x1E, 0x1E);  // ▲
    c.Put(0, 3, 0xC9, 0x1E);  // ╔
    c.Put(0, 4, 0x00, 0x1E);  // blank
    c.Put(0, 5, 0x82, 0x1E);  // é
    c.Present();
    child.Sync("painted");
    c.Present();
    child.Sync("unchanged");
    c.Put(12, 40, 'X', 0x4F);
    c.Present();
    child.Sync("one cell");
    c.console.Stop();
    c.console.Stop();
    child.Sync("stopped");
    c.console.Start(kRows);  // back from a shell: everything is painted again
    child.Sync("restarted");
    c.console.Stop();
    return 0;
  });
  const PtyStep painted = pty.Await("painted");
  for (const char* glyph : {"☺", "♫", "▲", "╔", "é"}) EXPECT_TRUE(Contains(painted.output, glyph)) << glyph;
  pty.Continue();
  EXPECT_EQ(pty.Await("unchanged").output, "");
  pty.Continue();
  const PtyStep oneCell = pty.Await("one cell");
  EXPECT_TRUE(Contains(oneCell.output, "X"));
  EXPECT_LT(oneCell.output.size(), kOneCellBudget) << oneCell.output;
  pty.Continue();
  const PtyStep stopped = pty.Await("stopped");
  EXPECT_TRUE(Contains(stopped.output, "\x1b[?1049l")) << "the shell's screen comes back";
  pty.Continue();
  const PtyStep restarted = pty.Await("restarted");
  for (const char* glyph : {"☺", "♫", "▲", "╔", "é", "X"}) EXPECT_TRUE(Contains(restarted.output, glyph)) << glyph;
  pty.Continue();
  pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 0);
}

TEST(PosixConsole, DecodesTypedKeysAndMouseWhenEnabled) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    ChildConsole c;
    child.Report(c.console.HasColours() ? "colours" : "mono");
    c.console.Start(kRows);
    c.Present();
    child.Sync("ready");
    c.ReportEvents(child, 300);
    c.console.SetMouseEnabled(true);
    child.Sync("mouse on");
    c.ReportEvents(child, 400);
    child.Sync("done");
    c.console.Stop();
    return 0;
  });
  EXPECT_EQ(pty.Await("ready").reports, std::vector<std::string>{"colours"});
  pty.Type("\x1bx\x1b[21;3~\x1b[1;5D\xc3\xa9\r");
  pty.Type("\x1b[<0;5;5M");  // ignored: the mouse is off
  pty.Continue();
  const PtyStep keys = pty.Await("mouse on");
  EXPECT_EQ(keys.reports, (std::vector<std::string>{"key 2D00", "key 7100", "key 7300", "key 0082", "key 1C0D"}));
  EXPECT_TRUE(Contains(keys.output, "\x1b[?1002h\x1b[?1006h"));
  pty.Type("\x1b[<0;80;3M");  // press at column 80, row 3 (from 1); held ~400 ms
  pty.Continue();
  const PtyStep held = pty.Await("done");
  ASSERT_GE(held.reports.size(), 3u);
  EXPECT_EQ(held.reports[0], "mouse 1 1 79 2");
  EXPECT_EQ(held.reports[1], "mouse 8 1 79 2");  // auto-repeat after 250 ms ...
  EXPECT_EQ(held.reports[2], "mouse 8 1 79 2");  // ... then every 55 ms
  pty.Continue();
  pty.Finish();
}

// Moves without a button are asked for (any-event tracking) and reported only while the
// program wants them, and only with the mouse on; back to button tracking afterwards.
TEST(PosixConsole, BareMouseMovesAreReportedOnlyWhileAskedFor) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    ChildConsole c;
    c.console.Start(kRows);
    c.Present();
    c.console.SetMouseMotionReports(true);  // the mouse is off: nothing to ask
    child.Sync("mouse off");
    c.console.SetMouseMotionReports(false);
    c.console.SetMouseEnabled(true);
    child.Sync("buttons");
    c.ReportEvents(child, 200);
    c.console.SetMouseMotionReports(true);
    child.Sync("moves");
    c.ReportEvents(child, 200);
    c.console.SetMouseMotionReports(false);
    child.Sync("buttons again");
    c.ReportEvents(child, 200);
    child.Sync("done");
    c.console.Stop();
    return 0;
  });
  EXPECT_FALSE(Contains(pty.Await("mouse off").output, "1003"));
  pty.Continue();
  const PtyStep buttons = pty.Await("buttons");
  EXPECT_TRUE(Contains(buttons.output, "\x1b[?1002h\x1b[?1006h"));
  EXPECT_FALSE(Contains(buttons.output, "1003"));
  pty.Type("\x1b[<35;5;5M");  // a move with no button: not for the program now
  pty.Continue();
  const PtyStep moves = pty.Await("moves");
  EXPECT_EQ(moves.reports, std::vector<std::string>{});
  EXPECT_EQ(moves.output, "\x1b[?1003h");
  pty.Type("\x1b[<35;6;7M");
  pty.Continue();
  const PtyStep again = pty.Await("buttons again");
  EXPECT_EQ(again.reports, std::vector<std::string>{"mouse 4 0 5 6"});
  EXPECT_EQ(again.output, "\x1b[?1003l\x1b[?1002h");
  pty.Type("\x1b[<35;8;8M");
  pty.Continue();
  EXPECT_EQ(pty.Await("done").reports, std::vector<std::string>{});
  pty.Continue();
  pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 0);
}

TEST(PosixConsole, TooSmallTerminalShowsANoticeUntilEnlarged) {
  PtyHarness pty(20, 70, "xterm-256color");
  pty.Run([](PtyChild& child) {
    ChildConsole c;
    c.console.Start(kRows);
    c.Put(5, 5, 0x03, 0x0C);  // ♥
    c.Present();
    child.Sync("small");
    c.ReportEvents(child, 300);  // keys typed while the notice hides the screen
    child.Sync("typed while small");
    c.ReportEvents(child, 300);  // the resize arrives while the program waits
    child.Sync("enlarged");
    c.ReportEvents(child, 300);
    child.Sync("typed");
    c.console.Stop();
    return 0;
  });
  const PtyStep small = pty.Await("small");
  EXPECT_TRUE(Contains(small.output, "KORVAL needs a terminal of 80 x 25 characters."));
  EXPECT_FALSE(Contains(small.output, "♥"));
  pty.Type("\x1bxy");  // Alt-X and yes: unseen, they must not act
  pty.Continue();
  EXPECT_TRUE(pty.Await("typed while small").reports.empty());
  pty.Resize(30, 100);
  pty.Continue();
  const PtyStep enlarged = pty.Await("enlarged");
  EXPECT_TRUE(Contains(enlarged.output, "♥"));
  pty.Type("a");
  pty.Continue();
  EXPECT_EQ(pty.Await("typed").reports, std::vector<std::string>{"key 1E61"});
  pty.Continue();
  pty.Finish();
}

// The scroll region a scroll of the picture set stays set between frames, and is the whole
// screen again before anything else writes to the terminal: the shell after Stop, a resize and
// the notice it may bring.
TEST(PosixConsole, TheScrollRegionIsGivenBackBeforeOthersWrite) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    ChildConsole c;
    const auto window = [&c](int first) {
      for (int r = 1; r <= 20; ++r) {
        for (int col = 0; col < 40; ++col) c.Put(r, col, static_cast<uint8_t>('A' + (first + r) % 26), 0x1F);
      }
    };
    c.console.Start(kRows);
    window(0);
    c.Present();
    child.Sync("painted");
    window(1);
    c.Present();
    child.Sync("scrolled");
    window(2);
    c.Present();
    child.Sync("scrolled again");
    c.console.Stop();
    child.Sync("stopped");
    c.console.Start(kRows);
    window(3);
    c.Present();
    child.Sync("back");
    c.ReportEvents(child, 300);  // the resize arrives
    child.Sync("small");
    c.console.Stop();
    return 0;
  });
  pty.Await("painted");
  pty.Continue();
  const PtyStep scrolled = pty.Await("scrolled");
  EXPECT_TRUE(Contains(scrolled.output, "\x1b[2;21r")) << scrolled.output;
  pty.Continue();
  const PtyStep again = pty.Await("scrolled again");
  EXPECT_FALSE(Contains(again.output, "r\x1b")) << again.output;
  EXPECT_LT(again.output.size(), 60u) << again.output;  // the region, an index, the new row
  pty.Continue();
  const std::string stopped = pty.Await("stopped").output;
  const std::size_t whole = stopped.find("\x1b[1;25r");
  ASSERT_NE(whole, std::string::npos) << stopped;
  EXPECT_LT(whole, stopped.find("\x1b[?1049l")) << stopped;
  pty.Continue();
  pty.Await("back");
  pty.Resize(20, 70);
  pty.Continue();
  const std::string small = pty.Await("small").output;
  const std::size_t reset = small.find("\x1b[1;20r");
  ASSERT_NE(reset, std::string::npos) << small;
  EXPECT_LT(reset, small.find("KORVAL needs a terminal")) << small;
  pty.Continue();
  pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 0);
}

TEST(PosixConsole, CrashGivesTheTerminalBack) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    ChildConsole c;
    c.console.Start(kRows);
    c.console.SetMouseEnabled(true);
    c.Present();
    child.Sync("up");
    std::abort();
    return 0;
  });
  pty.Await("up");
  pty.Continue();
  const std::string rest = pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 128 + SIGABRT);
  EXPECT_TRUE(Contains(rest, "\x1b[?1006l\x1b[?1002l")) << "mouse reporting off";
  EXPECT_TRUE(Contains(rest, "\x1b[?1049l")) << "the shell's screen back";
}

// A kill with a signal the program has no use for ends it as before, but not with the terminal
// left raw, on the alternate screen and reporting the mouse.
TEST(PosixConsole, EveryEndingSignalGivesTheTerminalBackFirst) {
  for (const int sig : {SIGUSR1, SIGALRM, SIGRTMIN + 1}) {
    PtyHarness pty(kRows, 80, "xterm-256color");
    pty.Run([](PtyChild& child) {
      ChildConsole c;
      c.console.Start(kRows);
      c.console.SetMouseEnabled(true);
      c.Present();
      child.Sync("up");
      return 0;
    });
    pty.Await("up");
    pty.Signal(sig);
    const std::string rest = pty.Finish();
    EXPECT_EQ(pty.ExitStatus(), 128 + sig) << "ended by the same signal: " << sig;
    EXPECT_TRUE(Contains(rest, "\x1b[?1006l\x1b[?1002l")) << "mouse reporting off: " << sig;
    EXPECT_TRUE(Contains(rest, "\x1b[?1049l")) << "the shell's screen back: " << sig;
  }
}

TEST(PosixConsole, SigpipeIsIgnoredAndAnIgnoredSignalStaysIgnored) {
  PtyHarness pty(kRows, 80, "xterm-256color");
  pty.Run([](PtyChild& child) {
    signal(SIGUSR2, SIG_IGN);  // as nohup or a service manager may leave it
    ChildConsole c;
    c.console.Start(kRows);
    raise(SIGPIPE);
    raise(SIGUSR2);
    child.Report("survived");
    child.Sync("end");
    c.console.Stop();
    return 0;
  });
  EXPECT_EQ(pty.Await("end").reports, std::vector<std::string>{"survived"});
  pty.Continue();
  pty.Finish();
  EXPECT_EQ(pty.ExitStatus(), 0);
}

TEST(PosixConsole, TerminalWithoutColours) {
  PtyHarness pty(kRows, 80, "vt100");
  pty.Run([](PtyChild& child) {
    ChildConsole c;
    child.Report(c.console.HasColours() ? "colours" : "mono");
    c.console.Start(kRows);
    child.Report(c.console.HasColours() ? "colours" : "mono");
    c.Put(1, 1, 'R', 0x70);
    c.Present();
    child.Sync("painted");
    c.console.Stop();
    return 0;
  });
  const PtyStep painted = pty.Await("painted");
  EXPECT_EQ(painted.reports, (std::vector<std::string>{"mono", "mono"}));
  // Reverse video (SGR 7), perhaps with vt100's shift-in before the character.
  EXPECT_TRUE(Contains(painted.output, "7mR") || Contains(painted.output, "7m\x0fR")) << painted.output;
  pty.Continue();
  pty.Finish();
}

TEST(PosixConsole, NoticeText) {
  EXPECT_EQ(TooSmallNotice(50, 80, 24, 80),
            (std::vector<std::string>{"KORVAL needs a terminal of 80 x 50 characters.",
                                      "This one has 80 x 24: please make it larger."}));
}

}  // namespace
}  // namespace korval
