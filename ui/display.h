#pragma once
// The program-wide state of the screen primitives: the screen, the current colours, the text cursor
// and mouse pointer flags, the three save slots, the answer keys of the question loops, the pop-up
// placement, the status line's values, and the small waits and dialogs every screen shares. It reads
// the program mode and serves the screen saver it is given. Places on the screen are cells counted
// from 0 (cell_position.h). One instance, created by the composition root and passed by reference.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "config/message_table.h"
#include "config/settings.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "ui/cell_position.h"
#include "ui/popup_placement.h"
#include "ui/program_mode.h"
#include "ui/screen.h"

namespace korval {

class ScreenSaver;

// The input line as the cursor placement sees it; the line editor owns the rules that change it.
struct InputLineState {
  std::string text;
  int cursorIndex = 1;  // 1 ... length + 1
  int offset = 0;       // characters scrolled off to the left
  bool insertMode = false;
};

// Values the status line shows that other parts of the program keep up to date.
struct StatusValues {
  static constexpr uint8_t kPrintingOff = 0x17;
  static constexpr std::size_t kCaptureNameWidth = 12;
  uint8_t printerIndicator = kPrintingOff;  // 'P' while spot printing is on
  std::string captureName = std::string(kCaptureNameWidth, ' ');
  // Two-digit texts, refreshed once a minute by the main loop.
  std::string day = "01", month = "01", hour = "00", minute = "00";
  // Shown in cells the layout leaves free, so that no other zone moves.
  bool logNotWritten = false;  // a spot log could not be opened for its last record
  bool linkDown = false;       // the TNC's device or node is not reachable
  bool bytesLost = false;      // received bytes were dropped within the last minute
  bool nodeText = false;       // receive mode: the node's own text waits in the monitor buffer
  bool filterActive = false;   // a filter of the filter box hides spots the file would show
  // The radio, when a rig is set: its frequency as kHz text (empty until it first answered) and
  // whether it answers now.
  bool rigSet = false;
  bool rigAnswering = false;
  std::string rigFrequency;
};

// Frame styles of DrawBox.
constexpr int kSingleFrame = 1;
constexpr int kDoubleFrame = 2;
constexpr int kNoShadow = 0;
constexpr int kShadow = 1;

constexpr int kSaveSlots = 3;

class Display {
 public:
  // Built once the configuration is read: the screen has LINES rows from then on.
  Display(Platform& platform, const Settings& settings, const ColourTable& colours,
          const MessageTable& messages, const ProgramMode& mode);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Platform& platform() { return platform_; }
  const Settings& settings() const { return settings_; }
  const ColourTable& colours() const { return colours_; }
  const MessageTable& messages() const { return messages_; }

  // Geometry derived from LINES.
  int Lines() const { return screen_.Rows(); }
  int MainBottom() const { return Lines() - 2; }
  int CentreRow() const { return (Lines() - 1) / 2; }

  // Start-up: monochrome when the terminal has no colours; the cursor shape to come back to.
  void DetectVideoSegment();
  void RememberCursorShape();

  void HideTextCursor();
  void ShowTextCursor();
  void SetBlockCursor();
  void SetNormalCursor();
  bool TextCursorVisible() const { return cursorVisible_; }

  // The pointer is the terminal's own, which shows and moves it itself: the screens still say
  // where a PC would hide, show and place it, and these calls do nothing.
  void HideMousePointer() {}
  void ShowMousePointer() {}
  void MoveMousePointer(int /*x*/, int /*y*/) {}  // virtual pixels, 8 per cell
  bool MouseEnabled() const { return settings_.mouseOn; }
  // Moves without a button are reported while the saver runs (a move ends it), and only then.
  void ReportBareMouseMoves(bool on) { platform_.console.SetMouseMotionReports(on); }

  void Tone(int frequencyHz, int durationMs);
  void ErrorSound();
  void ConfirmSound();

  // Colours by ColourTable slot (1..34), or directly; both become the current colours.
  void UseElementColours(int textSlot, int backgroundSlot);
  void UseColours(uint8_t text, uint8_t background);
  uint8_t CurrentText() const { return currentText_; }
  uint8_t CurrentBackground() const { return currentBack_; }
  uint8_t ElementAttribute(ColourElement element) const { return colours_.Attribute(element); }

  void SaveScreen(int slot);
  void RestoreScreen(int slot);
  const CellBuffer& Slot(int slot) const { return slots_[static_cast<std::size_t>(slot - 1)]; }

  // The installed screen saver, served by every wait; none while null.
  void AttachScreenSaver(ScreenSaver* saver) { saver_ = saver; }
  bool ScreenSaverAttached() const { return saver_ != nullptr; }
  bool ScreenSaverActive() const;
  // Puts the screen back if the saver runs.
  void EndScreenSaver();
  // Activity the saver's idle count starts again from.
  void NoteActivity();
  void NoteMouseActivity(const MouseEvent& mouse);

  // Takes the next key or mouse event without waiting. Mouse events are dropped while the mouse is
  // off and otherwise pass NoteMouseActivity; a key that wakes the screen saver is swallowed.
  bool ReadEvent(InputEvent& event);
  // SIGTERM or SIGHUP arrived: the orderly shutdown is due.
  bool ShutdownPending() { return platform_.signals.ShutdownRequested(); }
  // Presents the screen and waits for the next event; false when timeoutMs (-1: none) ran out.
  // Once a shutdown is pending it returns Esc instead of waiting.
  bool WaitEvent(InputEvent& event, int timeoutMs);
  // Puts back an event read too early (a key typed during a drag); ReadEvent returns it next.
  void UnreadEvent(const InputEvent& event) { unread_.push_back(event); }
  // A key or mouse event waits for ReadEvent (which still returns it).
  bool EventWaiting();

