#include "platform/term_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace korval {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

// An xterm as its description renders it (rows and columns counted from 1 on the wire).
TermCaps Xterm() {
  TermCaps caps;
  caps.rows = kRows;
  caps.columns = kColumns;
  caps.autoMargins = true;
  caps.wrapPending = true;
  caps.backgroundErase = true;
  caps.verticalMovesEndWrap = true;
  caps.cursorTo = [](int r, int c) { return "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H"; };
  caps.columnTo = [](int c) { return "\x1b[" + std::to_string(c + 1) + "G"; };
  caps.right = [](int n) { return "\x1b[" + std::to_string(n) + "C"; };
  caps.left = [](int n) { return "\x1b[" + std::to_string(n) + "D"; };
  caps.up = [](int n) { return "\x1b[" + std::to_string(n) + "A"; };
  caps.down = [](int n) { return "\x1b[" + std::to_string(n) + "B"; };
  caps.right1 = "\x1b[C";
  caps.left1 = "\b";
  caps.carriageReturn = "\r";
  caps.scrollRegion = [](int t, int b) { return "\x1b[" + std::to_string(t + 1) + ";" + std::to_string(b + 1) + "r"; };
  caps.index = "\n";
  caps.indexN = [](int n) { return "\x1b[" + std::to_string(n) + "S"; };
  caps.clearToEnd = "\x1b[K";
  caps.autoMarginsOff = "\x1b[?7l";
  caps.autoMarginsOn = "\x1b[?7h";
  caps.reset = "\x1b(B\x1b[m";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.reverse = "\x1b[7m";
  caps.underline = "\x1b[4m";
  caps.foreground = [](int c) { return "\x1b[" + std::to_string(c < 8 ? 30 + c : 90 + c - 8) + "m"; };
  caps.background = [](int c) { return "\x1b[" + std::to_string(c < 8 ? 40 + c : 100 + c - 8) + "m"; };
  caps.defaultColours = "\x1b[39;49m";
  caps.cursorHidden = "\x1b[?25l";
  caps.cursorNormal = "\x1b[?25h";
  caps.cursorBlock = "\x1b[?12;25h";
  return caps;
}

constexpr CursorState kHidden{24, 0, CursorShape::Hidden};

// A writer on a cleared terminal, the cursor already hidden, and the frame it paints.
struct Screen {
  explicit Screen(TermCaps caps = Xterm(), ColourScheme scheme = ColourScheme::Sixteen)
      : writer(std::move(caps), scheme) {
    std::string ignored;
    writer.Release(ignored);
    writer.Cleared();
    writer.Frame(cells, kRows, kHidden, ignored);
  }
  void Text(int row, int column, const std::string& text, uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      cells[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column) + i] =
          Cell{static_cast<uint8_t>(text[i]), attr};
    }
  }
  void Row(int row, const std::string& text, uint8_t attr) {
    Text(row, 0, std::string(kColumns, ' '), attr);
    Text(row, 0, text, attr);
  }
  // Rows top+1 ... bottom move up one; the bottom row becomes `text`.
  void TakeLine(int top, int bottom, const std::string& text, uint8_t attr) {
    for (int r = top; r < bottom; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        cells[static_cast<std::size_t>(r) * kColumns + c] = cells[static_cast<std::size_t>(r + 1) * kColumns + c];
      }
    }
    Row(bottom, text, attr);
  }
  std::string Paint(CursorState cursor = kHidden) {
    std::string out;
    writer.Frame(cells, kRows, cursor, out);
    return out;
  }
  std::vector<Cell> cells = std::vector<Cell>(static_cast<std::size_t>(kRows) * kColumns, Cell{' ', 0x07});
  TermWriter writer;
};

// A window of rows 2-11 (from 0) full of lines unlike each other, white on blue, already on the
// terminal.
Screen WindowOfLines(TermCaps caps = Xterm()) {
  Screen s(std::move(caps));
  for (int r = 2; r <= 11; ++r) s.Row(r, std::string(20, static_cast<char>('a' + r)), 0x1F);
  s.Paint();
  return s;
}

