#pragma once
// The monitor window of connected mode: a terminal view of everything the TNC sends and the user
// sends, backed by the last MONBUF lines, live or held on older lines (scroll-back).
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "ui/display.h"
#include "ui/scroll_bar.h"
#include "ui/window_lines.h"

namespace korval {

class MonitorWindow : public ScrolledWindow {
 public:
  // Takes MONBUF from the settings; every line starts empty in the MON attribute.
  MonitorWindow(Display& display, ScrollBar& bar);

  // One received byte, shown (while live) and stored.
  void MonitorPutChar(uint8_t byte);
  // One received character decoded from the bytes it came as: the character is shown and stored,
  // a capture gets those bytes as received.
  void MonitorPutChar(uint8_t byte, std::span<const uint8_t> received);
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
  // A character a script or file send put on the line (with ECHO on), at the monitor cursor.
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
  // The cells of one line a received byte changed, columns counted from 1.
  struct LineChange {
    int line, first, last;
  };
  void CaptureShown(uint8_t byte);
  void StoreByte(uint8_t byte);
  void StoreCharacter(uint8_t ch);
  void MarkChanged(int column);
  // Paints columns first ... last of a line from the buffer when the line is on show.
  void PaintCells(int number, int first, int last);
  void ScrollShownRows(int rows);
  void PaintChanges(uint64_t firstShownBefore);
  // The first line on show, counted over the whole run (dropped lines included), so that a view
  // that moves on while the buffer drops its oldest lines is still seen to move.
  uint64_t FirstShownSerial() const { return dropped_ + static_cast<uint64_t>(top_); }
  void FollowLive();
  void EndScrollBack();
  void AfterScroll(int kind);
  void PaintLineAttributes(int number);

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
  int burstX_ = 1, burstY_ = 1;  // the screen cursor of an open burst after its last byte
  uint64_t dropped_ = 0;         // lines the full buffer has dropped since the start
  std::array<LineChange, 2> changes_{};  // a TAB may touch two lines
  int changeCount_ = 0;
};

}  // namespace korval
