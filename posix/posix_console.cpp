#include "posix/posix_console.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "posix/process_signals.h"
#include "posix/terminfo_query.h"

// Last: curses.h defines function-like macros (move, erase, clear) that must meet no other header.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace korval {

namespace {

// xterm mouse reporting: button-event tracking (press, release, moves while held) in SGR form;
// any-event tracking (every move) only while asked for. The terminal keeps one tracking mode:
// setting one replaces the other, and clearing either clears tracking, so 1003 is cleared before
// 1002 is set again for terminals that keep them apart.
constexpr std::string_view kMouseOn = "\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseAnyMoveOn = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kAnyMoveOn = "\x1b[?1003h";
constexpr std::string_view kAnyMoveOff = "\x1b[?1003l\x1b[?1002h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1003l";
constexpr std::size_t kReadChunk = 4096;

constexpr int kCursorHidden = 0;

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs are Unicode; ncursesw needs a UTF-8 character type to send them. Only LC_CTYPE is
// touched, so number formatting and collation stay as they were.
void UseUtf8CharacterType() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && LocaleIsUtf8()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && LocaleIsUtf8()) return;
  std::setlocale(LC_CTYPE, "C.utf8");
}

}  // namespace

std::vector<std::string> TooSmallNotice(int needRows, int needColumns, int haveRows, int haveColumns) {
  return {"KORVAL needs a terminal of " + std::to_string(needColumns) + " x " + std::to_string(needRows) +
              " characters.",
          "This one has " + std::to_string(haveColumns) + " x " + std::to_string(haveRows) +
              ": please make it larger."};
}

PosixConsole::PosixConsole(Clock& clock, std::function<void()> onHangup, int inputFd, int outputFd)
    : clock_(clock), onHangup_(std::move(onHangup)), inputFd_(inputFd), outputFd_(outputFd) {}

PosixConsole::~PosixConsole() {
  Stop();
  if (screen_ != nullptr) delscreen(screen_);
  if (output_ != nullptr) std::fclose(output_);
  if (input_ != nullptr) std::fclose(input_);
}

bool PosixConsole::HasColours() const {
  if (screen_ != nullptr) return scheme_ != ColourScheme::Mono;
  if (!coloursBeforeStart_) {
    const TerminalColourCaps caps = ProbeColourCaps(outputFd_);
    coloursBeforeStart_ = SchemeFor(caps) != ColourScheme::Mono;
  }
  return *coloursBeforeStart_;
}

bool PosixConsole::IsTerminal() const { return isatty(inputFd_) == 1 && isatty(outputFd_) == 1; }

