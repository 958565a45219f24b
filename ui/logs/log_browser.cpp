/*
 * Shows a log as a scrolling list and changes it in place. Run opens the log over the saved
 * screen, then Loop hands key and mouse events to handlers that move the view, write one record
 * back or have the whole log rewritten. Draw shows the outcome, first making sure the cache covers
 * the view. File, cache and view must agree: a changed record is written to the file and the
 * cache, and a rewrite reopens the file and reloads the rest. A log input/output error thrown on
 * the way ends the browser with a notice.
 */
#include "ui/logs/log_browser.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ascii.h"
#include "platform/key_codes.h"
#include "spots/logs/log_rewrite.h"
#include "spots/logs/record_cache.h"
#include "ui/logs/browser_view.h"
#include "ui/logs/log_notices.h"
#include "ui/logs/log_screen.h"
#include "ui/logs/record_editor.h"
#include "ui/popup_text.h"
#include "ui/scroll_bar.h"
#include "ui/status_line.h"

namespace korval {

namespace {

constexpr int kRecordColumns = 79;
constexpr int kBarCell = kScreenColumns - 1;
// Rows 1 and H() of the bar hold the arrows, so the track runs from row 2 to row H() - 1.
constexpr int kFirstTrackRow = 2;

// Status line of the browser (columns from 1).
constexpr int kNumbersColumn = 2;
// The label takes 6 cells, each number 5 and the dash with its blanks 3: 6 + 5 + 3 + 5 = 19.
constexpr std::size_t kNumbersWidth = 19;  // columns 2 ... 20
constexpr std::size_t kNumberWidth = 5;
constexpr std::size_t kLabelWidth = 6;
constexpr int kEditZoneFirst = 23, kEditZoneLast = 29;
constexpr int kMarkZoneFirst = 32, kMarkZoneLast = 38;
constexpr int kPurgeZoneFirst = 41, kPurgeZoneLast = 48;
constexpr int kTrimZoneFirst = 51, kTrimZoneLast = 57;
constexpr int kExitZoneBase = 76, kExitZoneLast = 79;

// Question and notice boxes.
constexpr int kPurgeMessage = 79;    // and 80
constexpr int kTrimMessage = 81;
constexpr int kRewritingMessage = 82;  // 82, 83, 84
constexpr int kRewritingFirstLineMiddle = 42;
constexpr int kLettersColumn = 36;

int Len(const std::string& text) { return static_cast<int>(text.size()); }

// A number wider than the field comes back whole, and BrowserRecordNumbers sees from the length
// that it did not fit: 978 in width 5 gets two blanks, 100000 stays six characters.
std::string RightAligned(int64_t n, std::size_t width) {
  std::string text = std::to_string(n);
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The 79 cells of a row: the record's characters, blanks after them.
std::string RowCells(const LogRecord& record) {
  std::string text = RecordText(record);
  text.resize(kRecordColumns, ' ');
  return text;
}

class Browser {
 public:
  Browser(Display& display, const std::filesystem::path& dir, LogName name)
      : display_(display),
        path_(dir / (name == LogName::Dx ? kDxLogName : kWwvLogName)),
        name_(name),
        bar_(display) {}

  void Run() {
    file_ = OpenLogScreen(display_, path_, name_ == LogName::Dx ? kDxLogEmptyMessage : kWwvLogEmptyMessage);
    if (!file_) {
      // OpenLogScreen saves the screen even when it returns nothing, so this way out has to
      // restore it too.
      LeaveLogScreen(display_);
      return;
    }
    try {
      Open();
      Loop();
    } catch (const LogIoError& error) {
      // Slot 3 leaves slot 1, the screen to go back to, and slot 2, used by the pop-ups,
      // untouched.
      LogErrorNotice(display_, error, 3);
    }
    Close();
  }

 private:
  // The list fills rows 1 to H() and the status line is row H() + 1; on 25 lines H() is 23.
  int H() const { return display_.MainBottom(); }

  void Open() {
    const MessageTable& m = display_.messages();
    DrawLegendLine(display_, name_ == LogName::Dx ? m.dxListHeader : m.wwvListHeader, true);
    display_.OpenScreen(ScreenState::LogBrowser);
    DrawStatusLine(display_);
    UseShowColours();
    display_.SelectMainWindow();
    display_.screen().ClearWindow();
    // With 1000 records on 25 lines the view starts at record 978 and the highlight stands on row
    // 12, record 989.
    view_ = BrowserView::Opening(file_->Count(), H(), display_.CentreRow());
    Draw();
  }

  // Element n uses the pair 2n - 1 and 2n, so element 3 would use 5 and 6.
  void UseShowColours() { display_.UseElementColours(2 * kShow - 1, 2 * kShow); }

  // Paints the whole view from the current state. A given thumb row replaces the computed one,
  // which keeps the thumb under the pointer after a jump.
  void Draw(std::optional<int> thumb = std::nullopt) {
    // Loading can throw, so it comes before any cell of this redraw is painted.
    if (view_.top < 0 || !cache_.Holds(view_.top, H())) cache_.Load(*file_, view_.top);
    // Callers may leave the highlight below the last record, as a click on a blank row or a purge
    // can; it is brought back here, before the rows are painted.
    view_.ClampHighlight();
    display_.popup().FollowHighlight(view_.highlightRow);
    Screen& screen = display_.screen();
    const uint8_t show = display_.ElementAttribute(kShow);
    const uint8_t inverse = display_.ElementAttribute(kVidInv);
    display_.HideMousePointer();
    // Rows count from 1 and view_.top from 0: with top 7, row 1 shows index 7, which is record 8.
    for (int r = 1; r <= H(); ++r) {
      screen.PutText(r, 0, RowCells(cache_.Record(view_.top + r - 1)), r == view_.highlightRow ? inverse : show);
    }
    const std::string numbers =
        BrowserRecordNumbers(display_.messages().browserLabel, view_.FirstShown(), view_.LastShown());
    screen.PutText(display_.Lines() - 1, kNumbersColumn - 1, numbers, display_.ElementAttribute(kSta));
    bar_.DrawScrollBar(thumb ? *thumb : view_.ThumbRow());
    display_.SelectMainWindow();
    UseShowColours();
    display_.ShowMousePointer();
  }

  bool HasRecords() const { return view_.count > 0; }

  // Every movement redraws; the keys of an end the highlight already stands on do nothing.
  void Move(void (BrowserView::*movement)(), std::optional<int> thumb = std::nullopt) {
    (view_.*movement)();
    Draw(thumb);
  }

  // False when the browser is to close.
  bool Key(KeyCode key) {
    const bool atFirst = view_.FirstHighlightedAtTop();
    const bool atLast = view_.LastHighlightedAtBottom();
    const uint8_t c = KeyCharacter(key);
    // Esc and Enter are recognised by their character, the keys in the switch by their key code.
    if (c == kEsc) return false;
    if (c == kCr) {
      if (HasRecords()) Edit(1);
      return true;
    }
    switch (key) {
      case kKeyHome:
      case kKeyCtrlHome:
        if (!atFirst) Move(&BrowserView::First);
        break;
      case kKeyUp:
        if (!atFirst) Move(&BrowserView::Previous);
        break;
      case kKeyPgUp:
        if (!atFirst) Move(&BrowserView::PageUp);
        break;
      case kKeyEnd:
      case kKeyCtrlEnd:
        if (!atLast) Move(&BrowserView::Last);
        break;
      case kKeyDown:
        if (!atLast) Move(&BrowserView::Next);
        break;
      case kKeyPgDn:
        if (!atLast) Move(&BrowserView::PageDown);
        break;
      case kKeyF3:
        if (HasRecords()) Mark();
        break;
      case kKeyF4:
        if (HasRecords()) AskAndRewrite(RewriteMode::Purge);
        break;
      case kKeyF5:
        if (HasRecords()) AskAndRewrite(RewriteMode::Trim);
        break;
      default:
        break;
    }
    return true;
  }

  // False when the browser is to close.
  bool Mouse(const MouseEvent& mouse) {
    // A press closes; a release left over from an earlier press must not.
    if (mouse.button == kMouseRight) return mouse.kind != kMousePress;
    if (mouse.button != kMouseLeft) return true;
    // The bar is tested before the filter on presses because it also takes the repeats of a held
    // button.
    if (mouse.column == kBarCell) {
      ScrollBarClick(mouse);
      return true;
    }
    if (mouse.kind != kMousePress) return true;
    if (mouse.row >= 1 && mouse.row <= H()) {
      RowClick(mouse);
      return true;
    }
    if (mouse.row == H() + 1) return StatusClick(mouse.column + 1);
    return true;
  }

  void RowClick(const MouseEvent& mouse) {
    // A click on an edge row scrolls by one and moves the highlight inwards, so the clicked record
    // stays the highlighted one. With top 7, row 1 is index 7; afterwards top is 6 and index 7
    // stands on row 2. The bottom row works the same way with H() - 1.
    if (mouse.row == 1 && view_.top > 0) {
      --view_.top;
      view_.highlightRow = 2;
    } else if (mouse.row == H() && view_.top + H() < view_.count) {
      ++view_.top;
      view_.highlightRow = H() - 1;
    } else {
      view_.highlightRow = mouse.row;
    }
    Draw();
    if (mouse.doubleClick && HasRecords()) Edit(mouse.column + 1);
  }

  bool StatusClick(int column) {
    // The zone grows to the left with the text of message 7: five characters would make it start
    // at column 71.
    const int exitFirst = kExitZoneBase - Len(display_.messages()[7]);
    // Tested before HasRecords, so the mouse can still close the browser after a trim has emptied
    // the log.
    if (column >= exitFirst && column <= kExitZoneLast) return false;
    if (!HasRecords()) return true;
    if (column >= kEditZoneFirst && column <= kEditZoneLast) Edit(1);
    if (column >= kMarkZoneFirst && column <= kMarkZoneLast) Mark();
    if (column >= kPurgeZoneFirst && column <= kPurgeZoneLast) AskAndRewrite(RewriteMode::Purge);
    if (column >= kTrimZoneFirst && column <= kTrimZoneLast) AskAndRewrite(RewriteMode::Trim);
    return true;
  }

  void ScrollBarClick(const MouseEvent& mouse) {
    if (mouse.kind != kMousePress && mouse.kind != kMouseRepeat) return;
    if (view_.count <= H()) return;
    const BarPart part = ScrollBarPart(mouse.row, H());
    if (part == BarPart::UpArrow) {
      if (!view_.FirstHighlightedAtTop()) Move(&BrowserView::Previous);
    } else if (part == BarPart::DownArrow) {
      if (!view_.LastHighlightedAtBottom()) Move(&BrowserView::Next);
    } else if (OnTrack(part) && mouse.kind == kMousePress) {
      if (mouse.row == bar_.LastThumbRow()) {
        // The thumb may be away from its computed row after a jump, so the row it was last drawn
        // on decides between drag and jump. The part is worked out again for each row the pointer
        // reaches.
        FollowThumbDrag(display_, [this](int y) { TrackTo(ThumbDragPart(y, H()), y); });
      } else {
        TrackTo(part, mouse.row);
      }
    }
  }

  // A jump on the track; the thumb goes where the pointer is, or to the end it stops at.
  void TrackTo(BarPart part, int y) {
    switch (part) {
      case BarPart::TrackFirst:
        Move(&BrowserView::First, kFirstTrackRow);
        break;
      case BarPart::Track:
        view_.JumpToTrackRow(y);
        Draw(y);
        break;
      case BarPart::TrackLast:
        Move(&BrowserView::Last, H() - 1);
        break;
      default:
        break;
    }
  }

  // The end of every pop-up over the browser.
  void ClosePopup() {
    display_.SelectMainWindow();
    UseShowColours();
    display_.RestoreScreen(2);
    display_.HideTextCursor();
  }

  void Edit(int column) {
    const int64_t index = view_.Highlighted();
    const LogRecord stored = file_->Read(index);
    RecordEdit edit{RecordText(stored), static_cast<int>(RecordText(stored).size())};
    const bool save = EditRecord(display_, view_.highlightRow, column, edit);
    if (save) {
      // edit.length decides how much of the text is saved, not the size of edit.text.
      const LogRecord record = MakeLogRecord(std::string_view(edit.text).substr(0, static_cast<std::size_t>(edit.length)));
      // The file goes first: if the write throws, the cache has not taken a record the log lacks.
      file_->Write(index, record);
      cache_.Update(index, record);
      display_.ConfirmSound();
    }
    ClosePopup();
    Draw();
  }

  void Mark() {
    const int64_t index = view_.Highlighted();
    // Read from the file and not from the cache, so the toggle applies to what the log holds now.
    LogRecord record = file_->Read(index);
    ToggleMark(record);
    file_->Write(index, record);
    cache_.Update(index, record);
    display_.ConfirmSound();
    Draw();
  }

  void AskAndRewrite(RewriteMode mode) {
    const MessageTable& m = display_.messages();
    // Saved before the box is drawn; ClosePopup and Rewrite go back to this slot, Rewrite more
    // than once.
    display_.SaveScreen(2);
    int lettersRow = 0;
    if (mode == RewriteMode::Purge) {
      DrawPopupText(display_, {m[kPurgeMessage], m[kPurgeMessage + 1]}, 3);
      // Text rows count from 0: the question fills rows 0 and 1, the letters go on row 2.
      lettersRow = PopupTextRow(display_, 2);
    } else {
      // One line, written from two columns inside the frame: centred, as the box is its width.
      DrawPopupText(display_, {m[kTrimMessage]}, 2);
      lettersRow = PopupTextRow(display_, 1);
    }
    display_.WriteAt(AtColumn(kLettersColumn, lettersRow), std::string("[ ") + m.yesLetter + " / " + m.noLetter + " ]");
    display_.ShowMousePointer();
    // The letters stand in columns 38 and 42, cells 37 and 41.
    if (!display_.AskYesNo({kLettersColumn + 1, lettersRow}, {kLettersColumn + 5, lettersRow})) {
      ClosePopup();
      return;
    }
    Rewrite(mode);
  }

  void Rewrite(RewriteMode mode) {
    const MessageTable& m = display_.messages();
    // Taken while the view still describes the old log; top is set to 0 further down.
    const int64_t trimIndex = view_.Highlighted();
    // The browser lets go of the log while it is replaced.
    file_.reset();
    display_.RestoreScreen(2);
    // The first line stands two columns right of the centre, the others centred.
    DrawPopupText(display_, {"", m[kRewritingMessage + 1], m[kRewritingMessage + 2]}, 3, Len(m[kRewritingMessage]));
    // Half the length is taken off the middle column: 30 characters start at column 42 - 15 = 27,
    // and 31 do as well.
    display_.WriteAt(AtColumn(kRewritingFirstLineMiddle - Len(m[kRewritingMessage]) / 2, PopupTextRow(display_, 0)),
                     m[kRewritingMessage]);
    // The rewrite runs without waiting for events, so the box has to be sent to the screen first.
    display_.Flush();

    RewriteResult result;
    try {
      result = RewriteLog(path_, mode, trimIndex);
    } catch (const LogIoError&) {
      // The old log is in place; the notice is shown over the browser before it closes.
      display_.RestoreScreen(2);
      // file_ is empty here, so the browser cannot go on; Run shows the reason and closes.
      throw;
    }
    file_ = LogRecordFile::Open(path_);
    if (!file_) throw LogIoError("cannot open " + path_.filename().string());
    view_.count = file_->Count();
    view_.top = 0;
    // Loaded without asking Holds, since the cache may still have the old log's first records and
    // Draw would accept them. The highlight keeps its row until Draw clamps it.
    cache_.Load(*file_, view_.top);

    display_.RestoreScreen(2);
    std::vector<std::string> note;
    if (result.droppedTailBytes > 0) note.push_back(m[kBrokenTailMessage]);
    ShowSavedNotice(display_, note);
    ClosePopup();
    Draw();
  }

  void Loop() {
    InputEvent event;
    for (;;) {
      display_.WaitEvent(event, -1);
      if (event.type == InputEvent::Type::Key) {
        if (!Key(event.key)) return;
      } else if (event.type == InputEvent::Type::Mouse) {
        if (!Mouse(event.mouse)) return;
      }
      // Checked after events of other types too, so a shutdown that ends the wait closes the
      // browser.
      if (display_.ShutdownPending()) return;
    }
  }

  void Close() {
    file_.reset();
    LeaveLogScreen(display_);
  }

  Display& display_;
  std::filesystem::path path_;
  LogName name_;
  ScrollBar bar_;
  // Empty until Run has opened the log, while a rewrite replaces it and after Close.
  std::optional<LogRecordFile> file_;
  RecordCache cache_;
  BrowserView view_;
};

}  // namespace

std::string BrowserRecordNumbers(const std::string& label, int64_t first, int64_t last) {
  const std::string a = RightAligned(first, kNumberWidth);
  const std::string b = RightAligned(last, kNumberWidth);
  // Both numbers must fit for the label to stay: 978 and 1000 after "Record" give "Record  978 -
  // 1000".
  if (a.size() == kNumberWidth && b.size() == kNumberWidth) {
    std::string field = label.substr(0, kLabelWidth);
    field.resize(kLabelWidth, ' ');
    return field + a + " - " + b;
  }
  std::string numbers = std::to_string(first) + " - " + std::to_string(last);
  // Two numbers of eight digits just fit, 8 + 3 + 8 = 19. With nine digits the blanks round the
  // dash go, 9 + 1 + 9 = 19.
  if (numbers.size() > kNumbersWidth) numbers = std::to_string(first) + "-" + std::to_string(last);
  // Two numbers of ten digits make 21 characters, so the first loses its two leading digits and
  // the field keeps its width.
  if (numbers.size() > kNumbersWidth) numbers = numbers.substr(numbers.size() - kNumbersWidth);
  return std::string(kNumbersWidth - numbers.size(), ' ') + numbers;
}

void LogBrowser(Display& display, const std::filesystem::path& dir, LogName name) {
  Browser(display, dir, name).Run();
}

}  // namespace korval
