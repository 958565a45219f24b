#pragma once
// The real console: paints the cell screen with its own writer (code page 437 glyphs as Unicode,
// PC colours mapped to the terminal's) writing only the cells that changed, one write a frame,
// and reads the terminal's bytes itself, decoding them into BIOS key codes and mouse events.
// ncurses knows the terminal (its description, modes, the alternate screen) and clears it; a
// terminal too small for the screen gets a notice instead.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <termios.h>
#include <vector>

#include "platform/cell_diff.h"
#include "platform/clock.h"
#include "platform/colour_map.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/mouse_tracker.h"
#include "platform/term_writer.h"
#include "posix/posix_event_wait.h"

struct screen;  // ncurses' SCREEN

namespace korval {

// The two lines shown while the terminal is smaller than the screen.
std::vector<std::string> TooSmallNotice(int needRows, int needColumns, int haveRows, int haveColumns);

class PosixConsole : public Console, public InputSource {
 public:
  // onHangup: called once when the terminal input is gone (the orderly shutdown follows).
  PosixConsole(Clock& clock, std::function<void()> onHangup, int inputFd = 0, int outputFd = 1);
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  // Throws std::runtime_error when the terminal cannot be used (unknown TERM, not a terminal).
  void Start(int rows) override;
  void Stop() override;
  bool IsStarted() const override { return started_; }
  // Known before Start too (read from the terminal description).
  bool HasColours() const override;
  bool IsTerminal() const override;
  void Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) override;
  bool PollEvent(InputEvent& event) override;
  void SetMouseEnabled(bool enabled) override;
  void SetMouseMotionReports(bool on) override;

  int InputFd() const override;
  bool HasBufferedInput() const override;
  std::optional<uint64_t> NextInputDeadlineMs() const override;
  void InputFoundEmpty() override { inputFoundEmpty_ = true; }

 private:
  // Takes a new terminal size; true when everything must be painted again.
  bool HandleResize();
  // Paints `cells`, or the last frame given when null; false when nothing could be painted.
  bool Paint(const std::vector<Cell>* cells = nullptr);
  void ShowNotice();
  // Leaves the terminal as ncurses expects it and has ncurses clear it.
  void ClearScreen();
  // The bytes that give the terminal back if the program ends without Stop.
  void ArmRescue();
  void WriteRaw(const std::string& bytes);
  void SetMouseReporting(bool on);
  void ReadInput();
  void Queue(const DecodedInput& input, uint64_t now);
  bool Fits() const { return termRows_ >= rows_ && termColumns_ >= kColumns; }

  static constexpr int kColumns = 80;

  Clock& clock_;
  std::function<void()> onHangup_;
  int inputFd_;
  int outputFd_;
  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  screen* screen_ = nullptr;
  bool started_ = false;
  int rows_ = 25;
  int termRows_ = 0;
  int termColumns_ = 0;
  ColourScheme scheme_ = ColourScheme::Mono;
  mutable std::optional<bool> coloursBeforeStart_;

  std::vector<Cell> frame_;  // the last frame asked for, while it was not painted
  bool frameKept_ = false;   // frame_ holds it; otherwise the writer does
  CursorState cursor_;
  std::unique_ptr<TermWriter> writer_;  // knows what the terminal shows
  std::string bytes_;                   // one frame's output
  bool noticeShown_ = false;
  bool haveShellModes_ = false;
  struct termios shellModes_{};

  KeyDecoder decoder_;
  MouseTracker mouse_;
  std::deque<InputEvent> ready_;
  uint64_t lastByteMs_ = 0;
  bool inputClosed_ = false;
  bool inputFoundEmpty_ = false;  // by the event wait that just ended
  bool mouseEnabled_ = false;
  bool motionReports_ = false;  // asked for; in force while the mouse is enabled
  enum class MouseMode : uint8_t { Off, Buttons, AnyMove };
  MouseMode mouseMode_ = MouseMode::Off;  // what the terminal was last told
};

}  // namespace korval
