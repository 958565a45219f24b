#pragma once
// Turns frames of cells into the bytes a terminal needs to show them: only the cells that differ
// from what it shows, a scroll of the terminal where rows moved, the cursor moved by the shortest
// means the terminal has, colours and attributes sent only when they change, as one code. Pure:
// the terminal's capabilities come in already rendered (see TermCaps), bytes go out, so that
// every byte can be tested without a terminal.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/cell_diff.h"
#include "platform/colour_map.h"
#include "platform/console.h"

namespace korval {

// What the writer may send, rendered from the terminal's description. An empty string or an
// empty function is a capability the terminal lacks.
struct TermCaps {
  int rows = 25;  // the terminal's size
  int columns = 80;
  bool autoMargins = false;       // am: a character in the last column moves the cursor on
  bool wrapPending = false;       // xenl: ... only when the next character comes
  bool backgroundErase = false;   // bce: erased cells take the current background
  // The parameterised moves up and down end the wait to wrap after a character in the last
  // column, keeping the column, as xterm and tmux have it; GNU screen keeps waiting.
  bool verticalMovesEndWrap = false;
  std::function<std::string(int row, int column)> cursorTo;  // cup, counted from 0; required
  std::function<std::string(int column)> columnTo;           // hpa
  std::function<std::string(int n)> right;                   // cuf
  std::function<std::string(int n)> left;                    // cub
  std::function<std::string(int n)> up;                      // cuu
  std::function<std::string(int n)> down;                    // cud
  std::string right1;                                        // cuf1
  std::string left1;                                         // cub1
  std::string carriageReturn;                                // cr
  std::function<std::string(int top, int bottom)> scrollRegion;  // csr
  std::string index;                                         // ind
  std::function<std::string(int n)> indexN;                  // indn
  std::string clearToEnd;                                    // el
  std::string autoMarginsOff;                                // rmam
  std::string autoMarginsOn;                                 // smam
  std::string reset;                                         // sgr0
  std::string bold;
  std::string blink;
  std::string reverse;                                       // rev
  std::string underline;                                     // smul
  std::function<std::string(int colour)> foreground;         // setaf
  std::function<std::string(int colour)> background;         // setab
  std::string defaultColours;                                // op
  std::string cursorHidden;                                  // civis
  std::string cursorNormal;                                  // cnorm
  std::string cursorBlock;                                   // cvvis
};

// A cell as the terminal shows it. A blank without reverse video or underline looks the same in
// any text colour, bold or blinking: such blanks keep only their background, so that a blank
// erased by the terminal equals a blank written.
struct ShownCell {
  char32_t glyph : 16 = 0;      // 0: unknown, differs from every cell; code page 437 needs no more
  uint32_t attributes : 4 = 0;  // bold 1, blink 2, reverse 4, underline 8
  // Terminal colour numbers, 0-15 in every scheme; -1 the terminal's own, -2 any (a blank).
  int32_t foreground : 6 = -1;
  int32_t background : 6 = -1;
  // Every bit belongs to the cell, so that cells compare as bytes; four of them keep small the
  // copies of a frame that the scroll search and the diff run through.
  friend bool operator==(const ShownCell& a, const ShownCell& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};
static_assert(sizeof(ShownCell) == 4 && std::has_unique_object_representations_v<ShownCell>, "a cell's bytes are the cell");

class TermWriter {
 public:
  TermWriter(TermCaps caps, ColourScheme scheme);

  // The terminal's picture is unknown (start, after the shell): the next frame paints every cell.
  // The scroll region is taken as unknown too.
  void Forget();
  // The terminal was just cleared to its own colours by someone else, who may have moved the
  // cursor and changed its style, but not the scroll region. (ncurses clears an eight-colour
  // terminal to light grey on black, which no frame takes for the terminal's own colours.)
  void Cleared();
  void Resize(int terminalRows, int terminalColumns);

  // Appends the bytes that make the terminal show `frame` (rows x 80 cells, rows within the
  // terminal) with the cursor as asked.
  void Frame(const std::vector<Cell>& frame, int rows, const CursorState& cursor, std::string& out);
  // The same for the last frame given, as after Forget or Cleared: no copy of it needed.
  void Repaint(const CursorState& cursor, std::string& out);
  // Whether a frame was given, which Repaint paints.
  bool HasFrame() const { return wantRows_ > 0; }
  // Appends the bytes that leave the terminal as a program that writes next expects it: the
  // scroll region the whole screen, the terminal's own colours, the normal cursor on the bottom
  // row. The picture stays known.
  void Release(std::string& out);

  const TermCaps& Caps() const { return caps_; }

  static constexpr int kColumns = 80;

