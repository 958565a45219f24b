/*
 * Runs the country window as one blocking dialog. ShowCountryWindow saves the screen, AskForPrefix
 * feeds events to a PrefixPrompt until it has an input or the operator gives up, and the looked-up
 * block then leads to either ShowCountry or ShowNotFound. An empty string from AskForPrefix means
 * close, which works because the prompt refuses Enter on an empty field. Both result boxes are
 * drawn over the restored screen, and the same saved copy is put back at the end.
 */
#include "ui/country_window.h"

#include <string>

#include "country/country_block.h"
#include "country/country_figures.h"
#include "country/country_record.h"
#include "platform/ascii.h"
#include "ui/country_window_text.h"
#include "platform/key_codes.h"

namespace korval {
namespace {

constexpr int kScreenMiddle = 40;
constexpr uint8_t kFieldText = 14;  // yellow on black
constexpr uint8_t kFieldBack = 0;
constexpr uint8_t kSuggestionText = 0;  // black on light grey
constexpr uint8_t kSuggestionBack = 7;
// In code page 437 these are the two tees and the line that join a separator to the single frame's
// sides.
constexpr uint8_t kSeparatorLeft = 0xC3;
constexpr uint8_t kSeparatorLine = 0xC4;
constexpr uint8_t kSeparatorRight = 0xB4;
// How long the not-found notice stays when the error sound is off and so does not wait.
constexpr uint16_t kSilentNoticeMs = 1500;

// A signed length keeps the column arithmetic below free of unsigned wrap-around.
int Len(const std::string& text) { return static_cast<int>(text.size()); }

// The prompt and its input field, with the rules of typing into it.
class PrefixPrompt {
 public:
  PrefixPrompt(Display& display, std::string_view suggestion) : display_(display) {
    const std::string& prompt = display.messages()[kCountryPromptMessage];
    // Half the box width. The 5 stands for the blank after the prompt and the four cells of the
    // field, so it has to follow kCountryInputMax. "Callsign" gives (8 + 5) / 2 + 2 = 8: frame at
    // columns 32 and 48, prompt at 34, field at 43.
    const int a = (Len(prompt) + 5) / 2 + 2;
    const int row = display.CentreRow();
    const ColourTable& colours = display.colours();
    display.DrawBox(BoxColumns(kScreenMiddle - a, row - 2, kScreenMiddle + a, row + 2), kSingleFrame, kShadow,
                    colours.Text(kSearch), colours.Back(kSearch));
    display.WriteAt(AtColumn(kScreenMiddle - a + 2, row), prompt + " ");
    fieldColumn_ = kScreenMiddle - a + 2 + Len(prompt) + 1;
    input_ = std::string(suggestion.substr(0, kCountryInputMax));
    suggested_ = !input_.empty();
    DrawField();
  }

  // Handles one key; true when the operator asked to look the input up.
  bool Key(KeyCode key) {
    // While a suggestion stands, Backspace clears all of it and the first accepted character
    // replaces it; Enter takes it as it is.
    const uint8_t c = KeyCharacter(key);
    if (c == kBs) {
      if (suggested_) {
        input_.clear();
        suggested_ = false;
      } else if (!input_.empty()) {
        input_.pop_back();
      }
      DrawField();
      return false;
    }
    if (c == kCr) return !input_.empty();
    const uint8_t upper = AsciiUpper(c);
    // The range from '/' to 'Z' holds the digits and capitals, and also the signs between '9' and
    // 'A'. A refused key returns before the suggestion is touched.
    if (upper != '*' && (upper < '/' || upper > 'Z')) return false;
    if (suggested_) {
      input_.clear();
      suggested_ = false;
    }
    if (input_.size() < kCountryInputMax) input_ += static_cast<char>(upper);
    DrawField();
    return false;
  }

  const std::string& Input() const { return input_; }

 private:
  void DrawField() {
    Screen& screen = display_.screen();
    const int row = display_.CentreRow();
    const uint8_t fieldAttr = static_cast<uint8_t>(kFieldText + 16 * kFieldBack);
    // Blanking all the cells first removes what a longer input left behind. PutText counts columns
    // from 0 and fieldColumn_ from 1, hence the - 1.
    screen.PutText(row, fieldColumn_ - 1, std::string(kCountryInputMax, ' '), fieldAttr);
    // An attribute byte holds the background in its upper four bits: a suggestion gets 0 + 16 * 7
    // = 112, typed text 14.
    const uint8_t textAttr = suggested_ ? static_cast<uint8_t>(kSuggestionText + 16 * kSuggestionBack) : fieldAttr;
    screen.PutText(row, fieldColumn_ - 1, input_, textAttr);
    // The cursor stands where the next character goes, and only while one can be typed.
    if (suggested_ || input_.size() >= kCountryInputMax) {
      display_.HideTextCursor();
    } else {
      // GotoXY counts within the selected window. That window starts on the second screen line, so
      // a row counted from 0 is also the right window row counted from 1.
      display_.SelectMainWindow();
      screen.GotoXY(fieldColumn_ + Len(input_), row);
      display_.ShowTextCursor();
    }
  }

