/*
 * Saves the monitor buffer in one blocking pass, from the file dialog through the overwrite
 * question to a box that tells the outcome. The open comes before the box is drawn, because the
 * box shows either the writing text or the failure text. Every early return lies before the open,
 * so none leaves a file to close. The "done" text needs both the writes and the close to succeed.
 */
#include "ui/transfer/buffer_save.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/ascii.h"
#include "ui/status_line.h"
#include "ui/transfer/file_dialog.h"
#include "ui/transfer/transfer_messages.h"

namespace korval {

namespace {

constexpr uint16_t kResultWaitMs = 2000;
constexpr int kBoxLeftBase = 38, kBoxRightBase = 42, kTextIndent = 2;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

// Lines 1 ... Count(), each up to its first character 0; false once a write failed.
bool WriteBufferLines(std::FILE* file, MonitorWindow& monitor) {
  bool ok = true;
  for (int number = 1; number <= monitor.Count() && ok; ++number) {
    WindowLine& line = monitor.Lines()[number];
    std::string text;
    for (uint8_t& ch : line.chars) {
      if (ch == 0) break;
      if (ch == kCtrlZ) ch = ' ';
      text.push_back(static_cast<char>(ch));
    }
    text.push_back('\n');
    ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  }
  return ok;
}

}  // namespace

void SaveMonitorBuffer(Display& display, MonitorWindow& monitor, const std::filesystem::path& stationDir, bool busy) {
  if (busy) {
    BusyNotice(display);
    return;
  }
  const std::string name = AskFileName(display, transfer_messages::kSaveTitle);
  if (name.empty()) return;
  const std::filesystem::path path = ResolveFileName(stationDir, name);
  const OpenMode mode = AskOpenMode(display, path);
  if (mode == OpenMode::Cancelled) return;
  display.UseElementColours(2 * kMon - 1, 2 * kMon);
  display.ShowTextCursor();
  std::FILE* file = OpenForWriting(path, mode);

  const MessageTable& messages = display.messages();
  const std::string& writing = messages[transfer_messages::kWritingBuffer];
  const std::string& done = messages[transfer_messages::kBufferWritten];
  const std::string& failed = messages[transfer_messages::kCannotOpen];
  // Wide enough for every text the box may show.
  const int width = std::max({Length(messages[transfer_messages::kFileOpen]), Length(writing) + Length(done),
                              Length(failed)});
  // A width of 20 gives left 28 and right 52; the text then covers columns 30 to 49.
  const int left = kBoxLeftBase - width / 2;
  const int right = width / 2 + kBoxRightBase;
  const int centre = display.CentreRow();
  const ColourTable& colours = display.colours();
  display.DrawBox(BoxColumns(left, centre - 1, right, centre + 1), kSingleFrame, kShadow, colours.Text(kMonWin),
                  colours.Back(kMonWin));
  if (file == nullptr) {
    display.WriteAt(AtColumn(left + kTextIndent, centre), failed);
  } else {
    display.WriteAt(AtColumn(left + kTextIndent, centre), writing);
    display.Flush();
    bool ok = WriteBufferLines(file, monitor);
    // fclose stands first so that it runs after a failed write too. It also reports an error in
    // bytes that stdio still held, which no fwrite has seen.
    ok = std::fclose(file) == 0 && ok;
    if (ok) {
      display.WriteAt(AtColumn(left + kTextIndent + Length(writing), centre), done);
    } else {
      // Blanks the writing text, whose tail would show behind a shorter failure text. With left 28
      // and right 52 that is 22 spaces, columns 30 to 51, so the frame stays.
      display.WriteAt(AtColumn(left + kTextIndent, centre), std::string(static_cast<std::size_t>(right - left - kTextIndent), ' '));
      display.WriteAt(AtColumn(left + kTextIndent, centre), failed);
    }
  }
  display.WaitKeyOrTimeout(kResultWaitMs);
  // Screen 1 was saved by AskFileName and still holds the old characters, so the rows are
  // refreshed after it is back, not before.
  display.RestoreScreen(1);
  // The buffer's Ctrl-Z became spaces: the rows behind the box show them too.
  for (int number = 1; number <= monitor.Count(); ++number) monitor.RefreshLine(number);
  display.RestoreInputCursor();
}

}  // namespace korval