void PosixConsole::Start(int rows) {
  if (started_) return;
  rows_ = rows;
  haveShellModes_ = tcgetattr(inputFd_, &shellModes_) == 0;

  if (screen_ == nullptr) {
    UseUtf8CharacterType();
    output_ = fdopen(dup(outputFd_), "w");
    input_ = fdopen(dup(inputFd_), "r");
    if (output_ == nullptr || input_ == nullptr) throw std::runtime_error("cannot open the terminal");
    screen_ = newterm(nullptr, output_, input_);
    if (screen_ == nullptr) {
      const char* term = std::getenv("TERM");
      throw std::runtime_error(std::string("KORVAL cannot use this terminal (TERM=") + (term ? term : "") + ")");
    }
    set_term(screen_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // keys are decoded here, from the bytes
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    // A frame goes out whole: ncurses need not look for typed keys between its lines, a poll of
    // the terminal each time (keys are read here, once per pass).
    typeahead(-1);
    if (has_colors() && start_color() == OK) {
      scheme_ = SchemeFor({COLORS, COLOR_PAIRS});
      // With sixteen colours every PC colour has a pair of its own, so pair 0 can stay the
      // terminal's own colours: cheaper resets, and the area beside the screen looks untouched.
      if (scheme_ == ColourScheme::Sixteen) use_default_colors();
      for (const ColourPair& p : ColourPairs(scheme_)) {
        init_pair(static_cast<short>(p.pair), static_cast<short>(p.foreground), static_cast<short>(p.background));
      }
    } else {
      scheme_ = ColourScheme::Mono;
    }
    // A screen that has never been suspended flushes its output at every cursor movement.
    // Once suspended and resumed it writes each clear at once, as it does after a shell.
    endwin();
    refresh();
    writer_ = std::make_unique<TermWriter>(CurrentTermCaps(LINES, COLS), scheme_);
  } else {
    set_term(screen_);
    reset_prog_mode();
  }

  started_ = true;
  termRows_ = LINES;
  termColumns_ = COLS;
  HandleResize();  // a resize while a shell had the terminal
  writer_->Resize(termRows_, termColumns_);
  ArmRescue();
  noticeShown_ = false;
  ClearScreen();
  if (mouseEnabled_) SetMouseReporting(true);
  Paint();
}

void PosixConsole::ArmRescue() {
  // If the program dies or exits without Stop, these bytes and modes give the terminal back.
  if (!haveShellModes_) return;
  std::string reset = std::string(kMouseOff) + TerminfoString("sgr0", "\x1b[0m");
  if (writer_->Caps().scrollRegion) reset += writer_->Caps().scrollRegion(0, termRows_ - 1);
  reset += TerminfoString("cnorm", "\x1b[?25h") + TerminfoString("rmcup", "");
  process_signals::ArmTerminalRescue(outputFd_, reset, inputFd_, shellModes_);
}

void PosixConsole::ClearScreen() {
  bytes_.clear();
  writer_->Release(bytes_);
  WriteRaw(bytes_);
  clearok(curscr, TRUE);
  erase();
  refresh();
  writer_->Cleared();
}

void PosixConsole::Stop() {
  if (!started_) return;
  SetMouseReporting(false);
  bytes_.clear();
  writer_->Release(bytes_);
  WriteRaw(bytes_);
  writer_->Forget();  // the shell may leave anything on the terminal
  set_term(screen_);
  endwin();
  started_ = false;
  mouse_.Reset();
  process_signals::DisarmTerminalRescue();
}

void PosixConsole::WriteRaw(const std::string& bytes) {
  // Only between two ncurses updates, whose output is flushed by then. A frame goes out in one
  // write; a short one is continued.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(outputFd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void PosixConsole::SetMouseReporting(bool on) {
  const MouseMode mode = !on ? MouseMode::Off : motionReports_ ? MouseMode::AnyMove : MouseMode::Buttons;
  if (mode == mouseMode_) return;
  std::string_view bytes = kMouseOff;
  if (mode == MouseMode::Buttons) bytes = mouseMode_ == MouseMode::Off ? kMouseOn : kAnyMoveOff;
  if (mode == MouseMode::AnyMove) bytes = mouseMode_ == MouseMode::Off ? kMouseAnyMoveOn : kAnyMoveOn;
  WriteRaw(std::string(bytes));
  mouseMode_ = mode;
  mouse_.PassBareMoves(mode == MouseMode::AnyMove);
}

void PosixConsole::SetMouseMotionReports(bool on) {
  motionReports_ = on;
  if (started_) SetMouseReporting(mouseEnabled_);
}

void PosixConsole::SetMouseEnabled(bool enabled) {
  mouseEnabled_ = enabled;
  if (!enabled) mouse_.Reset();
  if (started_) SetMouseReporting(enabled);
}

bool PosixConsole::HandleResize() {
  const bool signalled = process_signals::TakeResize();
  if (signalled) {
    struct winsize size{};
    if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
    }
  }
  if (!signalled && termRows_ == LINES && termColumns_ == COLS) return false;
  termRows_ = LINES;
  termColumns_ = COLS;
  if (!writer_) return true;
  // Whatever the terminal kept of the old picture is unknown now: paint it all again.
  writer_->Resize(termRows_, termColumns_);
  ArmRescue();
  noticeShown_ = false;
  ClearScreen();
  return true;
}

void PosixConsole::Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) {
  if (rows <= 0 || cells.size() != static_cast<std::size_t>(rows) * kColumns) return;
  rows_ = rows;
  cursor_ = cursor;
  if (started_) {
    HandleResize();
    // Painted, the frame is the writer's to keep: no copy of it here.
    if (Paint(&cells)) {
      frameKept_ = false;
      return;
    }
  }
  frame_ = cells;
  frameKept_ = true;
}

void PosixConsole::ShowNotice() {
  if (noticeShown_) return;
  bytes_.clear();
  writer_->Release(bytes_);
  WriteRaw(bytes_);
  clearok(curscr, TRUE);
  erase();
  const std::vector<std::string> lines = TooSmallNotice(rows_, kColumns, termRows_, termColumns_);
  const int top = termRows_ > static_cast<int>(lines.size()) ? (termRows_ - static_cast<int>(lines.size())) / 2 : 0;
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < termRows_; ++i) {
    const int width = static_cast<int>(lines[i].size());
    const int left = termColumns_ > width ? (termColumns_ - width) / 2 : 0;
    mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), termColumns_ - left);
  }
  curs_set(kCursorHidden);
  refresh();
  noticeShown_ = true;
  writer_->Cleared();
}

