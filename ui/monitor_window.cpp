#include "ui/monitor_window.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/word_scan.h"
#include "ui/clear_question.h"

namespace korval {

namespace {

constexpr uint8_t kBellGlyph = 14;  // a note
constexpr int kTabSpaces = 8;
constexpr int kLastColumn = kWindowLineChars;  // 79
constexpr int kMonTextSlot = 2 * kMon - 1, kMonBackSlot = 2 * kMon;
constexpr int kTxTextSlot = 2 * kTx - 1, kTxBackSlot = 2 * kTx;
constexpr int kClearQuestion = 74;

// Where the first control character (a byte below the blank) stands among the first n; n when
// there is none. Eight bytes at a time: a kept spot line has none before its line end.
std::size_t FirstControl(const uint8_t* text, std::size_t n) { return word_scan::RunAtOrAbove(text, n, ' '); }

}  // namespace

MonitorWindow::MonitorWindow(Display& display, ScrollBar& bar)
    : display_(display), bar_(bar), lines_(display.settings().monBufLines) {
  const uint8_t mon = MonAttribute();
  for (int i = 1; i <= lines_.Capacity(); ++i) lines_[i].Fill(0, mon);
  changes_.resize(static_cast<std::size_t>(Height() + 1));
}

MonitorWindow::~MonitorWindow() { display_.screen().CancelDeferredPaint(*this); }

uint8_t MonitorWindow::MonAttribute() const { return display_.ElementAttribute(kMon); }

void MonitorWindow::SelectMonitorWindow() { display_.screen().SetWindow(1, 2, kLastColumn, Height()); }

void MonitorWindow::BeginScrollBack() {
  scrollBack_ = true;
  display_.HideTextCursor();
}

void MonitorWindow::EndScrollBack() {
  scrollBack_ = false;
  display_.ShowTextCursor();
}

void MonitorWindow::CaptureShown(uint8_t byte) {
  if (!captureByte) return;
  switch (byte) {
    case kTab:
      for (int i = 0; i < kTabSpaces; ++i) captureByte(' ');
      break;
    case kCr:
      // A line the window wrapped by itself has had its line end already.
      if (!(wrapPending_ && column_ == 1)) captureByte(kLf);
      break;
    case kLf:
    case kBel:
    case kBs:
      break;
    default:
      captureByte(byte);
      break;
  }
}

void MonitorWindow::MarkChanged(int first, int last) {
  if (keeping_) return;
  const uint64_t serial = CurrentSerial();
  LineChange& change = changes_[static_cast<std::size_t>(serial % changes_.size())];
  if (change.serial == serial && change.round == round_) {
    change.first = std::min(change.first, first);
    change.last = std::max(change.last, last);
  } else {
    change = LineChange{serial, round_, first, last};
  }
}

void MonitorWindow::NoteChangesPending() {
  if (changesPending_) return;
  // The view as the last painting left it: the painting moves its rows on from there.
  changesPending_ = true;
  firstShownPainted_ = FirstShownSerial();
  firstChanged_ = CurrentSerial();
  display_.screen().DeferPaint(*this);
}

void MonitorWindow::StoreCharacter(uint8_t ch) {
  // An echoed line may have filled the line to its end without starting the next one.
  if (column_ > kLastColumn) MonitorNewLine();
  lines_[count_].chars[static_cast<std::size_t>(column_ - 1)] = ch;
  MarkChanged(column_);
  ++column_;
}

void MonitorWindow::StoreByte(uint8_t byte) {
  switch (byte) {
    case kBel:
      StoreCharacter(kBellGlyph);
      break;
    case kBs:
      if (column_ >= 2 && column_ <= kLastColumn + 1) {
        --column_;
        lines_[count_].chars[static_cast<std::size_t>(column_ - 1)] = ' ';
        MarkChanged(column_);
      }
      break;
    case kTab:
      for (int i = 0; i < kTabSpaces; ++i) {
        StoreCharacter(' ');
        if (column_ > kLastColumn) MonitorNewLine();
      }
      break;
    case kCr:
      if (!(wrapPending_ && column_ == 1)) MonitorNewLine();
      break;
    case kLf:
      break;
    default:
      StoreCharacter(byte);
      break;
  }
}

int MonitorWindow::ShownRow(int number) const {
  const int shown = count_ > Height() - 1 ? Height() - 2 : count_ - 1;
  if (number < top_ || number > top_ + shown) return 0;
  return number - top_ + 1;
}

void MonitorWindow::PaintCells(int number, int first, int last) {
  const int row = ShownRow(number);
  if (row == 0) return;
  const WindowLine& line = lines_[number];
  const uint8_t mon = MonAttribute();
  // A coloured line is coloured only as far as its text: up to `last` it has to be all text.
  const auto end = line.chars.begin() + last;
  const uint8_t attr = line.attr != mon && std::find(line.chars.begin(), end, 0) == end ? line.attr : mon;
  // The row's cells written in place: a turn's painting is a few rows of 79 cells each.
  Cell* cells = &display_.screen().Cells().At(row, 0);
  for (int c = first - 1; c < last; ++c) cells[c] = Cell{line.chars[static_cast<std::size_t>(c)], attr};
}

void MonitorWindow::ScrollShownRows(int rows) {
  Screen& screen = display_.screen();
  const int shownRows = Height() - 1;
  const int kept = std::max(shownRows - rows, 0);
  CellBuffer& cells = screen.Cells();
  for (int r = 1; r <= kept; ++r) std::copy_n(&cells.At(r + rows, 0), kLastColumn, &cells.At(r, 0));
  for (int r = kept + 1; r <= shownRows; ++r) PaintCells(top_ + r - 1, 1, kLastColumn);
}

void MonitorWindow::RecolourRow(int number, int width, uint8_t attr) {
  const uint64_t serial = dropped_ + static_cast<uint64_t>(number);
  if (changesPending_) {
    rowColours_.push_back(RowColour{serial, width, attr});
    return;
  }
  ApplyRowColour(RowColour{serial, width, attr});
}

void MonitorWindow::ApplyRowColour(const RowColour& colour) {
  if (colour.serial <= dropped_) return;
  // Painted only where the line is on show: a held view shows other text on that row.
  const int row = ShownRow(static_cast<int>(colour.serial - dropped_));
  if (row == 0) return;
  Cell* cells = &display_.screen().Cells().At(row, 0);
  for (int column = 0; column < std::min(colour.width, kWindowLineChars); ++column) cells[column].attr = colour.attr;
}

void MonitorWindow::PaintDeferred() {
  if (!changesPending_) return;
  changesPending_ = false;
  const uint64_t round = round_++;
  // A held view shows other text: what changed is painted when the view comes back.
  if (scrollBack_) {
    rowColours_.clear();
    return;
  }
  display_.HideMousePointer();
  const uint64_t firstShown = FirstShownSerial();
  if (firstShown > firstShownPainted_) {
    ScrollShownRows(static_cast<int>(std::min<uint64_t>(firstShown - firstShownPainted_, static_cast<uint64_t>(Height()))));
  }
  // Only the lines on show can need paint, and each has a slot of its own.
  for (uint64_t serial = std::max(firstChanged_, firstShown); serial <= CurrentSerial(); ++serial) {
    const LineChange& change = changes_[static_cast<std::size_t>(serial % changes_.size())];
    if (change.serial == serial && change.round == round) {
      PaintCells(static_cast<int>(serial - dropped_), change.first, change.last);
    }
  }
  // Kept with its room for the next turn's spots.
  for (const RowColour& colour : rowColours_) ApplyRowColour(colour);
  rowColours_.clear();
  display_.ShowMousePointer();
}

void MonitorWindow::PlaceCursorLive() {
  SelectMonitorWindow();
  display_.screen().GotoXY(column_, count_ - top_ + 1);
}

void MonitorWindow::MoveTopLive() {
  if (count_ > Height() - 1 && !scrollBack_) top_ = count_ - (Height() - 2);
}

void MonitorWindow::FollowLive() {
  if (count_ > Height() - 1 && !scrollBack_) {
    MoveTopLive();
    // Not on show in receive mode: column 80 is the DX window's bar there.
    if (keeping_) return;
    bar_.ComputeThumb(top_, count_, ThumbScale::Monitor);
    bar_.DrawScrollBar(bar_.ThumbRow());
  }
}

void MonitorWindow::MonitorPutChar(uint8_t byte) { MonitorPutChar(byte, std::span<const uint8_t>(&byte, 1)); }

void MonitorWindow::MonitorPutChar(uint8_t byte, std::span<const uint8_t> received) {
  TakeReceived(byte, received);
  display_.screen().PaintDeferred();
  if (!scrollBack_) PlaceCursorLive();
}

void MonitorWindow::StoreReceived(uint8_t byte) {
  StoreByte(byte);
  wrapPending_ = false;
  if (column_ > kLastColumn) {
    MonitorNewLine();
    wrapPending_ = true;
  }
  FollowLive();
}

void MonitorWindow::TakeReceived(uint8_t byte, std::span<const uint8_t> received) {
  display_.EndScreenSaver();
  if (byte == kCr) display_.NoteActivity();
  // The byte goes into the buffer once; the window then paints the cells it changed from there.
  const bool shown = !scrollBack_;
  if (shown && received.size() > 1) {
    // A decoded character: no control among its bytes, all of them go as they came.
    if (captureByte) {
      for (uint8_t b : received) captureByte(b);
    }
  } else if (shown) {
    CaptureShown(byte);
  }
  NoteChangesPending();
  StoreReceived(byte);
}

void MonitorWindow::TakePlainRun(std::span<const uint8_t> text) {
  if (text.empty()) return;
  display_.EndScreenSaver();
  NoteChangesPending();
  // What StoreReceived does for each of them, at once: no line end, no wrap, no capture.
  std::copy(text.begin(), text.end(), lines_[count_].chars.begin() + (column_ - 1));
  MarkChanged(column_, column_ + static_cast<int>(text.size()) - 1);
  column_ += static_cast<int>(text.size());
  wrapPending_ = false;
}

void MonitorWindow::KeepReceived(std::span<const uint8_t> run, bool clusterLine) {
  keeping_ = true;
  keptSinceShown_ = true;
  keptLineCluster_ = keptLineCluster_ || clusterLine;
  std::size_t at = 0;
  while (at < run.size()) {
    const uint8_t byte = run[at];
    if (byte == kCr) {
      if (keptLineText_ && !keptLineCluster_) nodeTextWaiting_ = true;
      keptLineText_ = false;
      keptLineCluster_ = false;
    }
    if (byte < ' ' || column_ > kLastColumn) {
      if (byte > ' ') keptLineText_ = true;
      StoreReceived(byte);
      ++at;
      continue;
    }
    // Plain characters are copied as far as the line has room: a spot costs a copy, not a byte
    // at a time through the line logic.
    const std::size_t room = static_cast<std::size_t>(kLastColumn + 1 - column_);
    const auto from = run.begin() + static_cast<std::ptrdiff_t>(at);
    const std::size_t plain = FirstControl(run.data() + at, std::min(room, run.size() - at));
    const auto to = from + static_cast<std::ptrdiff_t>(plain);
    if (!keptLineText_) keptLineText_ = std::any_of(from, to, [](uint8_t ch) { return ch != ' '; });
    std::copy(from, to, lines_[count_].chars.begin() + (column_ - 1));
    at += plain;
    column_ += static_cast<int>(plain);
    wrapPending_ = false;
    if (column_ > kLastColumn) {
      MonitorNewLine();
      wrapPending_ = true;
    }
  }
  keeping_ = false;
}

void MonitorWindow::ShowLive() {
  ScrollMonitor(kScrollEnd);
  // What was kept meanwhile moved the line on without the cursor.
  if (keptSinceShown_) {
    cursorX_ = column_;
    cursorY_ = count_ - top_ + 1;
  }
  keptSinceShown_ = false;
  nodeTextWaiting_ = false;
}

void MonitorWindow::MonitorNewLine() {
  if (count_ == lines_.Capacity()) {
    lines_.DropOldest();
    ++dropped_;
    lines_[count_].Fill(0, MonAttribute());
    // A held view stays on the same text.
    if (top_ > 1) --top_;
  } else {
    ++count_;
  }
  column_ = 1;
  // Echoes of sent text end their lines here too: a live view follows them at once, so that the
  // next received byte is drawn on the row of its line.
  FollowLive();
}

void MonitorWindow::PaintLineAttributes(int number) {
  const int row = ShownRow(number);
  if (row == 0) return;
  const WindowLine& line = lines_[number];
  const uint8_t mon = MonAttribute();
  bool coloured = line.attr != mon;
  for (int c = 0; c < kWindowLineChars; ++c) {
    // A coloured line is coloured only as far as its text.
    if (coloured && line.chars[static_cast<std::size_t>(c)] == 0) coloured = false;
    display_.screen().PutAttr(row, c, coloured ? line.attr : mon);
  }
}

void MonitorWindow::DrawMonitorWindow() {
  Screen& screen = display_.screen();
  display_.HideMousePointer();
  screen.ClearWindow();
  const int shown = count_ > Height() - 1 ? Height() - 2 : count_ - 1;
  for (int k = 0; k <= shown; ++k) {
    const int number = top_ + k;
    if (!lines_.Contains(number)) break;
    const WindowLine& line = lines_[number];
    for (int c = 0; c < kWindowLineChars; ++c) screen.PutChar(k + 1, c, line.chars[static_cast<std::size_t>(c)]);
    PaintLineAttributes(number);
  }
  display_.ShowMousePointer();
}

void MonitorWindow::AfterScroll(int kind) {
  if (count_ <= Height() - 1) {
    bar_.DrawScrollBar(0);
  } else if (kind != kScrollRepaint) {
    bar_.ComputeThumb(top_, count_, ThumbScale::Monitor);
    bar_.DrawScrollBar(bar_.ThumbRow());
  }
}

void MonitorWindow::ScrollMonitor(int kind) {
  const int h = Height();
  const int page = h - 2;
  const int live = LiveTop();
  switch (kind) {
    case kScrollRepaint:
      DrawMonitorWindow();
      break;
    case kScrollLineUp:
      if (!(top_ == 1 && scrollBack_)) {
        top_ = std::max(scrollBack_ ? top_ - 1 : count_ - (h - 1), 1);
        DrawMonitorWindow();
      }
      break;
    case kScrollLineDown:
    case kScrollPageDown:
      if (top_ < live) {
        top_ = kind == kScrollLineDown ? top_ + 1 : std::min(top_ + page, live);
        DrawMonitorWindow();
        if (count_ >= h - 1 && top_ == live) EndScrollBack();
      } else if (count_ < h - 1 && top_ == 1) {
        EndScrollBack();
      }
      break;
    case kScrollPageUp:
      if (!(top_ == 1 && scrollBack_)) {
        top_ = std::max(scrollBack_ ? top_ - page : count_ - 2 * page, 1);
        DrawMonitorWindow();
      }
      break;
    case kScrollFirst:
      if (top_ != 1) {
        top_ = 1;
        DrawMonitorWindow();
      }
      break;
    case kScrollEnd:
      top_ = std::max(live, 1);
      DrawMonitorWindow();
      EndScrollBack();
      break;
    default:
      return;
  }
  AfterScroll(kind);
}

void MonitorWindow::OpenMonitorBurst() {
  display_.HideTextCursor();
  SelectMonitorWindow();
  display_.UseElementColours(kMonTextSlot, kMonBackSlot);
  lines_[count_].attr = MonAttribute();
  display_.screen().GotoXY(cursorX_, cursorY_);
  burstOpen_ = true;
}

void MonitorWindow::ResumeMonitorBurst() {
  const Screen& screen = display_.screen();
  const bool selected = screen.WindowLeft() == 1 && screen.WindowTop() == 2 && screen.WindowRight() == kLastColumn &&
                        screen.WindowBottom() == Height() &&
                        screen.TextColour() == display_.colours().Text(kMon) &&
                        screen.Background() == display_.colours().Back(kMon);
  if (!burstOpen_ || selected) return;
  display_.HideTextCursor();
  SelectMonitorWindow();
  display_.UseElementColours(kMonTextSlot, kMonBackSlot);
  if (scrollBack_) {
    display_.screen().GotoXY(cursorX_, cursorY_);
  } else {
    display_.screen().GotoXY(column_, count_ - top_ + 1);
  }
}

void MonitorWindow::CloseMonitorBurst() {
  display_.screen().PaintDeferred();
  // A held view leaves the cursor where it was; a live one puts it after the last character.
  if (!scrollBack_) {
    cursorX_ = column_;
    cursorY_ = count_ - top_ + 1;
  }
  display_.RestoreInputCursor();
  burstOpen_ = false;
}

void MonitorWindow::EchoSentChar(uint8_t byte) {
  // Stored and painted as received text is, so that a line longer than the window wraps and
  // every later character and line end still reaches the window and the buffer.
  const uint8_t attr = lines_[count_].attr;
  const uint64_t lineBefore = CurrentSerial();
  // In receive mode (a script sent at the start) the echo is kept for connected mode, off the
  // DX window.
  const bool shown = display_.Connected();
  keeping_ = !shown;
  keptSinceShown_ = keptSinceShown_ || !shown;
  if (shown) NoteChangesPending();
  StoreReceived(byte);
  keeping_ = false;
  // The rows a long line wrapped onto keep the colour it was sent in; a line end opens a row
  // that the next sender or burst colours.
  if (byte != kCr && CurrentSerial() != lineBefore) lines_[count_].attr = attr;
  if (!shown) return;
  display_.screen().PaintDeferred();
  if (scrollBack_) return;
  Screen& screen = display_.screen();
  PlaceCursorLive();
  cursorX_ = screen.WhereX();
  cursorY_ = screen.WhereY();
}

void MonitorWindow::StoreTransmitText(std::string_view text) {
  const uint8_t tx = display_.ElementAttribute(kTx);
  lines_[count_].attr = tx;
  for (char c : text) {
    lines_[count_].chars[static_cast<std::size_t>(column_ - 1)] = static_cast<uint8_t>(c);
    ++column_;
    if (column_ > kLastColumn) {
      MonitorNewLine();
      lines_[count_].attr = tx;
    }
  }
}

void MonitorWindow::TransmitEcho(std::string_view text) {
  StoreTransmitText(text);
  MonitorNewLine();
  if (!scrollBack_) {
    Screen& screen = display_.screen();
    display_.HideTextCursor();
    SelectMonitorWindow();
    display_.UseElementColours(kTxTextSlot, kTxBackSlot);
    screen.GotoXY(cursorX_, cursorY_);
    screen.Write(text);
    display_.UseElementColours(kMonTextSlot, kMonBackSlot);
    screen.Write("\r\n");
    cursorX_ = screen.WhereX();
    cursorY_ = screen.WhereY();
    display_.RestoreInputCursor();
  }
}

void MonitorWindow::RecolourLines(int first, int last, uint8_t attr) {
  for (int number = std::max(first, 1); number <= std::min(last, count_); ++number) {
    lines_[number].attr = attr;
    PaintLineAttributes(number);
  }
}

void MonitorWindow::ClearMonitorWindow() {
  if (count_ == 1) return;
  if (!AskClearQuestion(display_, display_.messages()[kClearQuestion])) return;
  const uint8_t mon = MonAttribute();
  for (int i = 1; i <= count_; ++i) lines_[i].Fill(0, mon);
  // Emptied before the repaint, so that the view, the thumb and the next byte start at line 1.
  count_ = 1;
  column_ = 1;
  top_ = 1;
  wrapPending_ = false;
  cursorX_ = 1;
  cursorY_ = 1;
  SelectMonitorWindow();
  display_.UseElementColours(kMonTextSlot, kMonBackSlot);
  display_.screen().ClearWindow();
  ScrollMonitor(kScrollEnd);
  display_.RestoreInputCursor();
}

bool MonitorWindow::ScrollBarMouse(const MouseEvent& mouse) {
  return korval::ScrollBarMouse(display_, bar_, *this, mouse);
}

}  // namespace korval
