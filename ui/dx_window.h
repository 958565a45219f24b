#pragma once
// The DX window of receive mode: the accepted spot lines, each in the colour of its status, backed
// by the last DXBUF lines, live or held on older lines (scroll-back).
#include <cstdint>
#include <string_view>

#include "platform/key_codes.h"
#include "ui/display.h"
#include "ui/scroll_bar.h"
#include "ui/window_lines.h"

namespace korval {

// What may stand in the DX window's place (the band map): every repaint of the window paints it
// instead, so that no path that redraws the DX window paints over it.
class DxWindowCover {
 public:
  virtual void DrawCover() = 0;

 protected:
  ~DxWindowCover() = default;
};

class DxWindow : public ScrolledWindow, private DeferredPaint {
 public:
  // Takes DXBUF from the settings; every line starts as 79 blanks in the INFO attribute.
  DxWindow(Display& display, ScrollBar& bar);
  ~DxWindow() override;
  DxWindow(const DxWindow&) = delete;
  DxWindow& operator=(const DxWindow&) = delete;

  // Stores a spot line (cut or padded to 79 characters) as the newest line, dropping the oldest
  // when the buffer is full. In receive mode the caller then ends the screen saver, sets IdleTicks
  // to 0 and calls ScrollDx(kScrollEnd).
  void AppendDxLine(std::string_view text, uint8_t attr);
  void DrawDxWindow();
  void ScrollDx(int kind);
  // ScrollDx(kScrollEnd) for a new spot: the view is live at once, the window and the bar are
  // painted when the screen is next touched, so a burst of spots paints them once.
  void ScrollDxToEndDeferred();
  // kind 1 (Up), 2 (PgUp) or 3 (Home).
  void EnterDxScrollBack(int kind);
  void ClearDxWindow();  // Alt-N, after a yes to the question

  // Receive-mode keys while live: Up, PgUp, Home and Ctrl-Home enter scroll-back (true when taken).
  bool LiveKey(KeyCode key);
  // Keys while in scroll-back; every other key is ignored there.
  void ScrollBackKey(KeyCode key);

  // Scroll bar mouse events while the DX window is on show.
  bool ScrollBarMouse(const MouseEvent& mouse);

  int Top() const override { return top_; }
  void SetTop(int top) override {
    PaintPending();
    top_ = top;
  }
  int Count() const override { return count_; }
  int LiveTop() const override { return count_ - (Height() - 1); }
  int RowsShown() const override { return Height(); }
  void Scroll(int kind) override { ScrollDx(kind); }
  void BeginScrollBack() override;

  // The window keeps its lines while covered; null uncovers it (the caller repaints it).
  void SetCover(DxWindowCover* cover) {
    PaintPending();
    cover_ = cover;
    // The cover paints over column 80 too.
    bar_.Invalidate();
  }
  bool Covered() const { return cover_ != nullptr; }

  bool ScrollBack() const { return scrollBack_; }
  WindowLines& Lines() { return lines_; }
  const WindowLines& Lines() const { return lines_; }

 private:
  int Height() const { return display_.MainBottom(); }
  void AfterScroll(int kind);
  void PaintDeferred() override;
  // A deferred painting lands before anything else changes the view.
  void PaintPending() { display_.screen().PaintDeferred(); }

  Display& display_;
  ScrollBar& bar_;
  WindowLines lines_;
  int count_ = 0;
  int top_ = 1;
  bool scrollBack_ = false;
  DxWindowCover* cover_ = nullptr;
};

}  // namespace korval
