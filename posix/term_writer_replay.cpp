// Writes a series of frames, shaped as the program's screens change (a window of lines that
// scrolls with a scroll bar beside it, cells and words in new colours, the cursor moving), as the
// terminal writer's bytes for one terminal type, each beside the picture it must show. A terminal
// emulator fed the bytes must show the pictures: tests/e2e/term_writer_pane.py checks it in tmux.
//
//   term_writer_replay TERM FRAMES OUT_DIR
// OUT_DIR/NNNN.bytes  the bytes of frame NNNN
// OUT_DIR/NNNN.cells  25 lines of 80 cells "glyph,fg,bg,attributes" (the glyph's code point in hex,
//                     fg/bg -1 the terminal's own, attributes b bold, k blink, r reverse, u underline),
//                     then "cursor ROW COL SHAPE"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/colour_map.h"
#include "platform/cp437.h"
#include "platform/term_writer.h"
#include "posix/terminfo_query.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kWindowTop = 1;  // the scrolling window: rows 1-20, its scroll bar in column 80
constexpr int kWindowBottom = 20;
constexpr int kTextColumns = 79;

struct Random {
  uint32_t state;
  uint32_t Next(uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  }
};

using korval::Cell;

void ScrollBar(std::vector<Cell>& cells, int thumb) {
  for (int r = kWindowTop; r <= kWindowBottom; ++r) {
    uint8_t ch = 0xB0;  // ░
    if (r == kWindowTop) ch = 0x18;  // ↑
    else if (r == kWindowBottom) ch = 0x19;  // ↓
    else if (r == thumb) ch = 0xDB;  // █
    cells[static_cast<std::size_t>(r) * kColumns + kTextColumns] = Cell{ch, 0x13};
  }
}

// A line as the window shows a spot: a few fields in their colours, blanks after them.
void NewLine(std::vector<Cell>& cells, int row, Random& random) {
  const uint8_t background = static_cast<uint8_t>(random.Next(3) == 0 ? 0x00 : 0x10);
  int c = 0;
  const int fields = 1 + static_cast<int>(random.Next(5));
  for (int f = 0; f < fields && c < kTextColumns; ++f) {
    const uint8_t attr = static_cast<uint8_t>(background | random.Next(16) | (random.Next(12) == 0 ? 0x80 : 0));
    const int length = 2 + static_cast<int>(random.Next(14));
    for (int i = 0; i < length && c < kTextColumns; ++i, ++c) {
      const uint8_t ch = static_cast<uint8_t>(random.Next(6) == 0 ? ' ' : 'A' + random.Next(26));
      cells[static_cast<std::size_t>(row) * kColumns + c] = Cell{ch, attr};
    }
    if (c < kTextColumns) cells[static_cast<std::size_t>(row) * kColumns + c++] = Cell{' ', static_cast<uint8_t>(background | 0x07)};
  }
  for (; c < kTextColumns; ++c) cells[static_cast<std::size_t>(row) * kColumns + c] = Cell{' ', static_cast<uint8_t>(background | 0x0F)};
}

void Step(std::vector<Cell>& cells, korval::CursorState& cursor, int& thumb, Random& random) {
  const uint32_t kind = random.Next(9);
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 8: {  // lines taken by the window
      const int moved = 1 + static_cast<int>(random.Next(3));
      for (int r = kWindowTop; r <= kWindowBottom - moved; ++r) {
        for (int c = 0; c < kTextColumns; ++c) {
          cells[static_cast<std::size_t>(r) * kColumns + c] = cells[static_cast<std::size_t>(r + moved) * kColumns + c];
        }
      }
      for (int r = kWindowBottom - moved + 1; r <= kWindowBottom; ++r) NewLine(cells, r, random);
      thumb = kWindowTop + 1 + static_cast<int>(random.Next(kWindowBottom - kWindowTop - 1));
      ScrollBar(cells, thumb);
      if (kind != 8) break;
      // ... and marks in the last column of rows above and below the window, which a move up or
      // down the column from the window's cells cannot reach (it stops at the scroll region's
      // margins), and of the window's rows beside them.
      for (int n = 1 + static_cast<int>(random.Next(4)); n > 0; --n) {
        const int row = static_cast<int>(random.Next(kRows));
        const uint8_t attr = static_cast<uint8_t>(random.Next(2) == 0 ? 0x70 : 0x1E);
        cells[static_cast<std::size_t>(row) * kColumns + kTextColumns] = Cell{static_cast<uint8_t>('0' + random.Next(10)), attr};
      }
      break;
    }
    case 3: {  // a few cells anywhere, in any attribute (black on black among them)
      const int n = 1 + static_cast<int>(random.Next(6));
      for (int i = 0; i < n; ++i) {
        const std::size_t at = random.Next(kRows * kColumns);
        cells[at] = Cell{static_cast<uint8_t>(random.Next(256)), static_cast<uint8_t>(random.Next(256))};
      }
      break;
    }
    case 4: {  // a word of the status line, sometimes into its last cell
      const int start = static_cast<int>(random.Next(kColumns - 3));
      const uint8_t attr = static_cast<uint8_t>(random.Next(2) == 0 ? 0x70 : 0x4F);
      for (int c = start; c < start + 8 && c < kColumns; ++c) {
        cells[static_cast<std::size_t>(kRows - 1) * kColumns + c] = Cell{static_cast<uint8_t>('a' + random.Next(26)), attr};
      }
      break;
    }
    case 5: {  // the cursor
      const korval::CursorShape shapes[] = {korval::CursorShape::Hidden, korval::CursorShape::Normal,
                                            korval::CursorShape::Block};
      cursor = {static_cast<int>(random.Next(kRows)), static_cast<int>(random.Next(kColumns)), shapes[random.Next(3)]};
      break;
    }
    case 6: {  // a row blanked in another background, as a window closing
      const int row = static_cast<int>(random.Next(kRows));
      const uint8_t attr = static_cast<uint8_t>(random.Next(8) << 4 | random.Next(16));
      for (int c = static_cast<int>(random.Next(40)); c < kColumns; ++c) {
        cells[static_cast<std::size_t>(row) * kColumns + c] = Cell{' ', attr};
      }
      break;
    }
    default: {  // a box drawn over the middle
      const int top = 3 + static_cast<int>(random.Next(10));
      const int left = static_cast<int>(random.Next(50));
      const uint8_t attr = static_cast<uint8_t>(random.Next(256) & 0x7F);
      for (int r = top; r < top + 6; ++r) {
        for (int c = left; c < left + 30; ++c) {
          uint8_t ch = ' ';
          if (r == top || r == top + 5) ch = 0xCD;
          if (c == left || c == left + 29) ch = 0xBA;
          cells[static_cast<std::size_t>(r) * kColumns + c] = Cell{ch, attr};
        }
      }
      break;
    }
  }
}

