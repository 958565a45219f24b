/*
 * Stands between the dialogs and the platform's console, speaker and events. Drawing changes only
 * the cell buffer in screen_; Flush hands it to the console, and runs before each sleep in
 * WaitEvent and before each tone. Input passes through ReadEvent, which serves put-back events
 * first and lets the screen saver see the rest; WaitEvent adds timeouts, the tick service and
 * shutdown, and the question and wait methods build on it. Colours, window, cursor state and save
 * slots are shared, so the order of calls matters.
 */
#include "ui/display.h"

#include <algorithm>

#include "platform/ascii.h"
#include "ui/screen_saver.h"

namespace korval {

namespace {

constexpr int kDefaultLines = 25;
constexpr int kTallLines = 50;
// Slots count from 1, two to an element: element e has its text colour at 2e - 1 and its
// background at 2e.
constexpr int kColourSlotCount = 2 * kColourElementCount;

// Tones of the two shared sounds.
constexpr int kErrorToneHighHz = 1200, kErrorToneLowHz = 1000, kErrorToneMs = 150;
constexpr uint16_t kErrorWaitMs = 1500;
constexpr int kConfirmToneMs = 60, kConfirmPauseMs = 25;
constexpr std::array<int, 3> kConfirmTonesHz = {1000, 1100, 1200};

// A wait that serves the saver wakes up at least once per PC timer tick (18.2 per second).
constexpr int kTickServiceMs = 55;

// Box characters in the order top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
constexpr std::array<uint8_t, 6> kSingleFrameChars = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr std::array<uint8_t, 6> kDoubleFrameChars = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
constexpr uint8_t kShadowAttribute = 0x08;  // dark grey on black

// Colour slots of the elements the primitives select themselves.
constexpr int kInputTextSlot = 2 * kInput - 1, kInputBackSlot = 2 * kInput;


constexpr int kInputColumns = 79;

// Any setting other than 50 falls back to 25 lines, so 43 gives 25.
int LinesOf(const Settings& settings) {
  const int lines = settings.Lines();
  return lines == kTallLines ? kTallLines : kDefaultLines;
}

uint8_t KeyChar(const InputEvent& event) { return static_cast<uint8_t>(event.key & 0xFF); }

}  // namespace

Display::Display(Platform& platform, const Settings& settings, const ColourTable& colours,
                 const MessageTable& messages, const ProgramMode& mode)
    : platform_(platform),
      settings_(settings),
      colours_(colours),
      messages_(messages),
      mode_(mode),
      screen_(LinesOf(settings), true),
      slots_{CellBuffer(LinesOf(settings)), CellBuffer(LinesOf(settings)), CellBuffer(LinesOf(settings))} {
  LoadAnswerKeys();
}

void Display::LoadAnswerKeys() {
  // The letters are copied, so a change of the message table takes effect only after another call.
  // AskYesNo relies on this order: yes at 0 and 1, no at 2 and 3.
  answerKeys_ = {static_cast<uint8_t>(messages_.yesLetter), static_cast<uint8_t>(messages_.yesLower),
                 static_cast<uint8_t>(messages_.noLetter), static_cast<uint8_t>(messages_.noLower),
                 MessageTable::kCancelKey};
}

void Display::DetectVideoSegment() { screen_.SetMonochrome(!platform_.console.HasColours()); }

void Display::RememberCursorShape() {
  const CursorShape shape = screen_.CursorShapeNow();
  // A hidden shape is not remembered, otherwise ShowTextCursor would bring back an invisible
  // cursor.
  rememberedShape_ = shape == CursorShape::Hidden ? CursorShape::Normal : shape;
}

void Display::HideTextCursor() {
  if (!cursorVisible_) return;
  screen_.SetCursorShape(CursorShape::Hidden);
  cursorVisible_ = false;
}

void Display::ShowTextCursor() {
  if (cursorVisible_) return;
  screen_.SetCursorShape(rememberedShape_);
  cursorVisible_ = true;
}

// Like the BIOS shape call, these change the shape whatever the visible flag says.
void Display::SetBlockCursor() { screen_.SetCursorShape(CursorShape::Block); }
void Display::SetNormalCursor() { screen_.SetCursorShape(rememberedShape_); }

void Display::Tone(int frequencyHz, int durationMs) {
  // A shutdown does not wait behind a queue of alarms.
  if (ShutdownPending()) return;
  // Whatever the tone announces should already be on the screen.
  Flush();
  platform_.speaker.Tone(frequencyHz, durationMs);
}

void Display::ErrorSound() {
  // With sound off there is no wait either, so a caller that needs its notice to stay has to wait
  // for itself.
  if (!settings_.soundOn) return;
  Tone(kErrorToneHighHz, kErrorToneMs);
  Tone(kErrorToneLowHz, kErrorToneMs);
  WaitKeyOrTimeout(kErrorWaitMs);
}

void Display::ConfirmSound() {
  if (!settings_.soundOn) return;
  for (std::size_t i = 0; i < kConfirmTonesHz.size(); ++i) {
    // The pause stands only between tones: 3 * 60 + 2 * 25 = 230 ms in all.
    if (i > 0) platform_.speaker.Pause(kConfirmPauseMs);
    Tone(kConfirmTonesHz[i], kConfirmToneMs);
  }
}

void Display::UseElementColours(int textSlot, int backgroundSlot) {
  // A slot number out of range leaves the current colours as they were.
  if (textSlot < 1 || textSlot > kColourSlotCount || backgroundSlot < 1 || backgroundSlot > kColourSlotCount) return;
  UseColours(colours_.slot[static_cast<std::size_t>(textSlot)], colours_.slot[static_cast<std::size_t>(backgroundSlot)]);
}

void Display::UseColours(uint8_t text, uint8_t background) {
  currentText_ = text;
  currentBack_ = background;
  screen_.SetColours(text, background);
}

void Display::SaveScreen(int slot) {
  if (slot < 1 || slot > kSaveSlots) return;
  // Only slot 1 records the cursor. Another save to the same slot overwrites the first, so saves
  // to one slot cannot be nested.
  if (slot == 1) {
    savedCursorX_ = screen_.WhereX();
    savedCursorY_ = screen_.WhereY();
  }
  HideMousePointer();
  slots_[static_cast<std::size_t>(slot - 1)] = screen_.Cells();
  ShowMousePointer();
}

void Display::RestoreScreen(int slot) {
  if (slot < 1 || slot > kSaveSlots) return;
  HideMousePointer();
  // The slot keeps its copy, so one save can be restored more than once.
  screen_.Cells() = slots_[static_cast<std::size_t>(slot - 1)];
  ShowMousePointer();
  // Every slot returns the cursor to where the last save of slot 1 found it.
  screen_.GotoXY(savedCursorX_, savedCursorY_);
  // While connected, the cursor goes on from the saved position to the input line.
  if (Connected() && slot == 1) RestoreInputCursor();
}

bool Display::ScreenSaverActive() const { return saver_ != nullptr && saver_->Active(); }

void Display::EndScreenSaver() {
  if (saver_ != nullptr) saver_->End();
}

void Display::NoteActivity() {
  if (saver_ != nullptr) saver_->NoteActivity();
}

void Display::NoteMouseActivity(const MouseEvent& mouse) {
  // Releases count neither as activity nor as a reason to end the saver.
  if (mouse.kind != kMousePress && mouse.kind != kMouseMove) return;
  if (ScreenSaverActive()) {
    EndScreenSaver();
    ShowMousePointer();
  } else {
    NoteActivity();
  }
}

bool Display::ReadEvent(InputEvent& event) {
  // Put-back events have already passed the filters below and are not filtered again.
  if (!unread_.empty()) {
    event = unread_.front();
    unread_.pop_front();
    return true;
  }
  // This never sleeps: it returns false once the console has nothing left. Events that are neither
  // key nor mouse are dropped.
  while (platform_.console.PollEvent(event)) {
    if (event.type == InputEvent::Type::Key) {
      NoteActivity();
      if (ScreenSaverActive()) {
        // The key that wakes the saver only puts the screen back.
        HideMousePointer();
        EndScreenSaver();
        ShowMousePointer();
        continue;
      }
      return true;
    }
    if (event.type == InputEvent::Type::Mouse) {
      if (!MouseEnabled()) continue;
      NoteMouseActivity(event.mouse);
      // A move without a button only wakes the saver: nothing on the screen answers it.
      if (event.mouse.kind == kMouseMove && event.mouse.button == 0) continue;
      return true;
    }
  }
  return false;
}

int Display::ServeScreenSaver() {
  // -1 tells WaitEvent that no saver limits its sleep.
  if (saver_ == nullptr) return -1;
  saver_->ServeTicks();
  return saver_->MsUntilDue();
}

// Returns false only when the timeout has run out; a negative timeout waits without limit. Events
// are read before the time is checked, so a timeout of 0 still delivers one that is already there.
bool Display::WaitEvent(InputEvent& event, int timeoutMs) {
  Clock& clock = platform_.clock;
  const uint64_t start = clock.MonotonicMs();
  for (;;) {
    ServeTickService();
    const int saverDueMs = ServeScreenSaver();
    if (ReadEvent(event)) return true;
    if (ShutdownPending()) {
      // SIGTERM or a closed terminal: every open dialog is cancelled as by Esc, so the main loop
      // gets back and shuts down in order instead of waiting for keys that never come.
      event = InputEvent{InputEvent::Type::Key, kKeyEsc, {}};
      return true;
    }
    int waitMs = -1;
    if (timeoutMs >= 0) {
      // Measured from the start of the call, so the short sleeps for ticks and saver do not
      // lengthen the wait.
      const uint64_t elapsed = clock.MonotonicMs() - start;
      if (elapsed >= static_cast<uint64_t>(timeoutMs)) return false;
      waitMs = timeoutMs - static_cast<int>(elapsed);
    }
    // The shortest limit wins: with 500 ms left, a tick service and a saver due in 20 ms, the
    // sleep is first cut to 55 and then to 20.
    if (tickService_) waitMs = waitMs < 0 ? kTickServiceMs : std::min(waitMs, kTickServiceMs);
    if (saverDueMs >= 0) waitMs = waitMs < 0 ? saverDueMs : std::min(waitMs, saverDueMs);
    Flush();
    platform_.events.WaitForActivity(waitMs);
    lastWaitMs_ = clock.MonotonicMs();
  }
}

bool Display::EventWaiting() {
  // Looking ahead really reads the event and puts it back, so it can also wake the saver and drop
  // events that ReadEvent filters out.
  InputEvent event;
  if (!ReadEvent(event)) return false;
  UnreadEvent(event);
  return true;
}

void Display::WaitKeyOrTimeout(uint16_t milliseconds) {
  InputEvent event;
  // Keys typed before the notice appeared are thrown away, otherwise they would end it at once.
  while (ReadEvent(event)) {
  }
  Clock& clock = platform_.clock;
  const uint64_t start = clock.MonotonicMs();
  for (;;) {
    const uint64_t elapsed = clock.MonotonicMs() - start;
    if (elapsed >= milliseconds) break;
    // Mouse events do not end the wait. After one at 400 of 1500 ms, the next turn waits the
    // remaining 1100.
    if (!WaitEvent(event, milliseconds - static_cast<int>(elapsed))) break;
    if (event.type == InputEvent::Type::Key) break;
  }
  // The key that ended the wait is consumed with any others behind it.
  while (ReadEvent(event)) {
  }
}

InputEvent Display::WaitKeyOrClick() {
  InputEvent event;
  for (;;) {
    WaitEvent(event, -1);
    if (event.type == InputEvent::Type::Key) break;
    // Only a press counts, so the release of an earlier click does not close the window.
    if (event.type == InputEvent::Type::Mouse && event.mouse.kind == kMousePress) break;
  }
  lastEvent_ = event;
  return event;
}

// A key must match one of an answer's two letters, and a press must hit exactly an answer's cell.
// The right button cancels anywhere; other input is ignored and the wait goes on.
int Display::AskQuestion(const std::array<QuestionAnswer, 2>& answers, int cancelResult) {
  InputEvent event;
  for (;;) {
    WaitEvent(event, -1);
    lastEvent_ = event;
    if (event.type == InputEvent::Type::Key) {
      const uint8_t c = KeyChar(event);
      if (c == MessageTable::kCancelKey) return cancelResult;
      for (const QuestionAnswer& answer : answers) {
        if (c == answer.upper || c == answer.lower) return answer.result;
      }
      continue;
    }
    const MouseEvent& mouse = event.mouse;
    if (event.type != InputEvent::Type::Mouse || mouse.kind != kMousePress) continue;
    if (mouse.button == kMouseRight) return cancelResult;
    for (const QuestionAnswer& answer : answers) {
      if (CellPos{mouse.column, mouse.row} == answer.cell) return answer.result;
    }
  }
}

bool Display::AskYesNo(CellPos yes, CellPos no) {
  const std::array<QuestionAnswer, 2> answers = {QuestionAnswer{answerKeys_[0], answerKeys_[1], yes, 1},
                                                 QuestionAnswer{answerKeys_[2], answerKeys_[3], no, 0}};
  // Cancelling gives 0, the same as no.
  return AskQuestion(answers, 0) == 1;
}

int Display::AskChoice(uint8_t letterA, uint8_t letterB, CellPos a, CellPos b) {
  // Raising to capitals first makes the byte 32 higher the small letter: 'a' becomes 65, and 65 +
  // 32 is 97.
  letterA = AsciiUpper(letterA);
  letterB = AsciiUpper(letterB);
  // Each letter counts also as the byte 32 higher.
  const std::array<QuestionAnswer, 2> answers = {
      QuestionAnswer{letterA, static_cast<uint8_t>(letterA + 32), a, 1},
      QuestionAnswer{letterB, static_cast<uint8_t>(letterB + 32), b, 2}};
  return AskQuestion(answers, 0);
}

// Leaves the text cursor and mouse pointer hidden and the box's colours current, so callers write
// with WriteAt straight away and show the pointer again themselves.
void Display::DrawBox(CellBox box, int style, int shadow, uint8_t text, uint8_t background) {
  HideTextCursor();
  HideMousePointer();
  const int left = box.topLeft.column, top = box.topLeft.row;
  const int right = box.bottomRight.column, bottom = box.bottomRight.row;
  if (shadow == kShadow && !screen_.Monochrome()) {
    // The shadow changes attributes only, so the text under it stays readable. A box over columns
    // 10 to 20 and rows 5 to 8 shades columns 12 to 22 of row 9 and columns 21 and 22 of rows 6 to
    // 8.
    for (int c = left + 2; c <= right + 2; ++c) screen_.PutAttr(bottom + 1, c, kShadowAttribute);
    for (int r = top + 1; r <= bottom; ++r) {
      screen_.PutAttr(r, right + 1, kShadowAttribute);
      screen_.PutAttr(r, right + 2, kShadowAttribute);
    }
  }
  const uint8_t attr = static_cast<uint8_t>(text + 16 * background);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) screen_.PutCell(r, c, 0, attr);
  }
  // Any style other than kDoubleFrame gets the single frame.
  const auto& frame = style == kDoubleFrame ? kDoubleFrameChars : kSingleFrameChars;
  screen_.PutChar(top, left, frame[0]);
  screen_.PutChar(top, right, frame[1]);
  screen_.PutChar(bottom, left, frame[2]);
  screen_.PutChar(bottom, right, frame[3]);
  for (int c = left + 1; c <= right - 1; ++c) {
    screen_.PutChar(top, c, frame[4]);
    screen_.PutChar(bottom, c, frame[4]);
  }
  for (int r = top + 1; r <= bottom - 1; ++r) {
    screen_.PutChar(r, left, frame[5]);
    screen_.PutChar(r, right, frame[5]);
  }
  UseColours(text, background);
  if (MainScreenConnected()) {
    screen_.SetWindow(1, 2, kInputColumns, MainBottom());
  }
}

