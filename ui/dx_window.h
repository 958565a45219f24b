#pragma once
// The DX window of receive mode: the accepted spot lines, each in the colour of its status, backed
// by the last DXBUF lines, live or held on older lines (scroll-back).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"
#include "spots/colour_cause.h"
#include "ui/display.h"
#include "ui/scroll_bar.h"
#include "ui/window_lines.h"

namespace korval {

// What a line needs to put the radio on it: the spot's frequency and its analysis. A line that
// is no spot (WWV, announcements, talk) has no frequency.
struct DxLineTune {
  double frequencyKhz = 0;  // 0: no frequency
  uint16_t band = 0;        // BandNumber
  char mode = ' ';          // ModeLetter
  bool HasFrequency() const { return frequencyKhz > 0; }
};

// What a spot line needs to say why it has its colour: the analysis' reason, the DX call and the
// country prefix. A line that is no spot has none.
struct DxLineWords {
  static constexpr std::size_t kCallMax = 12, kPrefixMax = 4;
  bool spot = false;
  ColourReason reason;
  std::array<char, kCallMax + 1> call{};     // without blanks
  std::array<char, kPrefixMax + 1> prefix{};  // LastSpotPrefix as the analysis left it
  // Kept inline, blanks dropped and cut: a spot line costs no allocation for them.
  static void Assign(std::array<char, kCallMax + 1>& to, std::string_view text) { Copy(to.data(), to.size(), text); }
  static void Assign(std::array<char, kPrefixMax + 1>& to, std::string_view text) { Copy(to.data(), to.size(), text); }

 private:
  static void Copy(char* to, std::size_t size, std::string_view text) {
    // A field's blanks are mostly its padding: without one inside, the text is copied at once.
    const std::size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    if (text.size() < size && text.find(' ') == std::string_view::npos) {
      std::copy_n(text.data(), text.size(), to);
      to[text.size()] = '\0';
      return;
    }
    std::size_t n = 0;
    for (const char c : text) {
      if (c != ' ' && n + 1 < size) to[n++] = c;
    }
    to[n] = '\0';
  }
};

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
  void AppendDxLine(std::string_view text, uint8_t attr, DxLineTune tune = {}, const DxLineWords& words = {});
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

  // The number of the line shown on a screen row (counted from 0, as a mouse event gives it);
  // 0 when the row shows no line.
  int LineAtRow(int row) const;
  // The newest line that has a frequency; 0 when there is none.
  int NewestSpotLine() const;
  const DxLineTune& Tune(int number) const { return info_[InfoIndex(number)].tune; }
  const DxLineWords& Words(int number) const { return info_[InfoIndex(number)].words; }
  // The line the radio was last tuned to is drawn in reverse colours until the next tune; the
  // mark stays with the line while newer lines push it up, and goes when the line is dropped.
  // 0 takes the mark away. Only sets it: the window is painted by whoever shows it (another view
  // may stand in its place).
  void MarkTuned(int number);
  bool Tuned(int number) const { return tuned_ != 0 && info_[InfoIndex(number)].serial == tuned_; }
  WindowLines& Lines() { return lines_; }
  const WindowLines& Lines() const { return lines_; }

 private:
  int Height() const { return display_.MainBottom(); }
  void AfterScroll(int kind);
  void PaintDeferred() override;
  // A deferred painting lands before anything else changes the view.
  void PaintPending() { display_.screen().PaintDeferred(); }

  struct LineInfo {
    DxLineTune tune;
    DxLineWords words;
    uint64_t serial = 0;  // counts the appended lines, for the tuned mark
  };
  std::size_t InfoIndex(int number) const {
    const std::size_t at = infoStart_ + static_cast<std::size_t>(number - 1);
    return at >= info_.size() ? at - info_.size() : at;
  }

  Display& display_;
  ScrollBar& bar_;
  WindowLines lines_;
  // Beside lines_, numbered as they are.
  std::vector<LineInfo> info_;
  std::size_t infoStart_ = 0;
  uint64_t appended_ = 0;
  uint64_t tuned_ = 0;  // serial of the tuned line; 0: none
  int count_ = 0;
  int top_ = 1;
  bool scrollBack_ = false;
  DxWindowCover* cover_ = nullptr;
};

}  // namespace korval
