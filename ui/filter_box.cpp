/*
 * Shows a box of tick marks for bands, modes, needed-only choice and spotter continents, and
 * changes the settings as the user switches them. The items are laid out once as a flat list;
 * drawing, key movement and mouse clicks all work from that list and a focus index. Each pass of
 * the loop redraws the items from the settings, so switching an item only has to change a setting.
 * Changes apply at once and stay when the box is closed; the configuration file is written only
 * through the save item.
 */
#include "ui/filter_box.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/added_messages.h"
#include "config/continent_set.h"
#include "ui/mouse_leftovers.h"
#include "ui/notice_box.h"
#include "ui/status_line.h"

namespace korval {

namespace {

// Layout columns from 1; rows counted from the top frame.
constexpr int kBoxLeft = 5, kBoxRight = 76;
// On a 25-line screen, with CentreRow at 12, the box runs from row 4 to row 19.
constexpr int kTopFromCentre = 8;
constexpr int kBoxRows = 15;  // from the top frame to the bottom one
constexpr int kHeadingColumn = 7;
constexpr int kItemColumn = 9;
constexpr int kBandCellWidth = 17;
constexpr int kBandsPerRow = 4;
constexpr int kModeCellWidth = 10;
constexpr int kContinentCellWidth = 9;
constexpr int kChoiceGap = 3;
constexpr int kBandsRow = 1, kModesRow = 6, kNeededRow = 8, kContinentsRow = 10, kSaveRow = 13;
constexpr int kTitleCentre = 40;
// Black on light grey as the help, the item under the cursor white on blue.
constexpr uint8_t kBoxText = 0, kBoxBack = 7;
constexpr uint8_t kFocusText = 15, kFocusBack = 1;
// The notice needs a slot of its own, because slot 1 holds the screen under the box until Run
// ends.
constexpr int kBoxSlot = 1, kNoticeSlot = 2;
constexpr int kRefusedToneHz = 400, kRefusedToneMs = 100;

enum class ItemKind : uint8_t { Band, Mode, Needed, Continent, Save };

struct Item {
  ItemKind kind;
  int index;   // the band or mode flag, the needed-only choice, the continent
  int row;     // rows below the top frame
  int column;  // layout column of its first cell
  std::string label;
};

// The bands in the order of their frequencies, as band letters.
constexpr std::string_view kBandOrder = "ABOCDEFGHIJKLMNS";
// In step with kBandOrder, which has 16 letters: the last two have no name here and take theirs
// from the message table.
constexpr std::array<std::string_view, 14> kBandNames = {"160 m", "80 m", "60 m", "40 m", "30 m", "20 m", "17 m",
                                                         "15 m",  "12 m", "10 m", "6 m",  "2 m",  "70 cm", "23 cm"};
constexpr std::array<std::string_view, kModeFlagCount> kModeNames = {"CW", "SSB", "RTTY"};

// The order of the list is also the order in which Left, Right and Tab walk; the save item must
// stay last for End to reach it.
std::vector<Item> LayOut(const MessageTable& m) {
  std::vector<Item> items;
  const std::string& words = m[kFilterBoxBandWordsMessage];
  for (std::size_t i = 0; i < kBandOrder.size(); ++i) {
    const int flag = BandFlagIndex(kBandOrder[i]);
    const std::string label = i < kBandNames.size() ? std::string(kBandNames[i]) : MessageItem(words, i - kBandNames.size());
    const int n = static_cast<int>(i);
    // Four bands to a row: for i = 5, 20 m, the row is 1 + 1 + 5 / 4 = 3 and the column 9 + 1 * 17
    // = 26.
    items.push_back({ItemKind::Band, flag, kBandsRow + 1 + n / kBandsPerRow, kItemColumn + n % kBandsPerRow * kBandCellWidth,
                     label});
  }
  for (int i = 0; i < kModeFlagCount; ++i) {
    // The letters must stay in the order of kModeNames, or a label would switch another mode's
    // flag.
    items.push_back({ItemKind::Mode, ModeFlagIndex("CSR"[i]), kModesRow + 1, kItemColumn + i * kModeCellWidth,
                     std::string(kModeNames[static_cast<std::size_t>(i)])});
  }
  int column = kItemColumn;
  for (int i = 0; i <= kNeededOnlyHighest; ++i) {
    std::string label = MessageItem(m[kFilterBoxNeededMessage], static_cast<std::size_t>(i));
    items.push_back({ItemKind::Needed, i, kNeededRow + 1, column, label});
    // The labels come from the message table and vary in length, so the columns are added up: 4
    // cells for the mark, the label, then the gap. After a label of 3 letters the column goes from
    // 9 to 19.
    column += 4 + static_cast<int>(label.size()) + kChoiceGap;
  }
  for (int c = 0; c < kContinentCount; ++c) {
    items.push_back({ItemKind::Continent, c, kContinentsRow + 1, kItemColumn + c * kContinentCellWidth,
                     kContinentCodes[static_cast<std::size_t>(c)]});
  }
  items.push_back({ItemKind::Save, 0, kSaveRow, kItemColumn, m[kFilterBoxSaveMessage]});
  return items;
}

// A stored set that limits nothing is shown with every continent ticked. Ticked and Switch both go
// through here, so a click acts on what the user sees.
uint8_t ShownContinents(const Settings& settings) {
  return ContinentSetLimits(settings.spotterContinents) ? settings.spotterContinents : kAllContinents;
}

bool Ticked(const Item& item, const Settings& settings) {
  switch (item.kind) {
    case ItemKind::Band: return settings.spotFilter.band[static_cast<std::size_t>(item.index)];
    case ItemKind::Mode: return settings.spotFilter.mode[static_cast<std::size_t>(item.index)];
    case ItemKind::Needed: return static_cast<int>(settings.neededOnly) == item.index;
    case ItemKind::Continent: return (ShownContinents(settings) & (1u << item.index)) != 0;
    case ItemKind::Save: return false;
  }
  return false;
}

// The ticked and the empty mark are equally wide, so redrawing after a switch covers the old text
// exactly, and the clickable width stays the same.
std::string ItemText(const Item& item, const Settings& settings) {
  const bool on = Ticked(item, settings);
  switch (item.kind) {
    case ItemKind::Save: return "[ " + item.label + " ]";
    case ItemKind::Needed: return std::string(on ? "(*) " : "( ) ") + item.label;
    default: return std::string(on ? "[x] " : "[ ] ") + item.label;
  }
}

class FilterBox {
 public:
  FilterBox(Display& display, Settings& settings, FilterKeys& fileKeys, FileStore& store,
            const std::filesystem::path& configDir)
      : display_(display), settings_(settings), fileKeys_(fileKeys), store_(store), configDir_(configDir),
        items_(LayOut(display.messages())), top_(display.CentreRow() - kTopFromCentre) {}

