// Prints what the console's terminal writer costs per frame, on xterm-256color's description, for
// the frames a paced spot brings: the DX window scrolled by one line with its scroll bar in column
// 80, a single changed cell (the clock), and a frame with nothing changed. Also the bytes each
// kind of frame writes. Not a test: it only reports.
//
//   term_writer_bench [TERM]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/colour_map.h"
#include "platform/term_writer.h"
#include "posix/terminfo_query.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

using Clock = std::chrono::steady_clock;
using korval::Cell;

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kWindowTop = 1;  // the DX window: rows 1-23, its scroll bar in column 80
constexpr int kWindowBottom = 23;
constexpr int kFrames = 20000;

// A spot line as the paced benchmark sends them: neighbours differ in a few cells only, which
// makes every shifted row look nearly the same to a scroll search.
std::string SpotText(int n) {
  char call[16];
  std::snprintf(call, sizeof call, "DL%d%c%c%c", n % 10, 'A' + n / 10 % 26, 'A' + n / 260 % 26, 'A' + n / 6760 % 26);
  char line[128];
  std::snprintf(line, sizeof line, "DX de %-10s%8.1f  %-13s%-31s%02d%02dZ", "K1ABC:", 14000.0 + (n % 300) * 0.5, call,
                "bench", n / 60 % 24, n % 60);
  return line;
}

struct Screen {
  std::vector<Cell> cells = std::vector<Cell>(static_cast<std::size_t>(kRows) * kColumns, Cell{' ', 0x17});
  int next = 0;

  Cell& At(int row, int column) { return cells[static_cast<std::size_t>(row) * kColumns + column]; }
  void Line(int row, const std::string& text, uint8_t attr) {
    for (int c = 0; c < kColumns - 1; ++c) {
      At(row, c) = Cell{static_cast<uint8_t>(c < static_cast<int>(text.size()) ? text[c] : ' '), attr};
    }
  }
  void Bar() {
    for (int r = kWindowTop; r <= kWindowBottom; ++r) {
      uint8_t ch = 0xB1;  // ▒
      if (r == kWindowTop) ch = 0x1E;  // ▲
      else if (r == kWindowBottom) ch = 0x1F;  // ▼
      else if (r == kWindowBottom - 1) ch = 0xFE;  // ■, the buffer full
      At(r, kColumns - 1) = Cell{ch, 0x07};
    }
  }
  Screen() {
    Line(0, " F1 Help  F2 Monitor  F3 Setup  F4 Log  F8 DXCC", 0x70);
    for (int r = kWindowTop; r <= kWindowBottom; ++r) Line(r, SpotText(next++), 0x1C);
    Bar();
    Line(kRows - 1, " RECEIVE  14018.0  12:00:00", 0x70);
  }
  void TakeSpot() {
    for (int r = kWindowTop; r < kWindowBottom; ++r) {
      for (int c = 0; c < kColumns - 1; ++c) At(r, c) = At(r + 1, c);
    }
    Line(kWindowBottom, SpotText(next++), 0x1C);
  }
  void Tick(int n) { At(kRows - 1, 26) = Cell{static_cast<uint8_t>('0' + n % 10), 0x70}; }
};

struct Figures {
  double ns = 0;      // the mean
  double median = 0;  // steadier on a loaded machine
  double bytes = 0;
};

// The frames of a paced spot come 20 ms apart, after the rest of the program's work: `cold`
// runs through a buffer larger than the caches before each frame (outside the time taken).
template <typename Change>
Figures Measure(korval::TermWriter& writer, Screen& screen, Change change, bool cold = false) {
  static std::vector<uint64_t> other(std::size_t{4} << 20);  // 32 MB
  const korval::CursorState hidden{kRows - 1, 0, korval::CursorShape::Hidden};
  const int frames = cold ? kFrames / 10 : kFrames;
  std::string out;
  std::size_t bytes = 0;
  Clock::duration taken{};
  std::vector<Clock::duration> each;
  each.reserve(static_cast<std::size_t>(frames));
  uint64_t sum = 0;
  for (int i = 0; i < frames; ++i) {
    if (cold) {
      for (std::size_t k = 0; k < other.size(); k += 8) sum += other[k] += k;
    }
    change(i);
    out.clear();
    const auto start = Clock::now();
    writer.Frame(screen.cells, kRows, hidden, out);
    each.push_back(Clock::now() - start);
    taken += each.back();
    bytes += out.size();
  }
  if (sum == 1) std::printf(" ");  // keeps the buffer's work
  const auto ns = [](Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); };
  std::nth_element(each.begin(), each.begin() + frames / 2, each.end());
  return {ns(taken) / frames, ns(each[static_cast<std::size_t>(frames / 2)]), static_cast<double>(bytes) / frames};
}

}  // namespace

int main(int argc, char** argv) {
  const char* term = argc > 1 ? argv[1] : "xterm-256color";
  int error = 0;
  if (setupterm(term, 1, &error) != OK) {
    std::fprintf(stderr, "unknown terminal %s\n", term);
    return 2;
  }
  const korval::ColourScheme scheme =
      korval::SchemeFor({tigetnum(const_cast<char*>("colors")), tigetnum(const_cast<char*>("pairs"))});
  korval::TermWriter writer(korval::CurrentTermCaps(kRows, kColumns), scheme);
  Screen screen;
  std::string out;
  writer.Release(out);
  writer.Cleared();
  writer.Frame(screen.cells, kRows, {kRows - 1, 0, korval::CursorShape::Hidden}, out);

  const Figures scrolled = Measure(writer, screen, [&screen](int) { screen.TakeSpot(); });
  const Figures cell = Measure(writer, screen, [&screen](int i) { screen.Tick(i); });
  const Figures same = Measure(writer, screen, [](int) {});
  const Figures scrolledCold = Measure(writer, screen, [&screen](int) { screen.TakeSpot(); }, true);
  const Figures sameCold = Measure(writer, screen, [](int) {}, true);
  const auto print = [](const char* what, const Figures& f) {
    std::printf("  %-30s %8.0f ns per frame (median %6.0f), %5.1f bytes\n", what, f.ns, f.median, f.bytes);
  };
  std::printf("term writer on %s, %d frames each:\n", term, kFrames);
  print("DX window scrolled by a line:", scrolled);
  print("one changed cell:", cell);
  print("nothing changed:", same);
  std::printf("the caches cold before each frame, as 20 ms apart (%d frames each):\n", kFrames / 10);
  print("DX window scrolled by a line:", scrolledCold);
  print("nothing changed:", sameCold);
  return 0;
}