TEST(TermWriter, AScrollIsARegionAnIndexAndTheNewLineOnly) {
  Screen s = WindowOfLines();
  s.TakeLine(2, 11, "NEW", 0x1F);
  // The blanks brought in already have the line's background (bce): no trailing blanks, no erase.
  EXPECT_EQ(s.Paint(), "\x1b[3;12r\x1b[12;1H\nNEW");

  // The region stays set; from the end of "NEW" on that row a carriage return will do.
  s.TakeLine(2, 11, "NEXT", 0x1F);
  EXPECT_EQ(s.Paint(), "\r\nNEXT");

  // Three lines at once: three indexes (as short as one code with a count); another region once
  // the window is another.
  for (const char* text : {"AAAA", "BBBB", "CCCC"}) s.TakeLine(2, 11, text, 0x1F);
  EXPECT_EQ(s.Paint(), "\r\n\n\n\x1b[10;1HAAAA\r\nBBBB\r\nCCCC");
  s.TakeLine(2, 9, "DDDD", 0x1F);
  EXPECT_EQ(s.Paint(), "\x1b[3;10r\x1b[10;1H\nDDDD");
}

// A window with a scroll bar in its last column: the bar moves with the text, so its arrows and
// its thumb are written again; the new line first, the style in use kept for the index when its
// background is the line's. From the last column, waiting to wrap, the bar's cells are reached up
// and down the column where such moves end the wait; GNU screen keeps waiting, and takes
// absolute moves.
TEST(TermWriter, TheNewLineGoesFirstThenTheScrollBarBesideIt) {
  for (const bool endWrap : {true, false}) {
    TermCaps caps = Xterm();
    caps.verticalMovesEndWrap = endWrap;
    Screen s = WindowOfLines(caps);
    const auto bar = [&s](int thumb) {
      for (int r = 2; r <= 11; ++r) {
        const char* glyph = r == 2 ? "\x18" : r == 11 ? "\x19" : r == thumb ? "\xDB" : "\xB0";
        s.Text(r, 79, glyph, 0x13);
      }
    };
    bar(10);
    s.Paint();
    s.TakeLine(2, 11, "", 0x1F);
    s.Text(11, 0, "DX", 0x1E);
    s.Text(11, 2, "de", 0x1F);
    bar(10);
    const std::string line = "\x1b[3;12r\x1b[12;1H\n\x1b[93mDX\x1b[97mde\x1b[80G\x1b[36m\xe2\x86\x93";  // then ↓
    if (endWrap) {
      EXPECT_EQ(s.Paint(), line + "\x1b[9A\xe2\x86\x91\x1b[7B\xe2\x96\x91\x1b[1B\xe2\x96\x88");  // ↑, ░, █
    } else {
      EXPECT_EQ(s.Paint(), line + "\x1b[3;80H\xe2\x86\x91\x1b[10;80H\xe2\x96\x91\x1b[11;80H\xe2\x96\x88");
    }
  }
}

TEST(TermWriter, TheScrolledInRowTakesTheBackgroundOfItsBlanks) {
  Screen s = WindowOfLines();
  s.TakeLine(2, 11, "RED", 0x4E);  // yellow on red
  EXPECT_EQ(s.Paint(), "\x1b[3;12r\x1b[12;1H\x1b[93;41m\nRED");

  // A terminal that erases in its own colours gets its own colours for the index, then the
  // whole line; so does one whose rows go on beside the screen.
  for (const bool wide : {false, true}) {
    TermCaps caps = Xterm();
    if (wide) caps.columns = 100;
    else caps.backgroundErase = false;
    Screen t = WindowOfLines(caps);
    t.TakeLine(2, 11, "RED", 0x4E);
    EXPECT_EQ(t.Paint(), "\x1b[3;12r\x1b[12;1H\x1b[39;49m\n\x1b[93;41mRED" + std::string(77, ' ')) << wide;
  }
}

