#include "ui/input/input_line.h"

#include <algorithm>

#include "config/settings.h"
#include "platform/ascii.h"
#include "ui/input/password_challenge.h"
#include "ui/notice_box.h"

namespace korval {

namespace {

constexpr int kVisibleColumns = 79;        // input-line columns
constexpr int kFullViewLength = 78;        // longer texts scroll so the cursor stays visible
constexpr std::size_t kTabWidth = 8;
constexpr std::size_t kTabTextLimit = kInputTextMax - kTabWidth + 1;  // 248: no room for a TAB
constexpr int kBackspaceScrollColumns = 3;  // a BS this close to the left edge scrolls one more

constexpr int kBeepHz = 1000;
constexpr int kBeepMs = 100;

constexpr uint8_t kBackspaceChar = 8;
constexpr uint8_t kTabChar = 9;

// Colour slots (text, background) of the elements used here.
constexpr int kInputTextSlot = 2 * kInput - 1, kInputBackSlot = 2 * kInput;
constexpr int kMonWinTextSlot = 2 * kMonWin - 1, kMonWinBackSlot = 2 * kMonWin;
constexpr int kFileTextSlot = 2 * kFile - 1, kFileBackSlot = 2 * kFile;

// A macro shorter than this is empty or a CR alone: nothing worth sending.
constexpr std::size_t kMacroMinLength = 2;

// The Alt-F10 list box.
constexpr std::size_t kMacroListText = 40;
constexpr int kMacroListExtra = 11;
constexpr int kScreenMiddle = 40;
constexpr int kMacroBoxHalfHeight = 5;
constexpr int kMacroLabelColumn = 2;

// The notice box of the password answer.
constexpr int kMessageTooFewNumbers = 110;
constexpr int kMessagePositionTooHigh = 111;  // also: no password set

int Length(const std::string& text) { return static_cast<int>(text.size()); }

int ViewOffsetFor(int length) { return length > kFullViewLength ? length - kFullViewLength : 0; }

}  // namespace

InputLine::InputLine(Display& display, TncLink& link, MonitorEcho& monitor, CaptureHook& capture)
    : display_(display), link_(link), monitor_(monitor), capture_(capture) {}

// ---- editing ----

bool InputLine::EditInputLine(KeyCode key) {
  InputLineState& s = State();
  switch (key) {
    case kKeyLeft:
      CursorLeft();
      return true;
    case kKeyRight:
      CursorRight();
      return true;
    case kKeyCtrlLeft:
      s.offset = 0;
      s.cursorIndex = 1;
      DrawInputLine();
      return true;
    case kKeyCtrlRight:
      if (!s.text.empty()) {
        s.cursorIndex = Length(s.text) + 1;
        s.offset = ViewOffsetFor(Length(s.text));
      }
      DrawInputLine();
      return true;
    case kKeyIns:
      s.insertMode = !s.insertMode;
      if (s.insertMode) {
        display_.SetBlockCursor();
      } else {
        display_.SetNormalCursor();
      }
      return true;
    case kKeyDel:
      if (s.cursorIndex <= Length(s.text)) s.text.erase(static_cast<std::size_t>(s.cursorIndex - 1), 1);
      DrawInputLine();
      return true;
    default:
      break;
  }
  const uint8_t c = KeyCharacter(key);
  switch (c) {
    case 0:
      return false;
    case kBackspaceChar:
      Backspace();
      break;
    case kTabChar:
      Tab();
      break;
    case kCr:
      Enter();
      break;
    default:
      TypeCharacter(c);
      break;
  }
  return true;
}

void InputLine::PlaceCursor() {
  display_.SelectInputWindow();
  const InputLineState& s = display_.InputLineShown();
  display_.screen().GotoXY(s.cursorIndex - s.offset, 1);
}

// The beep of a full line sounds whatever the sound setting says.
void InputLine::Beep() { display_.Tone(kBeepHz, kBeepMs); }

void InputLine::CursorLeft() {
  InputLineState& s = State();
  if (s.cursorIndex > 1) {
    --s.cursorIndex;
    if (s.offset >= s.cursorIndex) {
      --s.offset;
      DrawInputLine();
    }
  }
  PlaceCursor();
}

void InputLine::CursorRight() {
  InputLineState& s = State();
  if (s.cursorIndex <= Length(s.text)) {
    ++s.cursorIndex;
    if (s.cursorIndex > s.offset + kVisibleColumns) {
      ++s.offset;
      DrawInputLine();
    }
  }
  PlaceCursor();
}

void InputLine::Backspace() {
  InputLineState& s = State();
  if (s.text.empty() || s.cursorIndex <= 1) {
    Beep();
    return;
  }
  const int column = s.cursorIndex - s.offset;
  s.text.erase(static_cast<std::size_t>(s.cursorIndex - 2), 1);
  --s.cursorIndex;
  if (s.offset > 0) --s.offset;
  if (column <= kBackspaceScrollColumns && s.offset > 0) --s.offset;
  DrawInputLine();
}

void InputLine::Tab() {
  InputLineState& s = State();
  if (s.text.size() >= kTabTextLimit) {
    Beep();
    return;
  }
  // The blanks go to the end of the text; the view follows the cursor as it moves eight places.
  int column = s.cursorIndex - s.offset;
  for (std::size_t i = 0; i < kTabWidth; ++i) {
    if (column < kVisibleColumns) {
      ++column;
    } else {
      ++s.offset;
    }
  }
  s.text.append(kTabWidth, ' ');
  s.cursorIndex += static_cast<int>(kTabWidth);
  DrawInputLine();
}

void InputLine::Enter() {
  InputLineState& s = State();
  PlaceCursor();
  display_.screen().Write("\r\n");
  if (s.insertMode) {
    s.insertMode = false;
    display_.SetNormalCursor();
  }
  SendInputLine();
  display_.RestoreInputCursor();
  display_.screen().ClearWindow();
}

void InputLine::TypeCharacter(uint8_t c) {
  InputLineState& s = State();
  const int column = s.cursorIndex - s.offset;
  if (s.cursorIndex <= Length(s.text)) {
    const auto at = static_cast<std::size_t>(s.cursorIndex - 1);
    if (!s.insertMode) {
      s.text[at] = static_cast<char>(c);
      ++s.cursorIndex;
      // Overwriting in the last column scrolls like inserting there, so the cursor stays in view.
      if (column >= kVisibleColumns) ++s.offset;
    } else if (s.text.size() < kInputTextMax) {
      s.text.insert(at, 1, static_cast<char>(c));
      ++s.cursorIndex;
      if (column >= kVisibleColumns) ++s.offset;
    } else {
      Beep();
    }
  } else if (s.text.size() < kInputTextMax) {
    s.text.push_back(static_cast<char>(c));
    ++s.cursorIndex;
    if (Length(s.text) > kFullViewLength) ++s.offset;
  } else {
    Beep();
  }
  DrawInputLine();
}

void InputLine::DrawInputLine() {
  const InputLineState& s = display_.InputLineShown();
  Screen& screen = display_.screen();
  display_.SelectInputWindow();
  display_.UseElementColours(kInputTextSlot, kInputBackSlot);
  screen.ClearWindow();
  // Only the character bytes: the cells keep the attribute of the clearing.
  const int row = display_.Lines() - 2;
  const int last = std::min(Length(s.text), s.offset + kVisibleColumns);
  for (int i = s.offset; i < last; ++i) {
    screen.PutChar(row, i - s.offset, static_cast<uint8_t>(s.text[static_cast<std::size_t>(i)]));
  }
  screen.GotoXY(s.cursorIndex - s.offset, 1);
}

// ---- history ----

void InputLine::RecallHistory(HistoryRecall kind) {
  switch (kind) {
    case HistoryRecall::Previous:
      if (historyIndex_ < historyCount_) {
        ++historyIndex_;
        State().text = HistoryEntry(historyIndex_);
      }
      break;
    case HistoryRecall::Next:
      if (historyIndex_ == 0) break;  // the user's own line has nothing newer
      --historyIndex_;
      State().text = historyIndex_ == 0 ? std::string() : HistoryEntry(historyIndex_);
      break;
    case HistoryRecall::Oldest:
      if (historyCount_ == 0) break;
      historyIndex_ = historyCount_;
      State().text = HistoryEntry(historyIndex_);
      break;
    case HistoryRecall::None:
      historyIndex_ = 0;
      State().text.clear();
      break;
  }
  ShowRecalled(State().text);
}

void InputLine::ShowRecalled(const std::string& text) {
  InputLineState& s = State();
  s.cursorIndex = Length(text) + 1;
  s.offset = ViewOffsetFor(Length(text));
  DrawInputLine();
}

// ---- sending ----

void InputLine::Pause() {
  const uint8_t delay = display_.settings().charDelay;
  if (delay > 0) display_.platform().clock.SleepMs(delay);
}

// Each byte is offered once: one the TNC refuses is lost and the text goes on.
void InputLine::SendPaced(std::string_view text) {
  for (char c : text) {
    link_.SendByte(static_cast<uint8_t>(c));
    Pause();
  }
}

void InputLine::CaptureLine(std::string_view text) {
  // The file breaks the line where the monitor window breaks it, after every 79 characters.
  for (std::size_t at = 0; at < text.size() && capture_.CaptureRunning(); at += kVisibleColumns) {
    const std::string_view piece = text.substr(at, kVisibleColumns);
    capture_.CaptureText(piece);
    if (piece.size() == static_cast<std::size_t>(kVisibleColumns) && capture_.CaptureRunning()) {
      capture_.CaptureLineEnd();
    }
  }
  if (capture_.CaptureRunning()) capture_.CaptureLineEnd();
}

void InputLine::SendInputLine() {
  const std::string text = State().text;
  SendPaced(text);
  link_.SendByte(kCr);
  if (display_.settings().echoOn) monitor_.TransmitEcho(text);
  if (capture_.CaptureRunning()) CaptureLine(text);
  if (!text.empty()) {
    std::move_backward(history_.begin(), history_.end() - 1, history_.end());
    history_.front() = text;
    historyCount_ = std::min(historyCount_ + 1, kHistorySize);
  }
  historyIndex_ = 0;
  InputLineState& s = State();
  s.text.clear();
  s.cursorIndex = 1;
  s.offset = 0;
}

void InputLine::SendMacro(int number) {
  if (number < 1 || number > kMacroCount) return;
  const std::string& text = display_.settings().macro[static_cast<std::size_t>(number)];
  if (text.size() < kMacroMinLength) return;
  SendPaced(text);
  if (display_.settings().echoOn) {
    monitor_.EchoMacro(text);
    display_.SelectInputWindow();
    display_.UseElementColours(kInputTextSlot, kInputBackSlot);
    display_.ShowTextCursor();
  }
  if (capture_.CaptureRunning()) {
    // The file gets its own line end; the macro's CR would only leave a stray byte before it.
    std::string_view line = text;
    if (!line.empty() && static_cast<uint8_t>(line.back()) == kCr) line.remove_suffix(1);
    capture_.CaptureText(line);
    if (capture_.CaptureRunning()) capture_.CaptureLineEnd();
  }
}

// The answer goes to the TNC only: no echo, no capture, no history, and it does not outlive the send.
void InputLine::SendPasswordAnswer(std::string answer) {
  answer.push_back(static_cast<char>(kCr));
  if (answer.size() >= kMacroMinLength) SendPaced(answer);
  std::fill(answer.begin(), answer.end(), '\0');
}

// ---- the macro list ----

void InputLine::DrawMacroEntry(int number, bool selected) {
  Screen& screen = display_.screen();
  const std::string& macro = display_.settings().macro[static_cast<std::size_t>(number)];
  std::string shown = macro.substr(0, kMacroListText);
  shown = shown.substr(0, shown.find(static_cast<char>(kCr)));  // the CR that ends it is no glyph
  const std::string label = "Alt-F" + std::to_string(number) + ": ";
  // Straight into the cells of the list's window row: a text reaching the window's last column
  // must not wrap, nor scroll the list on its last row.
  const int row = screen.WindowTop() - 1 + number - 1;
  const int column = screen.WindowLeft() - 1 + kMacroLabelColumn - 1;
  const int room = screen.WindowRight() - column;
  display_.UseElementColours(kMonWinTextSlot, kMonWinBackSlot);
  screen.PutText(row, column, std::string_view(label).substr(0, static_cast<std::size_t>(std::max(0, room))),
                 screen.Attribute());
  const int textColumn = column + Length(label);
  const int textRoom = std::max(0, screen.WindowRight() - textColumn);
  if (Length(shown) > textRoom) shown.resize(static_cast<std::size_t>(textRoom));
  if (selected) display_.UseElementColours(kMonWinBackSlot, kMonWinTextSlot);
  screen.PutText(row, textColumn, shown, screen.Attribute());
  display_.UseElementColours(kMonWinTextSlot, kMonWinBackSlot);
}

void InputLine::ChooseMacro() {
  const Settings& settings = display_.settings();
  const ColourTable& colours = display_.colours();
  display_.SaveScreen(1);
  std::size_t longest = 0;
  for (int n = 1; n <= kMacroCount; ++n) longest = std::max(longest, settings.macro[static_cast<std::size_t>(n)].size());
  const int m = static_cast<int>(std::min(longest, kMacroListText));
  const int half = (m + kMacroListExtra) / 2;
  const int left = kScreenMiddle - half;
  const int right = kScreenMiddle + half;
  const int centre = display_.CentreRow();
  display_.DrawBox(BoxColumns(left, centre - kMacroBoxHalfHeight, right, centre + kMacroBoxHalfHeight), kSingleFrame, kShadow,
                   colours.Text(kMonWin), colours.Back(kMonWin));
  // The list's window: the nine rows inside the frame (screen rows counted from 1).
  display_.screen().SetWindow(left + 1, centre - kMacroBoxHalfHeight + 2, right - 1, centre + kMacroBoxHalfHeight);
  int selection = 1;
  for (int n = 1; n <= kMacroCount; ++n) DrawMacroEntry(n, n == selection);

  const auto worthSending = [&settings](int n) {
    return settings.macro[static_cast<std::size_t>(n)].size() >= kMacroMinLength;
  };
  const auto move = [&](int step) {
    int next = selection;
    for (int tries = 0; tries < kMacroCount; ++tries) {
      next = (next - 1 + step + kMacroCount) % kMacroCount + 1;
      if (worthSending(next)) break;
    }
    if (next == selection) return;
    DrawMacroEntry(selection, false);
    selection = next;
    DrawMacroEntry(selection, true);
  };
  const auto finish = [&](int macro) {
    display_.RestoreScreen(1);
    if (macro > 0) SendMacro(macro);
    display_.RestoreInputCursor();
  };

  const int firstRow = centre - kMacroBoxHalfHeight + 1;  // cell rows counted from 0
  const int lastRow = centre + kMacroBoxHalfHeight - 1;
  for (;;) {
    InputEvent event;
    display_.WaitEvent(event, -1);
    if (event.type == InputEvent::Type::Key) {
      if (event.key == kKeyUp) {
        move(-1);
      } else if (event.key == kKeyDown) {
        move(+1);
      } else if (KeyCharacter(event.key) == kCr) {
        finish(selection);
        return;
      } else if (KeyCharacter(event.key) == kEsc) {
        finish(0);
        return;
      }
      continue;
    }
    if (event.type != InputEvent::Type::Mouse || event.mouse.kind != kMousePress) continue;
    const MouseEvent& mouse = event.mouse;
    if (mouse.button == kMouseRight) {
      finish(0);
      return;
    }
    if (mouse.button == kMouseLeft && mouse.column > left && mouse.column < right && mouse.row >= firstRow &&
        mouse.row <= lastRow) {
      finish(mouse.row - firstRow + 1);
      return;
    }
  }
}

// ---- the password answer ----

void InputLine::ShowNotice(int message) {
  Notice notice = NoticeIn(display_, kFile, display_.messages()[message]);
  notice.sound = Notice::Sound::Confirm;
  korval::ShowNotice(display_, notice);
  display_.RestoreInputCursor();
}

void InputLine::AnswerPassword() {
  const std::string& password = display_.settings().password;
  // Without a password no challenge can be answered, whatever the line holds: say what is
  // missing rather than what the line lacks.
  if (password.empty()) {
    ShowNotice(kMessagePositionTooHigh);
    return;
  }
  const std::vector<int> positions = ReadChallengePositions(monitor_.PreviousLineText());
  if (positions.size() < static_cast<std::size_t>(kChallengeMinNumbers)) {
    ShowNotice(kMessageTooFewNumbers);
    return;
  }
  for (int position : positions) {
    if (position > Length(password)) {
      ShowNotice(kMessagePositionTooHigh);
      return;
    }
  }
  std::string answer;
  // Position 0 names no character of the password; it adds nothing to the answer.
  for (int position : positions) {
    if (position >= 1) answer.push_back(password[static_cast<std::size_t>(position - 1)]);
  }
  SendPasswordAnswer(std::move(answer));
}

}  // namespace korval