  Display& display_;
  int fieldColumn_ = 0;
  std::string input_;
  bool suggested_ = false;
};

// Reads keys (and the right button) until the operator looks a prefix up or gives up; the
// prefix, or empty when the window is to close.
std::string AskForPrefix(Display& display, std::string_view suggestion) {
  PrefixPrompt prompt(display, suggestion);
  InputEvent event;
  for (;;) {
    // A shutdown also ends this wait without limit: WaitEvent then delivers Esc, which closes the
    // prompt.
    display.WaitEvent(event, -1);
    if (event.type == InputEvent::Type::Mouse) {
      if (event.mouse.kind == kMousePress && event.mouse.button == kMouseRight) return {};
      continue;
    }
    if (event.type != InputEvent::Type::Key) continue;
    if (KeyCharacter(event.key) == kEsc) return {};
    if (prompt.Key(event.key)) return prompt.Input();
  }
}

void ShowNotFound(Display& display) {
  const std::string& notice = display.messages()[kCountryNotFoundMessage];
  const int e = Len(notice) / 2 + 2;
  const int row = display.CentreRow();
  const ColourTable& colours = display.colours();
  display.DrawBox(BoxColumns(kScreenMiddle - e, row - 1, kScreenMiddle + e, row + 1), kSingleFrame, kShadow, colours.Text(kErr),
                  colours.Back(kErr));
  display.WriteAt(AtColumn(kScreenMiddle - e + 2, row), notice);
  // DrawBox hid the mouse pointer, so it has to be shown again before the wait.
  display.ShowMousePointer();
  display.ErrorSound();
  // The error sound is what keeps the notice up; without sound it would never be seen.
  if (!display.settings().soundOn) display.WaitKeyOrTimeout(kSilentNoticeMs);
}

void ShowCountry(Display& display, const std::string& input, const CountryRecord& country, const LocalDateTime& now) {
  const CountryFigures figures = ComputeCountryFigures(country, display.settings(), now);
  const CountryWindowText text = BuildCountryWindowText(input, country, figures, display.messages());
  const int row = display.CentreRow();
  const ColourTable& colours = display.colours();
  // DrawBox comes before the texts because it also sets the colours that WriteAt uses.
  display.DrawBox(BoxColumns(text.left, row - 6, text.right, row + 5), kSingleFrame, kShadow, colours.Text(kSearch),
                  colours.Back(kSearch));
  display.WriteAt(AtColumn(text.titleColumn, row - 5), text.title);
  // The line spans both frame columns, so its end characters replace the frame's side characters
  // in that row.
  std::string separator(static_cast<std::size_t>(text.right - text.left + 1), static_cast<char>(kSeparatorLine));
  separator.front() = static_cast<char>(kSeparatorLeft);
  separator.back() = static_cast<char>(kSeparatorRight);
  display.WriteAt(AtColumn(text.left, row - 4), separator);
  display.WriteAt(AtColumn(kZoneLineColumn, row - 2), text.zoneLine);
  display.WriteAt(AtColumn(text.positionColumn, row), text.positionLine);
  display.WriteAt(AtColumn(kDistanceLineColumn, row + 2), text.distanceLine);
  display.WriteAt(AtColumn(text.sunColumn, row + 4), text.sunLine);
  display.ShowMousePointer();
  display.WaitKeyOrClick();
}

}  // namespace

void ShowCountryWindow(Display& display, const CountryFile& file, std::string_view lastSpotPrefix,
                       const LocalDateTime& now) {
  display.SaveScreen(1);
  // SaveScreen ends by showing the mouse pointer, so hiding it has to come after.
  display.HideMousePointer();
  const std::string input = AskForPrefix(display, lastSpotPrefix);
  if (!input.empty()) {
    // The # signs make the input match a whole entry: "#D#" is not found in "#DL#DA#DJ#DK#".
    std::optional<std::string> block = FindCountryBlock(file, "#" + input + "#");
    // The prompt goes first, as its box is five rows high and the notice's three, which would
    // leave its edges showing.
    display.RestoreScreen(1);
    if (block) {
      ShowCountry(display, input, ParseCountryRecord(*block), now);
    } else {
      ShowNotFound(display);
    }
  }
  display.RestoreScreen(1);
  // This follows the restore because restoring slot 1 can show the input line's cursor again.
  display.HideTextCursor();
}

}  // namespace korval
