#include "ui/notice_box.h"

#include "ui/display.h"

namespace korval {

namespace {

// The box reaches from column 38 - len/2 to len/2 + 42, the text two columns inside its frame.
constexpr int kNoticeLeftBase = 38, kNoticeRightBase = 42;
constexpr int kNoticeTextIndent = 2;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

Notice NoticeIn(const Display& display, ColourElement element, std::string text) {
  Notice notice;
  notice.text = std::move(text);
  notice.textColour = display.colours().Text(element);
  notice.background = display.colours().Back(element);
  return notice;
}

void ShowNotice(Display& display, const Notice& notice) {
  const int half = Length(notice.text) / 2;
  const int left = kNoticeLeftBase - half;
  const int right = half + kNoticeRightBase;
  const int row = display.CentreRow() + notice.rowFromCentre;
  display.SaveScreen(notice.slot);
  display.DrawBox(left, row - 1, right, row + 1, kSingleFrame, kShadow, notice.textColour, notice.background);
  display.WriteAt(left + kNoticeTextIndent, row, notice.text);
  switch (notice.sound) {
    case Notice::Sound::Confirm: display.ConfirmSound(); break;
    case Notice::Sound::Error: display.ErrorSound(); break;
    case Notice::Sound::None: break;
  }
  for (const NoticeTone& tone : notice.tones) display.Tone(tone.frequencyHz, tone.durationMs);
  if (notice.waitMs == 0) {
    display.WaitKeyOrClick();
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