void Display::SelectMainWindow() {
  // Without the main screen's connection the window reaches one row further down.
  screen_.SetWindow(1, 2, kInputColumns, MainScreenConnected() ? MainBottom() : MainBottom() + 1);
}

// A window of one line, the last but one on the screen, so row 1 is its only row.
void Display::SelectInputWindow() { screen_.SetWindow(1, Lines() - 1, kInputColumns, Lines() - 1); }

void Display::RestoreInputCursor() {
  SelectInputWindow();
  UseElementColours(kInputTextSlot, kInputBackSlot);
  // The column is relative to the scrolled text: cursor index 85 with offset 10 gives column 75.
  if (inputLine_.offset < inputLine_.cursorIndex) screen_.GotoXY(inputLine_.cursorIndex - inputLine_.offset, 1);
  if (inputLine_.insertMode) {
    SetBlockCursor();
  } else {
    ShowTextCursor();
  }
}

void Display::WriteAt(CellPos at, std::string_view text) {
  // The colours are those of the last UseColours or DrawBox call.
  screen_.PutText(at.row, at.column, text, screen_.Attribute());
}

void Display::SetStatusTime(const LocalDateTime& now) {
  status_.hour = TwoDigits(now.hour);
  status_.minute = TwoDigits(now.minute);
  status_.day = TwoDigits(now.day);
  status_.month = TwoDigits(now.month);
}

bool Display::SetStatusMarks(bool logNotWritten, bool linkDown, bool bytesLost) {
  // The result tells the caller whether any mark changed, so an unchanged status need not be drawn
  // again.
  if (logNotWritten == status_.logNotWritten && linkDown == status_.linkDown && bytesLost == status_.bytesLost) {
    return false;
  }
  status_.logNotWritten = logNotWritten;
  status_.linkDown = linkDown;
  status_.bytesLost = bytesLost;
  return true;
}

bool Display::SetStatusRig(bool answering, std::string frequency) {
  // rigSet makes the first call report a change even when its values equal the initial ones.
  if (status_.rigSet && answering == status_.rigAnswering && frequency == status_.rigFrequency) return false;
  status_.rigSet = true;
  status_.rigAnswering = answering;
  status_.rigFrequency = std::move(frequency);
  return true;
}

void Display::Flush() {
  // The whole buffer and the cursor go out together, so the console gets both from the same
  // moment.
  platform_.console.Present(screen_.Cells().Cells(), screen_.Rows(), screen_.Cursor());
  lastPresentMs_ = platform_.clock.MonotonicMs();
}

}  // namespace korval