  void Run() {
    display_.SaveScreen(kBoxSlot);
    DrawFrame();
    for (;;) {
      // Drawn before each wait, which makes the last change of focus or setting visible.
      DrawItems();
      display_.ShowMousePointer();
      InputEvent event;
      display_.WaitEvent(event, -1);
      if (event.type == InputEvent::Type::Key) {
        if (event.key == kKeyEsc) break;
        Key(event.key);
      } else if (event.type == InputEvent::Type::Mouse && event.mouse.kind == kMousePress) {
        if (event.mouse.button == kMouseRight) {
          // Takes the event left by the right press, so that it does not reach the screen under
          // the box.
          DropMouseLeftover(display_);
          break;
        }
        Click(event.mouse);
      }
    }
    display_.RestoreScreen(kBoxSlot);
  }

 private:
  void DrawFrame() {
    const MessageTable& m = display_.messages();
    display_.DrawBox(BoxColumns(kBoxLeft, top_, kBoxRight, top_ + kBoxRows), kDoubleFrame, kShadow, kBoxText, kBoxBack);
    const std::string title = " " + m[kFilterBoxTitleMessage] + " ";
    // Centred on column 40: a title of 12 characters, blanks included, starts at column 34.
    display_.WriteAt(AtColumn(kTitleCentre - static_cast<int>(title.size()) / 2, top_), title);
    const std::array<int, 4> headingRows = {kBandsRow, kModesRow, kNeededRow, kContinentsRow};
    for (std::size_t i = 0; i < headingRows.size(); ++i) {
      display_.WriteAt(AtColumn(kHeadingColumn, top_ + headingRows[i]), MessageItem(m[kFilterBoxHeadingsMessage], i));
    }
    const std::string hint = " " + m[kFilterBoxHintMessage] + " ";
    display_.WriteAt(AtColumn(kTitleCentre - static_cast<int>(hint.size()) / 2, top_ + kBoxRows), hint);
  }

  void DrawItems() {
    Screen& screen = display_.screen();
    const uint8_t normal = static_cast<uint8_t>(kBoxText + 16 * kBoxBack);
    const uint8_t focus = static_cast<uint8_t>(kFocusText + 16 * kFocusBack);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& item = items_[i];
      // Stops the text short of the right frame: from column 60 there is room for 16 cells, up to
      // column 75.
      const int room = kBoxRight - item.column;
      const std::string text = ItemText(item, settings_).substr(0, static_cast<std::size_t>(room));
      screen.PutText(top_ + item.row, item.column - 1, text, i == focus_ ? focus : normal);
    }
  }