bool PosixConsole::Paint(const std::vector<Cell>* cells) {
  if (!started_) return false;
  if (!Fits()) {
    ShowNotice();
    return false;
  }
  if (noticeShown_) {
    noticeShown_ = false;
    ClearScreen();
  }
  bytes_.clear();
  if (cells == nullptr && !frameKept_) {
    if (!writer_->HasFrame()) return false;
    writer_->Repaint(cursor_, bytes_);
  } else {
    const std::vector<Cell>& frame = cells != nullptr ? *cells : frame_;
    if (frame.size() != static_cast<std::size_t>(rows_) * kColumns) return false;
    writer_->Frame(frame, rows_, cursor_, bytes_);
  }
  WriteRaw(bytes_);
  return true;
}

int PosixConsole::InputFd() const { return started_ && !inputClosed_ ? inputFd_ : -1; }

bool PosixConsole::HasBufferedInput() const { return !ready_.empty() || decoder_.HasDecoded(); }

std::optional<uint64_t> PosixConsole::NextInputDeadlineMs() const {
  std::optional<uint64_t> deadline;
  if (!started_) return deadline;
  if (decoder_.HasUnfinished()) deadline = lastByteMs_ + KeyDecoder::kEscapeTimeoutMs;
  if (mouseEnabled_) {
    if (const auto repeat = mouse_.NextRepeatDueMs(); repeat && (!deadline || *repeat < *deadline)) deadline = repeat;
  }
  return deadline;
}

void PosixConsole::ReadInput() {
  if (inputClosed_) return;
  // The wait that woke the program for something else has just looked: one poll fewer per wake.
  if (std::exchange(inputFoundEmpty_, false)) return;
  pollfd p{inputFd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return;
  char buffer[kReadChunk];
  const ssize_t n = read(inputFd_, buffer, sizeof buffer);
  if (n > 0) {
    lastByteMs_ = clock_.MonotonicMs();
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of input or a dead terminal: nobody can type any more.
  inputClosed_ = true;
  if (onHangup_) onHangup_();
}

void PosixConsole::Queue(const DecodedInput& input, uint64_t now) {
  InputEvent event;
  if (input.kind == DecodedInput::Kind::Key) {
    event.type = InputEvent::Type::Key;
    event.key = input.key;
    ready_.push_back(event);
    return;
  }
  if (!mouseEnabled_) return;
  MouseEvent mouse;
  if (!mouse_.Report(input.mouse, now, mouse)) return;
  const bool outside = mouse.column >= kColumns || mouse.row >= rows_;
  if (outside) {
    // Beside the screen nothing can be clicked; a release still ends what a press began.
    if (mouse.kind != kMouseRelease && mouse.kind != kMouseMove) return;
    mouse.column = std::min(mouse.column, kColumns - 1);
    mouse.row = std::min(mouse.row, rows_ - 1);
  }
  event.type = InputEvent::Type::Mouse;
  event.mouse = mouse;
  ready_.push_back(event);
}

bool PosixConsole::PollEvent(InputEvent& event) {
  event = InputEvent{};
  if (!started_) return false;
  if (HandleResize()) Paint();
  if (ready_.empty()) {
    ReadInput();
    const uint64_t now = clock_.MonotonicMs();
    if (decoder_.HasUnfinished() && now - lastByteMs_ >= static_cast<uint64_t>(KeyDecoder::kEscapeTimeoutMs)) {
      decoder_.Flush();
    }
    DecodedInput input;
    while (decoder_.Next(input)) Queue(input, now);
    MouseEvent repeat;
    if (ready_.empty() && mouseEnabled_ && mouse_.Repeat(now, repeat)) {
      event.type = InputEvent::Type::Mouse;
      event.mouse = repeat;
      ready_.push_back(event);
    }
  }
  // While the notice hides the screen, keys and clicks would act on what the user cannot see
  // (a clear question answered blind, an exit): they are dropped until the screen is back.
  if (noticeShown_) {
    ready_.clear();
    return false;
  }
  if (ready_.empty()) return false;
  event = ready_.front();
  ready_.pop_front();
  return true;
}

}  // namespace korval
