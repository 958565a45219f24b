/*
 * Draws the question box of a query and collects its input. The constructor works out the box and
 * the field from the length of the prompt and the kind of query; Ask then handles events until
 * Enter or a cancel, and DrawField repaints the field after each change. The input stays in the
 * object after Ask returns, so Clear has to come before a fresh try.
 */
#include "ui/logs/show_query_prompt.h"

#include "platform/ascii.h"
#include "platform/key_codes.h"

namespace korval {

namespace {

constexpr int kFirstPromptMessage = 58;  // 58 CS, 59 QRG, 60 REM, 61 EXP
constexpr int kLeftBase = 38, kRightBase = 42;
constexpr int kBandExtraLeft = 4, kBandExtraRight = 3;
constexpr int kBoxRowsFromCentre = 3;
constexpr int kPromptIndent = 2, kBandPromptIndent = 3;
constexpr int kWideFieldColumn = 33, kWideFieldWidth = 13;   // callsign and comment
constexpr int kSpotterFieldColumn = 35, kSpotterFieldWidth = 9;
constexpr int kBandFieldWidth = 5;
constexpr uint8_t kFieldText = 14, kFieldBack = 0;  // yellow on black

int Len(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

ShowQueryPrompt::ShowQueryPrompt(Display& display, QueryKind kind) : display_(display), kind_(kind) {
  const std::string& prompt = display.messages()[kFirstPromptMessage + static_cast<int>(kind) - 1];
  const int m = Len(prompt);
  const bool band = kind == QueryKind::Band;
  // A band prompt of 20 characters gives a box from 38 - 10 - 4 = 24 to 10 + 42 + 3 = 55, with the
  // prompt from column 27 and the 5-column field right after it, from 47. The other kinds have the
  // field two rows below the prompt, at a fixed column.
  const int left = kLeftBase - m / 2 - (band ? kBandExtraLeft : 0);
  const int right = m / 2 + kRightBase + (band ? kBandExtraRight : 0);
  const int centre = display.CentreRow();
  const ColourTable& colours = display.colours();
  display.DrawBox(BoxColumns(left, centre - kBoxRowsFromCentre, right, centre + kBoxRowsFromCentre), kSingleFrame, kShadow,
                  colours.Text(kSearch), colours.Back(kSearch));
  if (band) {
    display.WriteAt(AtColumn(left + kBandPromptIndent, centre), prompt);
    fieldColumn_ = left + kBandPromptIndent + m;
    fieldRow_ = centre;
    fieldWidth_ = kBandFieldWidth;
  } else {
    display.WriteAt(AtColumn(left + kPromptIndent, centre - 1), prompt);
    const bool spotter = kind == QueryKind::Spotter;
    fieldColumn_ = spotter ? kSpotterFieldColumn : kWideFieldColumn;
    fieldRow_ = centre + 1;
    fieldWidth_ = spotter ? kSpotterFieldWidth : kWideFieldWidth;
  }
  display.ShowMousePointer();
  DrawField();
}

void ShowQueryPrompt::DrawField() {
  Screen& screen = display_.screen();
  const uint8_t attr = static_cast<uint8_t>(kFieldText + 16 * kFieldBack);
  // The whole width is blanked first, or a character taken off by Backspace would stay on the
  // screen.
  screen.PutText(fieldRow_, fieldColumn_ - 1, std::string(static_cast<std::size_t>(fieldWidth_), ' '), attr);
  screen.PutText(fieldRow_, fieldColumn_ - 1, input_, attr);
  // The cursor stands where the next character goes, and only while one can be typed.
  if (Len(input_) >= fieldWidth_) {
    display_.HideTextCursor();
  } else {
    // GotoXY counts within the selected window; in the main window its row number is the same as
    // that of PutText, while its column counts from 1.
    display_.SelectMainWindow();
    screen.GotoXY(fieldColumn_ + Len(input_), fieldRow_);
    display_.ShowTextCursor();
  }
}

void ShowQueryPrompt::Clear() {
  input_.clear();
  DrawField();
}

std::optional<std::string> ShowQueryPrompt::Ask() {
  InputEvent event;
  for (;;) {
    display_.WaitEvent(event, -1);
    if (event.type == InputEvent::Type::Mouse) {
      if (event.mouse.kind == kMousePress && event.mouse.button == kMouseRight) return std::nullopt;
      continue;
    }
    if (event.type != InputEvent::Type::Key) continue;
    const uint8_t c = KeyCharacter(event.key);
    if (c == kEsc) return std::nullopt;
    if (c == kCr) {
      // Enter on an empty field is ignored, so a caller never gets an empty string.
      if (!input_.empty()) return input_;
      continue;
    }
    if (c == kBs) {
      if (!input_.empty()) input_.pop_back();
      DrawField();
      continue;
    }
    // Comes after Esc, Enter and Backspace, which must still work when the field is full.
    if (c == 0 || Len(input_) >= fieldWidth_) continue;
    // The character kept is the one handed back for this kind of query, which need not be the one
    // typed; a refused one leaves the field as it was.
    if (const std::optional<char> stored = AcceptQueryCharacter(kind_, c)) {
      input_.push_back(*stored);
      DrawField();
    }
  }
}

}  // namespace korval