TEST(TermWriter, StyleChangesAreOneCodeAndOnlyWhereTheStyleChanges) {
  Screen s;
  s.Text(5, 10, "AB", 0x1F);
  s.Text(5, 12, "CD", 0x4E);
  s.Text(5, 14, "E", 0xCE);  // blinking
  s.Text(5, 15, "F", 0x4E);  // blink off again: a reset, and the colours with it
  EXPECT_EQ(s.Paint(), "\x1b[6;11H\x1b[97;44mAB\x1b[93;41mCD\x1b[5mE\x1b(B\x1b[0;93;41mF");
  s.Text(5, 11, "b", 0x1F);
  s.Text(5, 14, "e", 0x4E);
  EXPECT_EQ(s.Paint(), "\x1b[5D\x1b[97;44mb\x1b[2C\x1b[93;41me");
  EXPECT_EQ(s.Paint(), "");
}

TEST(TermWriter, CursorMovesAreTheShortestKnown) {
  Screen s;
  s.Text(3, 0, "A", 0x07);
  s.Text(3, 30, "B", 0x07);
  s.Text(3, 20, "C", 0x07);
  s.Text(3, 22, "D", 0x07);
  s.Text(4, 40, "E", 0x07);
  // Cells passed over in the style in use are written again when shorter than a move; hpa
  // beats cuf for a long step.
  EXPECT_EQ(s.Paint(), "\x1b[4;1HA\x1b[21GC D\x1b[7CB\x1b[5;41HE");
  // The cursor shown where asked, once; the block one; hidden again.
  EXPECT_EQ(s.Paint({4, 44, CursorShape::Normal}), "   \x1b[?25h");
  EXPECT_EQ(s.Paint({4, 44, CursorShape::Normal}), "");
  EXPECT_EQ(s.Paint({4, 40, CursorShape::Block}), "\x1b[4D\x1b[?12;25h");
  EXPECT_EQ(s.Paint({0, 0, CursorShape::Hidden}), "\x1b[?25l");
  EXPECT_EQ(s.Paint({1, 0, CursorShape::Block}), "\x1b[2;1H\x1b[?25h\x1b[?12;25h");
}

TEST(TermWriter, TheLastColumnNeverWrapsUnasked) {
  // The delayed wrap: the next row's first cell follows without a move, anything else after the
  // last column is an absolute move.
  Screen s;
  s.Text(10, 79, "A", 0x07);
  s.Text(11, 0, "B", 0x07);
  s.Text(24, 79, "Z", 0x07);
  EXPECT_EQ(s.Paint(), "\x1b[11;80HAB\x1b[25;80HZ");
  s.Text(24, 78, "Y", 0x07);
  EXPECT_EQ(s.Paint(), "\r\x1b[78CY");

  // Up and down the last column only where no margin of the scroll region stands between
  // (the moves stop at it): within the window of rows 2-11, not out of it.
  Screen w = WindowOfLines();
  w.TakeLine(2, 11, "NEW", 0x1F);
  w.Paint();  // the region is rows 2-11
  w.Text(11, 79, "a", 0x1F);
  w.Text(0, 79, "b", 0x07);
  w.Text(1, 79, "c", 0x07);
  w.Text(4, 79, "d", 0x1F);
  w.Text(20, 79, "e", 0x07);
  w.Text(23, 79, "f", 0x07);
  // Runs go top down: b, then c below it (outside the region both), d inside, e below it, f.
  EXPECT_EQ(w.Paint(), "\x1b[1;80H\x1b[37;40mb\x1b[1Bc\x1b[5;80H\x1b[97;44md\x1b[7Ba\x1b[21;80H\x1b[37;40me\x1b[3Bf");

  // Without it, the bottom-right cell would scroll the screen: written with the margins off,
  // or not at all.
  TermCaps caps = Xterm();
  caps.wrapPending = false;
  Screen t(caps);
  t.Text(10, 79, "A", 0x07);
  t.Text(11, 0, "B", 0x07);
  t.Text(24, 79, "Z", 0x07);
  EXPECT_EQ(t.Paint(), "\x1b[11;80HAB\x1b[25;80H\x1b[?7lZ\x1b[?7h");
  caps.autoMarginsOff.clear();
  Screen u(caps);
  u.Text(24, 79, "Z", 0x07);
  u.Text(24, 0, "Y", 0x07);
  EXPECT_EQ(u.Paint(), "Y");  // the cursor was there
}