  void Key(KeyCode key) {
    const std::size_t last = items_.size() - 1;
    switch (key) {
      case kKeySpace:
      case kKeyEnter: Switch(items_[focus_]); break;
      case kKeyRight:
      case kKeyTab: focus_ = focus_ == last ? 0 : focus_ + 1; break;
      case kKeyLeft: focus_ = focus_ == 0 ? last : focus_ - 1; break;
      case kKeyHome: focus_ = 0; break;
      case kKeyEnd: focus_ = last; break;
      case kKeyDown: MoveToRow(+1); break;
      case kKeyUp: MoveToRow(-1); break;
      default: break;
    }
  }

  // To the item nearest in column on the next row of items up or down.
  void MoveToRow(int direction) {
    const Item& from = items_[focus_];
    int row = -1;
    for (const Item& item : items_) {
      const bool beyond = direction > 0 ? item.row > from.row : item.row < from.row;
      if (beyond && (row < 0 || std::abs(item.row - from.row) < std::abs(row - from.row))) row = item.row;
    }
    if (row < 0) return;
    std::size_t best = focus_;
    int distance = -1;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].row != row) continue;
      const int d = std::abs(items_[i].column - from.column);
      if (distance < 0 || d < distance) {
        distance = d;
        best = i;
      }
    }
    focus_ = best;
  }

  void Click(const MouseEvent& mouse) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& item = items_[i];
      // Mouse columns count from 0, layout columns from 1. The mark and the whole label can be
      // clicked.
      const int first = item.column - 1;
      const int width = static_cast<int>(ItemText(item, settings_).size());
      if (mouse.row == top_ + item.row && mouse.column >= first && mouse.column < first + width) {
        focus_ = i;
        // Done before the switch, so that the click's leftover is gone when the save item puts up
        // its notice.
        DropMouseLeftover(display_);
        Switch(item);
        return;
      }
    }
  }

  void Switch(const Item& item) {
    switch (item.kind) {
      case ItemKind::Band: {
        bool& shown = settings_.spotFilter.band[static_cast<std::size_t>(item.index)];
        shown = !shown;
        break;
      }
      case ItemKind::Mode: {
        bool& shown = settings_.spotFilter.mode[static_cast<std::size_t>(item.index)];
        shown = !shown;
        break;
      }
      // These items exclude one another; picking the current one again changes nothing.
      case ItemKind::Needed: settings_.neededOnly = static_cast<NeededOnly>(item.index); break;
      case ItemKind::Continent: {
        // Flips one bit of the shown set. If all are shown, switching index 2 clears the bit of
        // value 4 and leaves the others ticked.
        const uint8_t set = static_cast<uint8_t>(ShownContinents(settings_) ^ (1u << item.index));
        // No continent at all would hide every spotter the country file knows: refused.
        if (set == 0) {
          // A short tone only: the error sound's wait would swallow the keys typed after it.
          if (display_.settings().soundOn) display_.Tone(kRefusedToneHz, kRefusedToneMs);
          // The setting has not been touched yet, so the last continent simply stays ticked.
          return;
        }
        // The full set is stored as 0, the form ShownContinents turns back into all ticks.
        settings_.spotterContinents = set == kAllContinents ? 0 : set;
        break;
      }
      case ItemKind::Save: Save(); break;
    }
  }

  void Save() {
    const FilterKeys now = FilterKeysOf(settings_);
    const bool saved = SaveFilterKeys(store_, configDir_, now, fileKeys_);
    // Updated only after a successful write, so that fileKeys_ keeps matching the last saved state
    // and a failed save can be tried again.
    if (saved) fileKeys_ = now;
    const MessageTable& m = display_.messages();
    Notice notice = NoticeIn(display_, saved ? kFile : kErr, m[saved ? kFilterBoxSavedMessage : kFilterBoxNotSavedMessage]);
    notice.slot = kNoticeSlot;
    notice.sound = saved ? Notice::Sound::Confirm : Notice::Sound::Error;
    // Only a failure sets its own wait, to go with the error sound; a confirmation keeps the
    // notice's default.
    if (!saved) notice.waitMs = AfterErrorSoundMs(display_);
    ShowNotice(display_, notice);
  }

  // The session holds references to the caller's objects, which must outlive it; ShowFilterBox
  // ensures this by running it as a temporary within one call.
  Display& display_;
  Settings& settings_;
  FilterKeys& fileKeys_;
  FileStore& store_;
  const std::filesystem::path& configDir_;
  std::vector<Item> items_;
  int top_;
  std::size_t focus_ = 0;
};

}  // namespace

void ShowFilterBox(Display& display, Settings& settings, FilterKeys& fileKeys, FileStore& store,
                   const std::filesystem::path& configDir) {
  FilterBox(display, settings, fileKeys, store, configDir).Run();
}

}  // namespace korval