  void WaitKeyOrTimeout(uint16_t milliseconds);
  // Returns (and keeps in LastEvent) the key-down or button-down event that ended the wait.
  InputEvent WaitKeyOrClick();
  const InputEvent& LastEvent() const { return lastEvent_; }
  // One answer of a question: its two keys and the cell that a click answers with.
  struct QuestionAnswer {
    uint8_t upper, lower;
    CellPos cell;
    int result;
  };
  // The one question loop: waits until a key or a click gives one of the answers; Esc and the
  // right button give cancelResult. Any other key or click is ignored; there is no time-out.
  int AskQuestion(const std::array<QuestionAnswer, 2>& answers, int cancelResult);
  // True for the yes answer; a click answers on the cell of the answer's letter.
  bool AskYesNo(CellPos yes, CellPos no);
  // 0 cancel, 1 letter A, 2 letter B.
  int AskChoice(uint8_t letterA, uint8_t letterB, CellPos a, CellPos b);

  // A framed box filled with blanks in the given colours, which become the current colours.
  void DrawBox(CellBox box, int style, int shadow, uint8_t text, uint8_t background);

  void RestoreInputCursor();

  // Text straight into the cells in the current colours, from `at` on.
  void WriteAt(CellPos at, std::string_view text);

  // Selects the main area as the text window: rows 2..MainBottom in connected states, else to
  // MainBottom + 1.
  void SelectMainWindow();
  void SelectInputWindow();

  // Presents the screen and the cursor to the console.
  void Flush();
  // Time since the last Flush, on the monotonic clock.
  uint64_t MsSincePresent() const { return platform_.clock.MonotonicMs() - lastPresentMs_; }
  // Time since a modal screen last waited for the user (a notice, a question).
  uint64_t MsSinceWait() const { return platform_.clock.MonotonicMs() - lastWaitMs_; }
  uint64_t LastWaitMs() const { return lastWaitMs_; }  // monotonic ms at the end of the last wait

  // Rebuilds the answer keys from the yes and no letters (the constructor does it once).
  void LoadAnswerKeys();

  // The placement of the list screens' pop-up boxes (see popup_text.h).
  PopupPlacement& popup() { return popup_; }
  const PopupPlacement& popup() const { return popup_; }

  // The program's mode, as the primitives and the status line need it.
  bool Connected() const { return mode_.Connected(); }
  const ProgramMode& Mode() const { return mode_; }
  // The screen the status line describes: the mode's main screen, or the log browser, the show
  // list or the DXCC screens while one of them is open over it.
  ScreenState StatusScreen() const { return openScreen_ == ScreenState::Receive ? mode_.MainScreen() : openScreen_; }
  void OpenScreen(ScreenState screen) { openScreen_ = screen; }
  void CloseScreen() { openScreen_ = ScreenState::Receive; }

  // What the status line shows beside the mode: the parts of the program that keep a value up
  // to date set it here, the status line reads it.
  const StatusValues& Status() const { return status_; }
  // The date and time of a clock tick, as two-digit texts.
  void SetStatusTime(const LocalDateTime& now);
  void SetPrinterIndicator(uint8_t indicator) { status_.printerIndicator = indicator; }
  void SetCaptureName(std::string field) { status_.captureName = std::move(field); }
  // The log, link and bytes-lost marks; true when one of them changed.
  bool SetStatusMarks(bool logNotWritten, bool linkDown, bool bytesLost);
  // True when the node-text mark changed.
  bool SetNodeTextMark(bool waiting) {
    if (waiting == status_.nodeText) return false;
    status_.nodeText = waiting;
    return true;
  }
  // The filter box's mark; true when it changed.
  bool SetFilterMark(bool active) {
    if (active == status_.filterActive) return false;
    status_.filterActive = active;
    return true;
  }
  // The radio's cells; true when they changed.
  bool SetStatusRig(bool answering, std::string frequency);

  // The input line of connected mode: the line editor changes it by its rules, the cursor
  // placement and the status line read it.
  InputLineState& EditedInputLine() { return inputLine_; }
  const InputLineState& InputLineShown() const { return inputLine_; }
  // Called on every turn of a wait (tests look at the screen of a dialog through it); an
  // empty function removes it.
  void SetTickService(std::function<void()> service) { tickService_ = std::move(service); }
  void ServeTickService() {
    if (tickService_) tickService_();
  }
  // Serves the saver's due ticks; returns how long a wait may sleep before the next one matters
  // (-1: as long as it likes).
  int ServeScreenSaver();

 private:
  Platform& platform_;
  const Settings& settings_;
  const ColourTable& colours_;
  const MessageTable& messages_;
  const ProgramMode& mode_;
  ScreenState openScreen_ = ScreenState::Receive;  // Receive: none open over the main screen
  bool MainScreenConnected() const {
    const ScreenState state = StatusScreen();
    return state == ScreenState::Connected || state == ScreenState::ConnectedCapture;
  }
  Screen screen_;
  uint8_t currentText_ = 7, currentBack_ = 0;
  bool cursorVisible_ = true;
  CursorShape rememberedShape_ = CursorShape::Normal;
  std::array<CellBuffer, kSaveSlots> slots_;
  int savedCursorX_ = 1, savedCursorY_ = 1;
  std::array<uint8_t, 5> answerKeys_{};
  InputEvent lastEvent_;
  std::deque<InputEvent> unread_;
  uint64_t lastPresentMs_ = 0;
  uint64_t lastWaitMs_ = 0;
  ScreenSaver* saver_ = nullptr;
  PopupPlacement popup_;
  std::function<void()> tickService_;
  StatusValues status_;
  InputLineState inputLine_;
};

}  // namespace korval