 private:
  struct Style {
    int16_t foreground = -1;
    int16_t background = -1;
    uint8_t attributes = 0;
    friend bool operator==(const Style&, const Style&) = default;
  };
  Style ComputeStyle(uint8_t attr) const;
  const Style& StyleOf(const Cell& cell) const { return styles_[cell.attr]; }
  ShownCell Looks(const Cell& cell) const;
  // Takes the looks of a new frame into want_; then writes what differs from shown_.
  void TakeFrame(const std::vector<Cell>& frame, int rows);
  void Write(int rows, const CursorState& cursor, std::string& out);
  // Whether text in `current` shows `cell` (blanks: any style of the same background).
  static bool Shows(const Style& current, const ShownCell& cell);
  void SetStyle(const Style& style, std::string& out);
  // Moves the cursor by the shortest means; `want` tells which cells passed over may be written again.
  void MoveTo(int row, int column, const std::vector<ShownCell>& want, std::string& out);
  void Scroll(const RowScroll& scroll, const std::vector<ShownCell>& want, const std::vector<Cell>& frame,
              std::string& out);
  void WriteRun(int row, int first, int count, const std::vector<ShownCell>& want, const std::vector<Cell>& frame,
                std::string& out);
  void Put(int row, int column, const std::vector<ShownCell>& want, const std::vector<Cell>& frame,
           std::string& out);
  void ApplyCursor(const CursorState& cursor, int rows, std::string& out);
  bool RegionIsWholeScreen() const { return regionTop_ == 0 && regionBottom_ == caps_.rows - 1; }

  // A capability's codes, rendered once for each argument: a frame asks for the same few moves
  // and colours again and again, and rendering builds a string each time.
  struct KeptCodes {
    // Whether a code is known beside the code itself: one look at memory, not two, for a frame
    // that comes after the caches have forgotten the writer.
    struct Code {
      std::string text;
      bool known = false;
    };
    std::vector<Code> codes;
    std::string other;  // for an argument beyond those kept, rendered each time
    void Reset(std::size_t size) { codes.assign(size, Code{}); }
  };
  // The code kept at `index`, rendered by `render` the first time; an index beyond those kept
  // (-1 for one) is rendered each time.
  template <class Render>
  static const std::string& Kept(KeptCodes& kept, int index, const Render& render);
  static const std::string& Kept1(KeptCodes& kept, const std::function<std::string(int)>& cap, int argument);
  void KeepCodes();
  const std::string& CursorTo(int row, int column);
  const std::string& ColumnTo(int column) { return Kept1(columnTo_, caps_.columnTo, column); }
  const std::string& Right(int n) { return Kept1(right_, caps_.right, n); }
  const std::string& Left(int n) { return Kept1(left_, caps_.left, n); }
  const std::string& Up(int n) { return Kept1(up_, caps_.up, n); }
  const std::string& Down(int n) { return Kept1(down_, caps_.down, n); }
  const std::string& Foreground(int colour) { return Kept1(foreground_, caps_.foreground, colour); }
  const std::string& Background(int colour) { return Kept1(background_, caps_.background, colour); }

  TermCaps caps_;
  ColourScheme scheme_;
  std::vector<ColourPair> pairs_;  // by pair number
  std::vector<ShownCell> shown_;
  int shownRows_ = 0;
  // The cursor: row -1 unknown. After a character in the last column the terminal may wait to
  // wrap; the only safe steps from there are the next character at the start of the next row, a
  // carriage return and an absolute move (and, where the terminal's moves up and down end the
  // wait, such a move to the last column of another row).
  int row_ = -1;
  int column_ = -1;
  bool wrapNext_ = false;
  bool styleKnown_ = false;
  Style style_;
  int regionTop_ = -1;  // -1: unknown
  int regionBottom_ = -1;
  int visibility_ = -1;  // 0 hidden, 1 normal, 2 block; -1 unknown
  std::vector<ShownCell> want_;
  std::vector<Cell> wantFrom_;  // the frame want_ was worked out from
  int wantRows_ = 0;
  // By row: 0 where shown_ is known to equal want_, so that the row need not be looked at.
  std::vector<uint8_t> rowMayDiffer_;
  std::vector<uint8_t> rowUnfinished_;  // by row: a cell Put could not write in this frame
  // By row: 1 where the frame's row is known to equal the shown row below it.
  std::vector<uint8_t> rowMovedUp_;
  std::vector<CellRun> runs_;   // the changed runs of the frame being written
  std::vector<std::pair<int16_t, int>> backgroundCounts_;  // of the rows a scroll brings in
  KeptCodes cursorTo_;          // by row * 80 + column
  KeptCodes columnTo_, right_, left_, up_, down_, foreground_, background_;
  // The codes from one style to another, kept as sent: a screen changes between few styles, and
  // building a code takes strings of its own. Only so many, in places by the pair of styles; a
  // pair that finds its place taken replaces the code there.
  struct StyleCode {
    Style from;
    Style to;
    bool fromKnown = false;
    bool used = false;
    std::string code;
  };
  std::array<StyleCode, 64> styleCodes_{};
  std::array<Style, 256> styles_{};
  std::array<bool, 256> invisible_{};
};

// Bytes `s` with the terminal description's delays ($<5>) taken out: nobody waits on a pty.
std::string WithoutPadding(const std::string& s);
// Adjacent ECMA-48 SGR codes (ESC [ ... m) joined into one.
std::string JoinSgr(const std::string& s);

}  // namespace korval
