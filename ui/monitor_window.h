#pragma once
// The monitor window of connected mode: a terminal view of everything the TNC sends and the user
// sends, backed by the last MONBUF lines, live or held on older lines (scroll-back).
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/display.h"
#include "ui/scroll_bar.h"
#include "ui/window_lines.h"

namespace korval {

class MonitorWindow : public ScrolledWindow, private DeferredPaint {
 public:
  // Takes MONBUF from the settings; every line starts empty in the MON attribute.
  MonitorWindow(Display& display, ScrollBar& bar);
  ~MonitorWindow() override;

  // One received byte, shown (while live) and stored, painted at once.
  void MonitorPutChar(uint8_t byte);
  // One received character decoded from the bytes it came as: the character is shown and stored,
  // a capture gets those bytes as received.
  void MonitorPutChar(uint8_t byte, std::span<const uint8_t> received);
  // The same in a burst: stored and captured at once, but painted before the screen is next
  // touched, so that the rows of the view move once for all the lines of a burst.
  void TakeReceived(uint8_t byte, std::span<const uint8_t> received);
  // The same for characters that are neither controls nor reach the last column, while no
  // capture runs: stored at once.
  void TakePlainRun(std::span<const uint8_t> text);
  // Receive mode: received characters of one line (a CR at most at their end) are only kept in
  // the buffer (nothing is painted, captured or woken), so that the switch to connected mode
  // shows what the node said meanwhile. clusterLine: the recogniser took their line for a
  // cluster line; a line ended with text that no part of was one is the node's own text.
  void KeepReceived(std::span<const uint8_t> run, bool clusterLine);
  // Node text was kept since the monitor was last shown.
  bool NodeTextWaiting() const { return nodeTextWaiting_; }
  // The switch to connected mode: the live view of the buffer, with the cursor after its last
  // character, and the kept text counts as read.
  void ShowLive();
  void MonitorNewLine();
  void DrawMonitorWindow();
  void ScrollMonitor(int kind);
  void ClearMonitorWindow();  // Alt-N, after a yes to the question

  // A burst of received bytes: the cursor goes to the monitor for its duration.
  void OpenMonitorBurst();
  void CloseMonitorBurst();
  // A notice raised by a received line (a printer gone off line) leaves the cursor elsewhere: the
  // burst takes the monitor window, its colours and its cursor back before the next byte.
  void ResumeMonitorBurst();
  bool BurstOpen() const { return burstOpen_; }

  // A sent line: stored in the TX attribute (a new TX line whenever column 80 is reached), ended
  // by a new line, and written on screen while the window is live.
  void TransmitEcho(std::string_view text);
  // A character a script or file send put on the line (with ECHO on), at the monitor cursor: in
  // the colour of the line it starts on, wrapped at column 79 as received text is.
  void EchoSentChar(uint8_t byte);
  // The buffer part of the echo without the final new line.
  void StoreTransmitText(std::string_view text);

  // Gives lines first ... last their attribute and repaints their cells when they are on show.
  void RecolourLines(int first, int last, uint8_t attr);

  // Monitor area as the text window: columns 1-79, rows 2 ... MainBottom.
  void SelectMonitorWindow();

  // Scroll bar mouse events while the monitor is on show.
  bool ScrollBarMouse(const MouseEvent& mouse);

  // ScrolledWindow, and the state as other parts read it.
  int Top() const override { return top_; }
  void SetTop(int top) override { top_ = top; }
  int Count() const override { return count_; }
  int LiveTop() const override { return count_ - (Height() - 2); }
  int RowsShown() const override { return Height() - 1; }
  void Scroll(int kind) override { ScrollMonitor(kind); }
  // Holds the view (PgUp, Home, the bar) and hides the cursor while held.
  void BeginScrollBack() override;

