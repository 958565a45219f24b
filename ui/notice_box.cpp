#include "ui/notice_box.h"

#include <algorithm>

#include "ui/display.h"

namespace korval {

namespace {

// The box reaches from column 38 - len/2 to len/2 + 42 for the longest line; each line is centred
// on column 40, so the longest stands two columns inside the frame.
constexpr int kNoticeLeftBase = 38, kNoticeRightBase = 42;
constexpr int kNoticeMiddle = 40;
// ErrorSound holds the notice up for 1.5 s; the extra wait after it is only a formality.
constexpr uint16_t kAfterSoundedErrorMs = 1;
constexpr uint16_t kSilentErrorMs = 1500;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

// Waits up to `milliseconds` for a key; the key is put back for whoever reads next.
void WaitKeptKeyOrTimeout(Display& display, uint16_t milliseconds) {
  Clock& clock = display.platform().clock;
  const uint64_t start = clock.MonotonicMs();
  InputEvent event;
  for (;;) {
    const uint64_t elapsed = clock.MonotonicMs() - start;
    if (elapsed >= milliseconds) return;
    if (!display.WaitEvent(event, milliseconds - static_cast<int>(elapsed))) return;
    if (event.type == InputEvent::Type::Key) {
      display.UnreadEvent(event);
      return;
    }
  }
}

}  // namespace

Notice NoticeIn(const Display& display, ColourElement element, std::string text) {
  return NoticeIn(display, element, std::vector<std::string>{std::move(text)});
}

Notice NoticeIn(const Display& display, ColourElement element, std::vector<std::string> lines) {
  Notice notice;
  notice.lines = std::move(lines);
  notice.textColour = display.colours().Text(element);
  notice.background = display.colours().Back(element);
  return notice;
}

uint16_t AfterErrorSoundMs(const Display& display) {
  return display.settings().soundOn ? kAfterSoundedErrorMs : kSilentErrorMs;
}

void ShowNotice(Display& display, const Notice& notice) {
  int longest = 0;
  for (const std::string& line : notice.lines) longest = std::max(longest, Length(line));
  const int left = kNoticeLeftBase - longest / 2;
  const int right = longest / 2 + kNoticeRightBase;
  const int first = display.CentreRow() + notice.rowFromCentre;
  const int rows = std::max(1, static_cast<int>(notice.lines.size()));
  display.SaveScreen(notice.slot);
  display.DrawBox(BoxColumns(left, first - 1, right, first + rows), kSingleFrame, kShadow, notice.textColour, notice.background);
  for (std::size_t i = 0; i < notice.lines.size(); ++i) {
    const std::string& line = notice.lines[i];
    display.WriteAt(AtColumn(kNoticeMiddle - Length(line) / 2, first + static_cast<int>(i)), line);
  }
  display.ShowMousePointer();
  switch (notice.sound) {
    case Notice::Sound::Confirm: display.ConfirmSound(); break;
    case Notice::Sound::Error: display.ErrorSound(); break;
    case Notice::Sound::None: break;
  }
  for (const NoticeTone& tone : notice.tones) display.Tone(tone.frequencyHz, tone.durationMs);
  if (notice.waitMs == 0) {
    display.WaitKeyOrClick();
  } else if (notice.keyKept) {
    WaitKeptKeyOrTimeout(display, notice.waitMs);
  } else {
    display.WaitKeyOrTimeout(notice.waitMs);
  }
  if (notice.coloursBeforeRestore) {
    const ColourElement element = *notice.coloursBeforeRestore;
    display.UseElementColours(2 * element - 1, 2 * element);
  }
  display.RestoreScreen(notice.slot);
}

}  // namespace korval
