#include "ui/printer/file_name_field.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii.h"

namespace korval {

namespace {

// Characters shown before the field scrolls; the 37th cell is the cursor's.
constexpr std::size_t kVisibleChars = kFileNameFieldWidth - 1;

constexpr uint8_t kBlank = ' ';

// Besides letters (either case) and digits; "/" is the separator here.
constexpr std::string_view kPunctuation = "!#$%&'()-.:@^_`{}~/";

constexpr int TextSlot(ColourElement e) { return 2 * e - 1; }
constexpr int BackSlot(ColourElement e) { return 2 * e; }

// Puts the text cursor on a cell (screen row and column from 0) through the current window, which
// is the main area the dialogs write through.
void PlaceCursor(Display& display, int row, int column) {
  Screen& screen = display.screen();
  const auto inside = [&] {
    return row + 1 >= screen.WindowTop() && row + 1 <= screen.WindowBottom() && column + 1 >= screen.WindowLeft() &&
           column + 1 <= screen.WindowRight();
  };
  if (!inside()) display.SelectMainWindow();
  screen.GotoXY(column + 1 - screen.WindowLeft() + 1, row + 1 - screen.WindowTop() + 1);
}

// The field as it stands for `name`: its last characters from column 22, blanks after them, and
// the cursor on the cell after the last shown character.
void DrawField(Display& display, int row, const std::string& name) {
  Screen& screen = display.screen();
  const int first = kFileNameFieldColumn - 1;
  const std::size_t shown = std::min(name.size(), kVisibleChars);
  // The 80th character takes the cursor's cell; the cursor is hidden then.
  const std::size_t drawn = name.size() == kFileNameMax ? shown + 1 : shown;
  const std::string tail = name.substr(name.size() - drawn);
  for (int i = 0; i < kFileNameFieldWidth; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const uint8_t ch = index < tail.size() ? static_cast<uint8_t>(tail[index]) : kBlank;
    screen.PutCell(row, first + i, ch, kFileNameFieldAttribute);
  }
  PlaceCursor(display, row, first + static_cast<int>(shown));
}

void Cancel(Display& display) {
  if (display.StatusScreen() == ScreenState::Connected) {
    display.RestoreScreen(1);
    display.UseElementColours(TextSlot(kMon), BackSlot(kMon));
    display.ShowTextCursor();
  } else if (display.StatusScreen() == ScreenState::DxccScreens) {
    display.RestoreScreen(2);
    display.UseElementColours(TextSlot(kShow), BackSlot(kShow));
    display.HideTextCursor();
  }
}

}  // namespace

std::optional<uint8_t> FileNameCharacter(uint8_t typed) {
  if (typed == '\\') return static_cast<uint8_t>('/');
  if ((typed >= 'A' && typed <= 'Z') || (typed >= 'a' && typed <= 'z') || (typed >= '0' && typed <= '9')) return typed;
  if (typed != 0 && kPunctuation.find(static_cast<char>(typed)) != std::string_view::npos) return typed;
  return std::nullopt;
}

void PrepareFileNameField(Display& display, int row) { DrawField(display, row, std::string()); }

std::string FileNameField(Display& display, int row) {
  std::string name;
  display.ShowTextCursor();
  display.ShowMousePointer();
  DrawField(display, row, name);
  for (;;) {
    InputEvent event;
    display.WaitEvent(event, -1);
    if (event.type == InputEvent::Type::Mouse) {
      if (event.mouse.kind == kMousePress && event.mouse.button == kMouseRight) {
        name.clear();
        Cancel(display);
        break;
      }
      continue;
    }
    if (event.type != InputEvent::Type::Key) continue;
    const uint8_t typed = KeyCharacter(event.key);
    if (typed == kEsc) {
      name.clear();
      Cancel(display);
      break;
    }
    if (typed == kCr) {
      if (!name.empty()) break;
      continue;
    }
    if (typed == kBs) {
      if (name.empty()) continue;
      const bool wasFull = name.size() == kFileNameMax;
      name.pop_back();
      DrawField(display, row, name);
      if (wasFull) display.ShowTextCursor();
      continue;
    }
    const std::optional<uint8_t> ch = FileNameCharacter(typed);
    if (!ch || name.size() >= kFileNameMax) continue;
    name.push_back(static_cast<char>(*ch));
    DrawField(display, row, name);
    if (name.size() == kFileNameMax) display.HideTextCursor();
  }
  display.HideTextCursor();
  display.HideMousePointer();
  return name;
}

}  // namespace korval