  int Column() const { return column_; }
  bool ScrollBack() const { return scrollBack_; }
  bool WrapPending() const { return wrapPending_; }
  int CursorX() const { return cursorX_; }
  int CursorY() const { return cursorY_; }
  void SetCursor(int x, int y) {
    cursorX_ = x;
    cursorY_ = y;
  }
  // A spot's colour over the first `width` cells of line `number`'s row, where the row is on show.
  // While the turn's painting waits, so does the colour: it goes on after the rows are painted,
  // so that a spot does not make the window paint before the turn ends.
  void RecolourRow(int number, int width, uint8_t attr);
  WindowLines& Lines() { return lines_; }
  const WindowLines& Lines() const { return lines_; }
  uint8_t MonAttribute() const;

  // Paints a line from the buffer when it is on show (a buffer save that changed characters).
  void RefreshLine(int number) { PaintCells(number, 1, kWindowLineChars); }

  // Receives what the window shows while a capture runs: the bytes shown, a TAB as eight spaces
  // and LF for every line end the window makes itself; empty when no capture runs.
  std::function<void(uint8_t)> captureByte;

 private:
  int Height() const { return display_.MainBottom(); }
  // The cells of one line changed since the last painting, columns counted from 1; the line is
  // named by its serial (dropped lines included), which a drop does not change.
  struct LineChange {
    uint64_t serial = 0;
    uint64_t round = 0;  // the painting round the change waits for
    int first = 0, last = 0;
  };
  void CaptureShown(uint8_t byte);
  void StoreByte(uint8_t byte);
  void StoreReceived(uint8_t byte);
  void StoreCharacter(uint8_t ch);
  void MarkChanged(int column) { MarkChanged(column, column); }
  void MarkChanged(int first, int last);
  uint64_t CurrentSerial() const { return dropped_ + static_cast<uint64_t>(count_); }
  // The window row (from 1) that shows line `number`; 0 when the line is not on show.
  int ShownRow(int number) const;
  // Paints columns first ... last of a line from the buffer when the line is on show.
  void PaintCells(int number, int first, int last);
  void ScrollShownRows(int rows);
  // The changes since the first byte after the last painting: the rows of the view moved once
  // by as many lines as the view moved on, then the changed cells.
  void PaintDeferred() override;
  void NoteChangesPending();
  void PlaceCursorLive();
  // The first line on show, counted over the whole run (dropped lines included), so that a view
  // that moves on while the buffer drops its oldest lines is still seen to move.
  uint64_t FirstShownSerial() const { return dropped_ + static_cast<uint64_t>(top_); }
  void FollowLive();
  void MoveTopLive();
  void EndScrollBack();
  void AfterScroll(int kind);
  void PaintLineAttributes(int number);
  struct RowColour {
    uint64_t serial;  // the line's, which a drop of older lines does not change
    int width;
    uint8_t attr;
  };
  void ApplyRowColour(const RowColour& colour);

  Display& display_;
  ScrollBar& bar_;
  WindowLines lines_;
  int count_ = 1;
  int column_ = 1;
  int top_ = 1;
  bool scrollBack_ = false;
  bool wrapPending_ = false;
  int cursorX_ = 1, cursorY_ = 1;
  bool burstOpen_ = false;
  uint64_t dropped_ = 0;  // lines the full buffer has dropped since the start
  // Changes waiting for their painting, one slot per line by serial: more lines than the view
  // shows, so that a line on show never shares its slot with another changed line.
  std::vector<LineChange> changes_;
  uint64_t round_ = 1;
  bool changesPending_ = false;
  std::vector<RowColour> rowColours_;  // waiting, in order, for the pending painting
  uint64_t firstShownPainted_ = 0;  // the view's first line when the pending changes began
  uint64_t firstChanged_ = 0;       // the serial of the first line they touched
  bool keeping_ = false;            // receive mode: the window is not on show
  bool keptSinceShown_ = false;
  bool keptLineText_ = false;     // the kept line being filled has a character other than a blank
  bool keptLineCluster_ = false;  // ... and the recogniser took it for a cluster line
  bool nodeTextWaiting_ = false;
};

}  // namespace korval
