/*
 * Runs the small box in which an IOTA reference is typed and turns the keys into its index. Run
 * saves the screen, draws the box and loops on events; characters and Backspace go to input_,
 * which decides what is accepted, while the methods here mirror its state on the screen. The place
 * of the next character is worked out from the length of the accepted text, so there is no
 * separate position to keep in step.
 */
#include "ui/iota/iota_goto.h"

#include <string>

#include "iota/iota_goto_input.h"
#include "platform/ascii.h"
#include "ui/iota/iota_texts.h"

namespace korval {
namespace {

constexpr int kGotoSlot = 2;
constexpr int kPopupLeftBase = 37, kPopupRightBase = 43;
constexpr int kPromptIndent = 2;
constexpr int kFieldColumn = 37;
constexpr int kFieldWidth = 6;
constexpr int kDashColumn = 39;
// The refusal tone sounds whatever the sound setting says.
constexpr int kRefusalHz = 1000, kRefusalMs = 100;

class GotoBox {
 public:
  explicit GotoBox(Display& display) : display_(display), fieldRow_(display.CentreRow() + 1) {}

  std::optional<int> Run() {
    display_.SaveScreen(kGotoSlot);
    Draw();
    InputEvent event;
    for (;;) {
      display_.WaitEvent(event, -1);
      if (event.type == InputEvent::Type::Mouse) {
        if (event.mouse.kind == kMousePress && event.mouse.button == kMouseRight) break;
        continue;
      }
      if (event.type != InputEvent::Type::Key) continue;
      const uint8_t c = KeyCharacter(event.key);
      if (c == MessageTable::kCancelKey) break;
      if (c == '\r') {
        // Enter on an incomplete reference does nothing. Type has already hidden the text cursor
        // once the input is complete, so this way out does not hide it.
        if (input_.Complete()) {
          display_.RestoreScreen(kGotoSlot);
          return input_.Index();
        }
      } else if (c == kBs) {
        Backspace();
      } else if (c != 0) {
        Type(static_cast<char>(c));
      }
    }
    display_.RestoreScreen(kGotoSlot);
    display_.HideTextCursor();
    return std::nullopt;
  }

 private:
  // The screen column under which the next character goes: the "-" is skipped.
  int CursorColumn() const {
    // With two letters typed the next character goes to 37 + 2 + 1 = 40, past the dash in 39.
    const int typed = static_cast<int>(input_.Text().size());
    return kFieldColumn + typed + (typed >= kIotaGotoLetters ? 1 : 0);
  }

  void UseSearch() { display_.UseElementColours(2 * kSearch - 1, 2 * kSearch); }
  void UseInverted() { display_.UseElementColours(2 * kSearch, 2 * kSearch - 1); }

  void PlaceCursor() {
    display_.SelectMainWindow();
    display_.screen().GotoXY(CursorColumn(), fieldRow_);
  }

  void Draw() {
    const std::string& prompt = display_.messages()[iota_texts::kGotoPrompt];
    const int half = static_cast<int>(prompt.size()) / 2;
    display_.popup().SetColumns(kPopupLeftBase - half, half + kPopupRightBase);
    const ColourTable& colours = display_.colours();
    const int centre = display_.CentreRow();
    display_.DrawBox(BoxColumns(display_.popup().Left(), centre - 2, display_.popup().Right(), centre + 2), kSingleFrame, kShadow,
                     colours.Text(kSearch), colours.Back(kSearch));
    display_.WriteAt(AtColumn(display_.popup().Left() + kPromptIndent, centre - 1), prompt + " :");
    UseInverted();
    display_.WriteAt(AtColumn(kFieldColumn, fieldRow_), std::string(kFieldWidth, ' '));
    UseSearch();
    display_.WriteAt(AtColumn(kDashColumn, fieldRow_), "-");
    // Type and Backspace write without choosing colours, so the inverted pair must be the last one
    // set here.
    UseInverted();
    PlaceCursor();
    display_.ShowTextCursor();
  }

  void Type(char c) {
    // Read before input_ takes the character, since an accepted one lengthens the text and moves
    // the column on.
    const int column = CursorColumn();
    switch (input_.Type(c)) {
      case IotaGotoInput::Outcome::Accepted:
        display_.WriteAt(AtColumn(column, fieldRow_), input_.Text().substr(input_.Text().size() - 1));
        PlaceCursor();
        if (input_.Complete()) display_.HideTextCursor();
        break;
      case IotaGotoInput::Outcome::Refused:
        display_.Tone(kRefusalHz, kRefusalMs);
        break;
      case IotaGotoInput::Outcome::Ignored:
        break;
    }
  }

  void Backspace() {
    if (!input_.Backspace()) return;
    PlaceCursor();
    // input_ has already dropped the character, so the cursor column is the one to blank. Going
    // from two letters to one gives 38, and the dash in 39 stays.
    display_.WriteAt(AtColumn(CursorColumn(), fieldRow_), " ");
    // Completing the reference hid the cursor; with a character gone there is room to type again.
    display_.ShowTextCursor();
  }

  Display& display_;
  const int fieldRow_;
  IotaGotoInput input_;
};

}  // namespace

std::optional<int> IotaGoto(Display& display) { return GotoBox(display).Run(); }

}  // namespace korval