TEST(TermWriter, WithoutAScrollRegionRowsArePaintedWhereTheyStand) {
  TermCaps caps = Xterm();
  caps.scrollRegion = nullptr;
  Screen s = WindowOfLines(caps);
  s.TakeLine(2, 11, "NEW", 0x1F);
  const std::string out = s.Paint();
  EXPECT_EQ(out.find('\n'), std::string::npos);
  EXPECT_EQ(out.find("r"), std::string::npos);
  EXPECT_NE(out.find(std::string(20, 'd')), std::string::npos);  // row 2 now
  EXPECT_NE(out.find("NEW"), std::string::npos);
  EXPECT_EQ(s.Paint(), "");
}

TEST(TermWriter, ErasesTrailingBlanksOfARowThatChanged) {
  Screen s;
  s.Row(7, "A LONG LINE OF TEXT THAT GOES ON AND ON TO THE END OF THE SCREEN ROW ......", 0x1F);
  s.Paint();
  s.Row(7, "SHORT", 0x1F);
  EXPECT_EQ(s.Paint(), "\rSHORT\x1b[K");  // the cursor was on that row
}

TEST(TermWriter, ReleaseLeavesTheTerminalWhole) {
  Screen s = WindowOfLines();
  s.TakeLine(2, 11, "NEW", 0x4E);
  s.Paint({3, 3, CursorShape::Block});
  std::string out;
  s.writer.Release(out);
  EXPECT_EQ(out, "\x1b(B\x1b[m\x1b[1;25r\x1b[?25h\x1b[25;1H");
  out.clear();
  s.writer.Release(out);
  EXPECT_EQ(out, "");
}

TEST(TermWriter, MonochromeAndEightColourTerminals) {
  TermCaps mono = Xterm();
  mono.foreground = mono.background = nullptr;
  mono.defaultColours.clear();
  Screen m(mono, ColourScheme::Mono);
  m.Text(1, 0, "R", 0x70);  // reverse
  m.Text(1, 1, "U", 0x01);  // underline
  m.Text(1, 2, "H", 0x00);  // black on black: nothing shows
  m.Text(1, 3, "B", 0x0F);  // bold
  EXPECT_EQ(m.Paint(), "\x1b[2;1H\x1b(B\x1b[0;7mR\x1b(B\x1b[0;4mU\x1b[C\x1b(B\x1b[0;1mB");

  // Eight colours: bright text is bold; light grey on black is said as such, not left to the
  // terminal's own colours.
  Screen e(Xterm(), ColourScheme::Eight);
  e.Text(1, 0, "W", 0x0F);
  e.Text(1, 1, "G", 0x07);
  e.Text(1, 3, "C", 0x03);
  EXPECT_EQ(e.Paint(), "\x1b[2;1H\x1b[1mW\x1b(B\x1b[0;37;40mG \x1b[36mC");
}

// Frames shaped as the program's screens change (a window of lines scrolling by one to three with
// a scroll bar beside it, blocks of other rows moving, cells and rows in new styles, the corner
// cell, the cursor), drawn at random and written on terminals of several kinds. The bytes must
// stay those recorded: the writer may find them by any shortcut, but not write others. A change
// that means to write other bytes records the new figures.
struct Recorded {
  const char* terminal;
  std::size_t bytes;
  uint64_t hash;
};

