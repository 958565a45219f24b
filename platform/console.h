#pragma once
// The terminal as the program sees it: a grid of PC text cells going out, key and mouse events
// coming in. The real backend paints through ncursesw; tests use a fake that keeps the cells.
#include <cstdint>
#include <vector>

namespace korval {

// One PC text cell: a code page 437 character and an attribute byte
// (bits 0-3 text colour, bits 4-6 background, bit 7 blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : uint8_t { Hidden, Normal, Block };

// Text cursor on the screen, cell coordinates counted from 0.
struct CursorState {
  int row = 0;
  int column = 0;
  CursorShape shape = CursorShape::Normal;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// Mouse event kinds and buttons as the PC mouse driver reported them.
enum MouseKind : uint8_t { kMousePress = 1, kMouseRelease = 2, kMouseMove = 4, kMouseRepeat = 8 };
enum MouseButton : uint8_t { kMouseLeft = 1, kMouseRight = 2 };

struct MouseEvent {
  uint8_t kind = 0;    // MouseKind
  uint8_t button = 0;  // MouseButton
  int column = 0;      // cell column counted from 0
  int row = 0;         // cell row counted from 0
  bool doubleClick = false;
};

// A key press carries the BIOS code: scan code * 256 + character (0 for extended keys).
struct InputEvent {
  enum class Type : uint8_t { None, Key, Mouse };
  Type type = Type::None;
  uint16_t key = 0;
  MouseEvent mouse;
};

class Console {
 public:
  virtual ~Console() = default;
  // Enters full-screen mode for a screen of `rows` x 80 cells. Before this call nothing but
  // plain stdout lines reach the terminal; after it, only Present does.
  virtual void Start(int rows) = 0;
  // Leaves full-screen mode and gives the terminal back as it was. Safe to call twice.
  virtual void Stop() = 0;
  virtual bool IsStarted() const = 0;
  // False on a terminal without colours: the program then follows the monochrome rules.
  virtual bool HasColours() const = 0;
  // False when the program's input or output is not a terminal (a pipe, a file): a full screen
  // painted there helps nobody, and no key could come.
  virtual bool IsTerminal() const { return true; }
  // Shows the cells (rows x 80, row-major) and the cursor; only what changed is written.
  virtual void Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) = 0;
  // Takes the next decoded event without waiting; false when none is pending.
  virtual bool PollEvent(InputEvent& event) = 0;
  virtual void SetMouseEnabled(bool enabled) = 0;
  // While on (and the mouse is enabled), a move with no button held is reported too, as a
  // kMouseMove without a button: the screen saver asks for it, as a move must end it. Off
  // otherwise, so that a moving mouse costs nothing.
  virtual void SetMouseMotionReports(bool on) = 0;
};

}  // namespace korval