std::string Describe(const Cell& cell, korval::ColourScheme scheme) {
  const korval::CellStyle s = korval::StyleFor(cell.attr, scheme);
  int fg = -1;
  int bg = -1;
  for (const korval::ColourPair& p : korval::ColourPairs(scheme)) {
    if (p.pair == s.pair) {
      fg = p.foreground;
      bg = p.background;
    }
  }
  if (s.pair == 0 && scheme == korval::ColourScheme::Eight) {
    fg = 7;  // light grey on black
    bg = 0;
  }
  char glyph[16];
  std::snprintf(glyph, sizeof glyph, "%X", static_cast<unsigned>(s.invisible ? U' ' : korval::Cp437ToUnicode(cell.ch)));
  std::string attributes;
  if (s.bold) attributes += 'b';
  if (s.blink) attributes += 'k';
  if (s.reverse) attributes += 'r';
  if (s.underline) attributes += 'u';
  return std::string(glyph) + "," + std::to_string(fg) + "," + std::to_string(bg) + "," + attributes;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: term_writer_replay TERM FRAMES OUT_DIR\n");
    return 2;
  }
  int error = 0;
  if (setupterm(argv[1], 1, &error) != OK) {
    std::fprintf(stderr, "unknown terminal %s\n", argv[1]);
    return 2;
  }
  const korval::ColourScheme scheme =
      korval::SchemeFor({tigetnum(const_cast<char*>("colors")), tigetnum(const_cast<char*>("pairs"))});
  korval::TermWriter writer(korval::CurrentTermCaps(kRows, kColumns), scheme);
  const int frames = std::atoi(argv[2]);
  const std::string dir = argv[3];

  std::vector<Cell> cells(kRows * kColumns);
  for (int r = 0; r < kRows; ++r) {
    const uint8_t attr = r == 0 || r == kRows - 1 ? uint8_t{0x70} : uint8_t{0x17};
    for (int c = 0; c < kColumns; ++c) cells[static_cast<std::size_t>(r) * kColumns + c] = Cell{' ', attr};
  }
  Random random{12345};
  int thumb = kWindowTop + 1;
  for (int r = kWindowTop; r <= kWindowBottom; ++r) NewLine(cells, r, random);
  ScrollBar(cells, thumb);
  korval::CursorState cursor{kRows - 1, 0, korval::CursorShape::Hidden};
  // The terminal starts cleared, as the console has it after ncurses' clear.
  writer.Forget();
  std::string start;
  writer.Release(start);
  writer.Cleared();
  for (int n = 0; n < frames; ++n) {
    if (n > 0) Step(cells, cursor, thumb, random);
    std::string bytes = n == 0 ? start : std::string();
    writer.Frame(cells, kRows, cursor, bytes);
    std::string picture;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        if (c > 0) picture += ' ';
        picture += Describe(cells[static_cast<std::size_t>(r) * kColumns + c], scheme);
      }
      picture += '\n';
    }
    const char* shapes[] = {"hidden", "normal", "block"};
    picture += "cursor " + std::to_string(cursor.row) + " " + std::to_string(cursor.column) + " " +
               shapes[static_cast<int>(cursor.shape)] + "\n";
    char name[16];
    std::snprintf(name, sizeof name, "%04d", n);
    if (!WriteFile(dir + "/" + name + ".bytes", bytes) || !WriteFile(dir + "/" + name + ".cells", picture)) {
      std::fprintf(stderr, "cannot write to %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