void RandomFrames(TermWriter& writer, int terminalRows, std::size_t& bytes, uint64_t& hash) {
  uint32_t state = 12345;
  const auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  constexpr std::array<uint8_t, 12> kAttrs = {0x07, 0x17, 0x1F, 0x1C, 0x70, 0x0F, 0x8E, 0x00, 0x71, 0x4E, 0x13, 0x01};
  constexpr std::array<uint8_t, 9> kChars = {' ', 'a', 'b', 'c', 'D', 'X', 0xB1, 0xDB, 0xFE};
  std::vector<Cell> cells(static_cast<std::size_t>(kRows) * kColumns, Cell{' ', 0x07});
  const auto at = [&cells](int r, int c) -> Cell& { return cells[static_cast<std::size_t>(r) * kColumns + c]; };
  const auto line = [&](int r, int last) {
    const uint8_t attr = kAttrs[next(kAttrs.size())];
    const int length = static_cast<int>(next(last + 1));
    for (int c = 0; c <= last; ++c) at(r, c) = Cell{c < length ? kChars[next(kChars.size())] : uint8_t{' '}, attr};
  };
  const auto bar = [&](int top, int bottom) {
    const int thumb = top + 1 + static_cast<int>(next(static_cast<uint32_t>(bottom - top - 1)));
    for (int r = top; r <= bottom; ++r) {
      const uint8_t ch = r == top ? 0x1E : r == bottom ? 0x1F : r == thumb ? 0xFE : 0xB1;
      at(r, kColumns - 1) = Cell{ch, 0x13};
    }
  };
  bytes = 0;
  hash = 14695981039346656037ull;
  std::string out;
  for (int frame = 0; frame < 1500; ++frame) {
    const uint32_t kind = next(20);
    if (kind < 8) {  // the DX window takes lines
      const uint32_t more = next(3);  // mostly one line, now and then a few at once
      for (uint32_t n = next(3) == 0 ? 1 + more : 1; n > 0; --n) {
        for (int r = 1; r < 23; ++r) std::copy_n(&at(r + 1, 0), kColumns - 1, &at(r, 0));
        line(23, kColumns - 2);
      }
      bar(1, 23);
    } else if (kind < 10) {  // a block of rows moves up, the rows below it new
      const int lines = 1 + static_cast<int>(next(3));
      const int top = static_cast<int>(next(static_cast<uint32_t>(kRows - lines - 1)));
      const int bottom = top + lines + static_cast<int>(next(static_cast<uint32_t>(kRows - top - lines)));
      for (int r = top; r <= bottom - lines; ++r) std::copy_n(&at(r + lines, 0), kColumns, &at(r, 0));
      for (int r = bottom - lines + 1; r <= bottom; ++r) line(r, kColumns - 1);
    } else if (kind < 14) {  // a few cells
      for (uint32_t n = 1 + next(6); n > 0; --n) {
        const int r = static_cast<int>(next(kRows));
        const int c = static_cast<int>(next(kColumns));
        at(r, c) = Cell{kChars[next(kChars.size())], kAttrs[next(kAttrs.size())]};
      }
    } else if (kind < 16) {  // a row, often shorter than it was
      line(static_cast<int>(next(kRows)), kColumns - 1);
    } else if (kind == 16) {  // the corner and the cells beside it
      at(kRows - 1, kColumns - 1) = Cell{kChars[next(kChars.size())], kAttrs[next(kAttrs.size())]};
      at(kRows - 1, kColumns - 2) = Cell{kChars[next(kChars.size())], kAttrs[next(kAttrs.size())]};
    } else if (kind == 17) {
      const uint32_t what = next(8);
      if (what == 0) writer.Forget();
      if (what == 1) writer.Cleared();
      if (what == 2) writer.Release(out);
    }  // else nothing changed
    CursorState cursor = kHidden;
    const uint32_t shape = next(6);
    if (shape >= 3) {
      cursor = {static_cast<int>(next(kRows + 1)), static_cast<int>(next(kColumns)),
                shape == 5 ? CursorShape::Block : CursorShape::Normal};
    }
    // Now and then a frame of fewer rows, as the program's own screen count changes.
    const int rows = next(50) == 0 ? std::min(kRows, terminalRows) - 1 : std::min(kRows, terminalRows);
    if (rows < kRows) {
      const std::vector<Cell> fewer(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(rows) * kColumns);
      writer.Frame(fewer, rows, cursor, out);
    } else {
      writer.Frame(cells, rows, cursor, out);
    }
    bytes += out.size();
    for (const char ch : out) hash = (hash ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    out.clear();
  }
}

TEST(TermWriter, ASeriesOfFramesWritesTheRecordedBytes) {
  struct Kind {
    const char* name;
    TermCaps caps;
    ColourScheme scheme;
  };
  std::vector<Kind> kinds;
  kinds.push_back({"xterm", Xterm(), ColourScheme::Sixteen});
  kinds.push_back({"xterm eight colours", Xterm(), ColourScheme::Eight});
  TermCaps mono = Xterm();
  mono.foreground = mono.background = nullptr;
  mono.defaultColours.clear();
  kinds.push_back({"mono", mono, ColourScheme::Mono});
  TermCaps screen = Xterm();
  screen.verticalMovesEndWrap = false;
  screen.backgroundErase = false;
  screen.indexN = nullptr;
  screen.columnTo = nullptr;
  kinds.push_back({"screen", screen, ColourScheme::Sixteen});
  TermCaps noWrap = Xterm();  // the corner cell cannot be written at all
  noWrap.wrapPending = false;
  noWrap.autoMarginsOff.clear();
  noWrap.clearToEnd.clear();
  kinds.push_back({"no delayed wrap", noWrap, ColourScheme::Sixteen});
  TermCaps margins = Xterm();
  margins.wrapPending = false;
  kinds.push_back({"margins off for the corner", margins, ColourScheme::Sixteen});
  TermCaps noRegion = Xterm();
  noRegion.scrollRegion = nullptr;
  noRegion.right1.clear();
  noRegion.left1.clear();
  kinds.push_back({"no scroll region", noRegion, ColourScheme::Sixteen});
  TermCaps large = Xterm();
  large.rows = 30;
  large.columns = 100;
  kinds.push_back({"larger terminal", large, ColourScheme::Sixteen});
  const std::vector<Recorded> recorded = {
    {"xterm", 486418, 0x84dcdefdf66e6faeull},
    {"xterm eight colours", 502758, 0x77293118e97b4fd3ull},
    {"mono", 434150, 0x59edc3d125886f72ull},
    {"screen", 541680, 0xd5d316581eec856dull},
    {"no delayed wrap", 498343, 0xc841dd33e0121cfeull},
    {"margins off for the corner", 503695, 0xffeab99fd3c4db43ull},
    {"no scroll region", 2078779, 0xe0ca08a696f29ab6ull},
    {"larger terminal", 546414, 0x09dcbf5c941ab60cull},
  };
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    TermWriter writer(kinds[i].caps, kinds[i].scheme);
    std::size_t bytes = 0;
    uint64_t hash = 0;
    RandomFrames(writer, kinds[i].caps.rows, bytes, hash);
    ASSERT_LT(i, recorded.size());
    EXPECT_EQ(recorded[i].terminal, std::string(kinds[i].name));
    char now[128];
    std::snprintf(now, sizeof now, "now {\"%s\", %zu, 0x%016llxull}", kinds[i].name, bytes,
                  static_cast<unsigned long long>(hash));
    EXPECT_EQ(bytes, recorded[i].bytes) << now;
    EXPECT_EQ(hash, recorded[i].hash) << now;
  }
}

TEST(TermWriter, CapabilityText) {
  EXPECT_EQ(WithoutPadding("\x1b[1m$<2>"), "\x1b[1m");
  EXPECT_EQ(WithoutPadding("\x1b[m\x0f$<2/>x$<"), "\x1b[m\x0fx$<");
  EXPECT_EQ(JoinSgr("\x1b(B\x1b[m\x1b[1m\x1b[38;5;196m"), "\x1b(B\x1b[0;1;38;5;196m");
  EXPECT_EQ(JoinSgr("\x1b[m\x0f\x1b[7m"), "\x1b[m\x0f\x1b[7m");
  EXPECT_EQ(JoinSgr("\x1b[0m"), "\x1b[m");
  EXPECT_EQ(JoinSgr("\x1b[?25h\x1b[31m"), "\x1b[?25h\x1b[31m");
}

}  // namespace
}  // namespace korval
