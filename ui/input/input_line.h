#pragma once
// The input line of connected mode: the editing keys, its drawing, the history of sent lines,
// sending a line or a macro to the TNC, the Alt-F10 macro list and the answer to a node's password
// challenge. The text, cursor, offset and insert mode live in the display's input line state; this class
// changes them and owns the history.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "tnc/tnc_link.h"
#include "ui/display.h"
#include "ui/input/capture_hook.h"
#include "ui/input/monitor_echo.h"

namespace korval {

constexpr std::size_t kInputTextMax = 255;
constexpr int kHistorySize = 10;

// What RecallHistory shows.
enum class HistoryRecall : int {
  Previous = 1,  // one entry older
  Next = 2,      // one entry newer; from the newest, the empty line
  Oldest = 5,
  None = 6,      // the empty line
};

class InputLine {
 public:
  InputLine(Display& display, TncLink& link, MonitorEcho& monitor, CaptureHook& capture);

  // Handles one of the line's editing keys (Left, Right, Ctrl-Left, Ctrl-Right, Ins, Del and
  // every key with a character) and redraws; false for any other key, which is left alone.
  bool EditInputLine(KeyCode key);

  // Repaints the input row in INPUT colours and puts the cursor at its column.
  void DrawInputLine();
  void RecallHistory(HistoryRecall kind);
  // Sends the line and CR, echoes it, writes it to a running capture, records it and empties it.
  void SendInputLine();
  // Sends macro 1 ... 9 (an empty or unconfigured one sends nothing) and echoes it.
  void SendMacro(int number);
  // The Alt-F10 list: pick a macro with the keys or the mouse and send it.
  void ChooseMacro();
  // Answers the challenge in the monitor line before the current one from PASSWORD, or shows
  // why it cannot.
  void AnswerPassword();

  int HistoryCount() const { return historyCount_; }
  // 0 while the user's own line is shown, else the entry shown (1 the newest).
  int HistoryIndex() const { return historyIndex_; }
  const std::string& HistoryEntry(int n) const { return history_[static_cast<std::size_t>(n - 1)]; }

 private:
  InputLineState& State() { return display_.EditedInputLine(); }
  void PlaceCursor();
  void Beep();
  void CursorLeft();
  void CursorRight();
  void Backspace();
  void Tab();
  void Enter();
  void TypeCharacter(uint8_t c);
  void ShowRecalled(const std::string& text);

  void SendPaced(std::string_view text);
  void Pause();
  void CaptureLine(std::string_view text);
  void SendPasswordAnswer(std::string answer);
  void ShowNotice(int message);

  void DrawMacroEntry(int number, bool selected);

  Display& display_;
  TncLink& link_;
  MonitorEcho& monitor_;
  CaptureHook& capture_;
  std::array<std::string, kHistorySize> history_;
  int historyCount_ = 0;
  int historyIndex_ = 0;
};

}  // namespace korval
