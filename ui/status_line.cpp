#include "ui/status_line.h"

#include "config/added_messages.h"
#include "platform/ascii.h"
#include "ui/notice_box.h"

#include <array>
#include <span>
#include <utility>
#include <vector>

namespace korval {

namespace {

constexpr int TextSlot(ColourElement e) { return 2 * e - 1; }
constexpr int BackSlot(ColourElement e) { return 2 * e; }

constexpr int kLegendWidth = 79;
constexpr std::size_t kModeWordWidth = 18;
constexpr std::size_t kExitLabelMax = 6;
constexpr std::size_t kExitFieldWidth = 7;
constexpr std::size_t kBrowserLabelWidth = 6;
constexpr std::size_t kShowStatusWidth = 31;
constexpr std::size_t kShowLabelMax = 6;
constexpr std::size_t kShowExitColumn = 75;  // the SHOW legend's fill ends before message 7 here
constexpr std::size_t kDayNameWidth = 3;
constexpr int kDaysPerWeek = 7;

constexpr uint8_t kSoundOnGlyph = 0x0E;  // the note
constexpr uint8_t kSoundOffGlyph = 'O';
constexpr uint8_t kPrinterOffGlyph = 0x17;
const std::string kEnterGlyph = "\x11\xD9";

// Help box geometry and colours (black on light grey).
constexpr int kHelpLeft = 7, kHelpRight = 73;
constexpr int kHelpTopFromCentre = 10, kHelpBottomFromCentre = 9;
constexpr int kHelpNameColumn = 23;
constexpr int kHelpTextColumn = 11;
constexpr int kHelpSeparatorWidth = 65;
constexpr uint8_t kHelpText = 0, kHelpBack = 7;

// Title box (yellow on red), banner and pacing.
constexpr int kTitleLeft = 16, kTitleRight = 63;
constexpr int kTitleTopFromCentre = 6, kTitleBottomFromCentre = 4;
constexpr int kTitleTextColumn = 20;
constexpr int kTitleVersionRowFromCentre = 3;  // screen row from 1
constexpr int kBannerTopFromCentre = 3;        // screen row from 1, counted upwards
constexpr int kBannerRows = 5;
constexpr uint8_t kTitleText = 14, kTitleBack = 4;
constexpr uint8_t kBannerGlyph = 0xB2;
constexpr uint32_t kBannerColumnPauseMs = 30;
constexpr uint16_t kTitleWaitMs = 1000;

// Busy notice.
constexpr int kBusyMessage = 109;
constexpr int kBusyToneHz = 1200, kBusyToneMs = 200;
constexpr uint16_t kBusyWaitMs = 1200;

// The block letters of the name, a row each, '#' for a filled cell; a blank column between letters.
constexpr std::array<std::string_view, kBannerRows> kBannerShape = {
    "#...# .###. ####. #...# .###. #...",
    "#..#. #...# #...# #...# #...# #...",
    "###.. #...# ####. #...# ##### #...",
    "#..#. #...# #..#. .#.#. #...# #...",
    "#...# .###. #...# ..#.. #...# ####",
};

// A text cut to `width` characters and padded with spaces to it.
std::string Field(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string Cut(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }
// Cut or filled with blanks to the width: the left half of a help row that holds two keys.

void UseElement(Display& display, ColourElement element) {
  display.UseElementColours(TextSlot(element), BackSlot(element));
}

constexpr int kReceiveWord = 28, kConnectedWord = 29;
constexpr int kModeWordFirstColumn = 15;

// The mode word, and with a rig set the radio's frequency and mark after it, in the 18 cells of
// the mode word. Where the word and the frequency do not both fit, the short word stands, cut
// if need be: the frequency is what the operator looks there for.
struct ModeWordCells {
  std::string word;  // as shown, without the blanks after it
  std::string rig;   // the frequency and the mark cell; empty without a rig
};

ModeWordCells ModeWordOf(const Display& display, bool connected) {
  const MessageTable& messages = display.messages();
  const std::string& word = messages[connected ? kConnectedWord : kReceiveWord];
  const StatusValues& status = display.Status();
  if (!status.rigSet) return {Cut(word, kModeWordWidth), ""};
  std::string rig = Cut(status.rigFrequency, kModeWordWidth - 1) + (status.rigAnswering ? ' ' : kRigSilentMark);
  // One blank between the word and the frequency.
  const std::size_t room = kModeWordWidth - std::min(kModeWordWidth, rig.size() + 1);
  const std::string& shown =
      word.size() <= room ? word : messages[connected ? kShortConnectedWordMessage : kShortReceiveWordMessage];
  std::string cut = Cut(shown, room);
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return {cut, rig};
}

std::string ModeWordField(const Display& display, bool connected) {
  const ModeWordCells cells = ModeWordOf(display, connected);
  return Field(cells.word, kModeWordWidth - cells.rig.size()) + cells.rig;
}

}  // namespace

std::string BannerColumns() {
  std::string columns;
  const std::size_t width = kBannerShape[0].size();
  for (std::size_t c = 0; c < width; ++c) {
    uint8_t bits = 0;
    for (int r = 0; r < kBannerRows; ++r) {
      bits = static_cast<uint8_t>(bits << 1);
      if (kBannerShape[static_cast<std::size_t>(r)][c] == '#') bits |= 1;
    }
    columns.push_back(static_cast<char>(bits));
  }
  return columns;
}

void DrawLegendLine(Display& display, std::string_view text, bool clear) {
  Screen& screen = display.screen();
  display.HideMousePointer();
  screen.SetWindow(1, 1, kScreenColumns, 1);
  UseElement(display, kSta);
  if (clear) screen.ClearWindow();
  // 79 characters at most: an 80th would scroll the one-row window.
  screen.Write(text.substr(0, kLegendWidth));
  display.SelectMainWindow();
  display.ShowMousePointer();
}

bool BytesLostMark::Update(uint64_t lostSoFar, uint64_t nowMs) {
  if (lostSoFar != seen_) {
    // Seen when the main loop next looks, which after a long dialog is when the operator can
    // see the status line again.
    seen_ = lostSoFar;
    shown_ = true;
    lastLossMs_ = nowMs;
  } else if (shown_ && nowMs - lastLossMs_ >= kShownMs) {
    shown_ = false;
  }
  return shown_;
}

std::string StatusLineText(const Display& display, const LocalDateTime& now) {
  const MessageTable& messages = display.messages();
  const Settings& settings = display.settings();
  const StatusValues& status = display.Status();

  const std::string exitLabel = Cut(messages[7], kExitLabelMax);
  const std::string exitFill(kExitFieldWidth - exitLabel.size(), ' ');
  const std::string nameField = " " + std::string(kProgramName) + " " + std::string(kVersionText) + "  ";
  const int weekday = ((now.weekday % kDaysPerWeek) + kDaysPerWeek) % kDaysPerWeek;
  const std::string dayName = Field(
      std::string_view(messages[1]).substr(std::min(messages[1].size(), static_cast<std::size_t>(weekday) * kDayNameWidth)),
      kDayNameWidth);
  const std::string dateField = dayName + " " + status.day + "." + status.month + "." + TwoDigits(now.year) +
                                "   " + status.hour + ":" + status.minute;
  const char sound = static_cast<char>(settings.soundOn ? kSoundOnGlyph : kSoundOffGlyph);
  const char alarm = static_cast<char>('0' + settings.alarmLevel % 4);
  const std::string indicators = std::string{sound} + " " + alarm + " ";

  // The log and link marks stand in blanks between the time and the indicators.
  const auto marked = [&status](std::string text) {
    if (status.logNotWritten) text[kStatusLogColumn - 1] = kLogNotWrittenMark;
    if (status.linkDown) text[kStatusLinkColumn - 1] = kLinkDownMark;
    if (status.bytesLost) text[kStatusBytesLostColumn - 1] = kBytesLostMark;
    if (status.filterActive) text[kStatusFilterColumn - 1] = kFilterMark;
    return text;
  };
  switch (display.StatusScreen()) {
    case ScreenState::Receive: {
      std::string text = marked(nameField + ModeWordField(display, false) + " " + dateField + "     M " +
                                static_cast<char>(status.printerIndicator) + " " + indicators + exitFill + "Alt-X=" +
                                exitLabel);
      if (status.nodeText) text[kStatusNodeTextColumn - 1] = kNodeTextMark;
      return text;
    }
    case ScreenState::Connected:
      return marked(nameField + ModeWordField(display, true) + " " + dateField + "     M F " + indicators +
                    exitFill + "Alt-X=" + exitLabel);
    case ScreenState::ConnectedCapture:
      return marked(nameField + "RX:" + Field(status.captureName, StatusValues::kCaptureNameWidth) + "    " +
                    dateField + "   R M F " + indicators + exitFill + "Alt-X=" + exitLabel);
    case ScreenState::LogBrowser:
      return " " + Field(messages[17], kBrowserLabelWidth) + "    0 -     0  " + kEnterGlyph +
             ":EDIT  F3:MARK  F4:PURGE  F5:TRIM" + std::string(11, ' ') + exitFill + exitLabel + ":Esc";
    case ScreenState::ShowList: {
      std::string text = nameField + "SHOW/DX  " + Field(messages[62], kShowStatusWidth) + " " + kEnterGlyph +
                         " = " + Cut(messages[8], kShowLabelMax);
      // Blanks up to column 75 - length, so that message 7 and ":Esc" end in column 79.
      const std::size_t labelStart = kShowExitColumn - exitLabel.size();
      if (text.size() < labelStart) text.resize(labelStart, ' ');
      return text + exitLabel + ":Esc";
    }
    case ScreenState::DxccScreens:
      return nameField + "DXCC  " + kEnterGlyph + ":EDIT  INS  DEL  F2:SEARCH  F3:SCORE  F4:PRINT" + exitFill +
             exitLabel + ":Esc";
  }
  return std::string();
}

int StatusModeWordEnd(const Display& display) {
  return kModeWordFirstColumn - 1 + static_cast<int>(ModeWordOf(display, display.Connected()).word.size());
}

void DrawStatusLine(Display& display) {
  Screen& screen = display.screen();
  const int cursorX = screen.WhereX();
  const int cursorY = screen.WhereY();
  display.HideMousePointer();
  const int row = display.Lines();
  screen.SetWindow(1, row, kScreenColumns, row);
  UseElement(display, kSta);
  screen.ClearWindow();
  screen.Write(StatusLineText(display, display.platform().clock.Now()).substr(0, kLegendWidth));
  if (display.Connected()) {
    UseElement(display, kInput);
    display.SelectInputWindow();
    screen.GotoXY(display.InputLineShown().cursorIndex - display.InputLineShown().offset, 1);
  } else {
    UseElement(display, kInfo);
    screen.SetWindow(1, 2, kLegendWidth, display.MainBottom() + 1);
    screen.GotoXY(cursorX, cursorY);
  }
  display.ShowMousePointer();
}

std::string MessageItem(const std::string& text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = text.find(kMessageItemSeparator, start);
    if (start == std::string::npos) return std::string();
    ++start;
  }
  return text.substr(start, text.find(kMessageItemSeparator, start) - start);
}

namespace {

// The frame both help pages share: the box, the spaced title, the name and the separator.
void DrawHelpFrame(Display& display) {
  const MessageTable& m = display.messages();
  const int centre = display.CentreRow();
  display.DrawBox(BoxColumns(kHelpLeft, centre - kHelpTopFromCentre, kHelpRight, centre + kHelpBottomFromCentre),
                  kDoubleFrame, kShadow, kHelpText, kHelpBack);
  std::string title;
  for (char c : Cut(m[30], 5)) title += std::string(" ") + c;
  title += ' ';
  display.WriteAt(AtColumn(40 - static_cast<int>(title.size() / 2), centre - kHelpTopFromCentre), title);
  display.WriteAt(AtColumn(kHelpNameColumn, centre - 9),
                  std::string(kProgramName) + "  V " + std::string(kVersionText) + " (" + std::string(kVersionDate) + ")");
  display.WriteAt(AtColumn(kHelpLeft, centre - 8), "\xC7" + std::string(kHelpSeparatorWidth, '\xC4') + "\xB6");
}

// The help lines from the first row under the separator; a line longer than the box's inner
// width from its column stops at the frame.
void WriteHelpLines(Display& display, std::span<const std::string> lines) {
  const std::size_t room = static_cast<std::size_t>(kHelpRight - kHelpTextColumn);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    display.WriteAt(AtColumn(kHelpTextColumn, display.CentreRow() - 7 + static_cast<int>(i)), Cut(lines[i], room));
  }
}

// A second entry on a help line, in the right half: the box has a row for each line only.
constexpr std::size_t kHelpSecondEntryColumn = 28;
std::string Beside(std::string line, const std::string& entry) {
  if (line.size() < kHelpSecondEntryColumn) line.resize(kHelpSecondEntryColumn, ' ');
  return line + entry;
}
// The same from another column, two blanks after a line that reaches it.
constexpr std::size_t kHelpFilterEntryColumn = 36;
std::string BesideAt(std::string line, const std::string& entry, std::size_t column) {
  line.resize(std::max(column, line.size() + 2), ' ');
  return line + entry;
}

// The second page: every cell of the status line, then the colours of the DX window, each word
// shown in its own colour.
constexpr std::size_t kCellLabelWidth = 9;
constexpr int kSecondSampleColumn = 42;
constexpr std::size_t kSampleWidth = 29;
constexpr int kColourHeadingRow = 4;  // rows counted from CentreRow

void ShowStatusAndColourHelp(Display& display) {
  const MessageTable& m = display.messages();
  const std::string& marks = m[kHelpStatusCellsMessage];
  const std::string& keys = m[kHelpStatusKeysMessage];
  const auto cell = [](std::string label, const std::string& words, std::string_view key = {}) {
    label.resize(kCellLabelWidth, ' ');
    return label + words + (key.empty() ? "" : " (" + std::string(key) + ")");
  };
  const std::string printer = std::string("P / ") + static_cast<char>(kPrinterOffGlyph);
  const std::string sound = std::string{static_cast<char>(kSoundOnGlyph)} + " / O";
  std::string rigLabel = "14025.3";
  rigLabel += kRigSilentMark;
  const std::array<std::string, 11> lines = {
      MessageItem(marks, 0),
      cell(std::string{kLogNotWrittenMark}, MessageItem(marks, 1)),
      Beside(cell(std::string{kLinkDownMark}, MessageItem(marks, 2)),
             cell(std::string{kNodeTextMark}, m[kHelpNodeTextCellMessage], "Alt-M")),
      cell("R", MessageItem(marks, 3), "Alt-R"),
      Beside(cell(std::string{kBytesLostMark}, MessageItem(marks, 4)),
             cell(std::string{kFilterMark}, m[kHelpFilterCellMessage], "Alt-F")),
      cell("M", MessageItem(keys, 0), "Alt-M"),
      cell(printer, MessageItem(keys, 1), "Alt-P"),
      cell("F", MessageItem(keys, 2), "Alt-F10"),
      cell(sound, MessageItem(keys, 3), "Alt-G"),
      cell("0 1 2 3", MessageItem(keys, 4), "Alt-B"),
      cell(rigLabel, m[kHelpRigCellMessage]),
  };
  DrawHelpFrame(display);
  WriteHelpLines(display, lines);

  const std::string& colours = m[kHelpColoursMessage];
  const std::string& more = m[kHelpMoreColoursMessage];
  const int centre = display.CentreRow();
  display.WriteAt(AtColumn(kHelpTextColumn, centre + kColourHeadingRow), Cut(MessageItem(colours, 0), kSampleWidth));
  const std::array<std::pair<ColourElement, std::string>, 8> samples = {{
      {kNoWkd, MessageItem(colours, 1)}, {kNoCfm, MessageItem(colours, 2)},
      {kInfo, MessageItem(colours, 3)},  {kDxStn, MessageItem(colours, 4)},
      {kIotaM, MessageItem(more, 0)},    {kIotaW, MessageItem(more, 1)},
      {kTalk, MessageItem(more, 2)},     {kAllTimeNew, m[kHelpNewColourMessage]},
  }};
  Screen& screen = display.screen();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int row = centre + kColourHeadingRow + 1 + static_cast<int>(i / 2);
    const int column = i % 2 == 0 ? kHelpTextColumn : kSecondSampleColumn;
    screen.PutText(row, column - 1, " " + Cut(samples[i].second, kSampleWidth - 2) + " ",
                   display.ElementAttribute(samples[i].first));
  }
  // Where the reason for a colour is told stands in the bottom frame, as the first page's hint.
  if (const std::string& why = m[kHelpWhyColourMessage]; !why.empty()) {
    const std::string hint = " " + Cut(why, kHelpSeparatorWidth - 4) + " ";
    display.WriteAt(AtColumn(40 - static_cast<int>(hint.size() / 2), centre + kHelpBottomFromCentre), hint);
  }
}

}  // namespace

void ShowHelp(Display& display) {
  const MessageTable& m = display.messages();
  const int centre = display.CentreRow();
  display.SaveScreen(1);
  DrawHelpFrame(display);

  const std::string soundHint = std::string("   [ ") + static_cast<char>(kSoundOnGlyph) + " / O ]";
  const std::string printHint = std::string(" [ P / ") + static_cast<char>(kPrinterOffGlyph) + " ]";
  const std::array<std::string, 7> common = {
      "Alt-B   : " + m[31], "Alt-D   : " + m[32], "Alt-G   : " + m[33] + soundHint,
      "Alt-M   : " + m[34], "Alt-N   : " + m[35], "", ""};
  std::array<std::string, 16> lines;
  for (std::size_t i = 0; i < 5; ++i) lines[i] = common[i];
  lines[1] = BesideAt(lines[1], "Alt-F   : " + m[kFilterBoxHelpMessage], kHelpFilterEntryColumn);
  if (display.Connected()) {
    const std::array<std::string, 11> rest = {
        "Alt-P   : " + m[45], "Alt-R   : " + m[46],  "Alt-S   : " + m[47], "Alt-W   : " + m[48],
        "Alt-X   : " + m[25], "F8      : " + m[42],  "F9      : " + m[43], "F10     : " + m[44],
        "Alt-F1..F9 : " + m[49], "Alt-F10 : " + m[50], "Up      : " + m[51]};
    for (std::size_t i = 0; i < rest.size(); ++i) lines[5 + i] = rest[i];
    lines[7] = Beside(lines[7], "Alt-Q : " + MessageItem(m[kHelpRigKeysMessage], 1));
  } else {
    const std::array<std::string, 11> rest = {
        "Alt-P   : " + m[36] + printHint, "Alt-X   : " + m[25], "F2      : SHOW/DX (" + m[37] + ")",
        "F3      : SHOW/WWV",             "F4      : SHOW/DX " + m[38], "F5      : SHOW/DX " + m[39],
        "F6      : SHOW/DX " + m[40],     "F7      : SHOW/DX " + m[41], "F8      : " + m[42],
        "F9      : " + m[43],             "F10     : " + m[44]};
    for (std::size_t i = 0; i < rest.size(); ++i) lines[5 + i] = rest[i];
    lines[8] = Beside(lines[8], "Alt-T : " + MessageItem(m[kHelpRigKeysMessage], 0));
    // The exit question's text can take half the box: the band map stands beside the F8 line.
    lines[13] = BesideAt(lines[13], "Alt-A   : " + m[kBandMapTitleMessage], kHelpFilterEntryColumn);
  }
  WriteHelpLines(display, lines);
  // The way to the second page stands in the bottom frame, as the title in the top one.
  const std::string pageHint = MessageItem(m[kHelpMoreColoursMessage], 3);
  if (!pageHint.empty()) {
    const std::string hint = " " + Cut(pageHint, kHelpSeparatorWidth - 4) + " ";
    display.WriteAt(AtColumn(40 - static_cast<int>(hint.size() / 2), centre + kHelpBottomFromCentre), hint);
  }

  display.UseColours(display.CurrentText(), 0);
  display.ShowMousePointer();
  const InputEvent closing = display.WaitKeyOrClick();
  if (closing.type == InputEvent::Type::Key && closing.key == kKeyPgDn) {
    ShowStatusAndColourHelp(display);
    display.UseColours(display.CurrentText(), 0);
    display.ShowMousePointer();
    display.WaitKeyOrClick();
  }
  display.RestoreScreen(1);
  if (display.Connected()) {
    display.RestoreInputCursor();
  } else {
    UseElement(display, kInfo);
  }
}

void ShowTitle(Display& display) {
  Screen& screen = display.screen();
  const int centre = display.CentreRow();
  display.HideMousePointer();
  screen.SetWindow(1, 1, kScreenColumns, display.Lines());
  screen.ClearWindow();
  display.DrawBox(BoxColumns(kTitleLeft, centre - kTitleTopFromCentre, kTitleRight, centre + kTitleBottomFromCentre),
                  kSingleFrame, kShadow, kTitleText, kTitleBack);
  screen.GotoXY(kTitleTextColumn, centre + kTitleVersionRowFromCentre);
  screen.Write("V " + std::string(kVersionText) + " (" + std::string(kVersionDate) + ")    ");

  const std::string columns = BannerColumns();
  const int topRow = centre - kBannerTopFromCentre - 1;  // counted from 0
  Clock& clock = display.platform().clock;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto bits = static_cast<uint8_t>(columns[i]);
    for (int r = 0; r < kBannerRows; ++r) {
      if (bits & (1u << (kBannerRows - 1 - r))) {
        screen.PutCell(topRow + r, kTitleTextColumn - 1 + static_cast<int>(i), kBannerGlyph, screen.Attribute());
      }
    }
    display.Flush();
    clock.SleepMs(kBannerColumnPauseMs);
  }
  display.WaitKeyOrTimeout(kTitleWaitMs);
}

void SayWhatIsMissing(Display& display) {
  const Settings& settings = display.settings();
  std::vector<std::string> lines;
  if (!settings.myCallGiven) lines.push_back(display.messages()[kNoMyCallMessage]);
  if (!settings.positionGiven) lines.push_back(display.messages()[kNoPositionMessage]);
  if (lines.empty()) return;
  Notice notice = NoticeIn(display, kFile, std::move(lines));
  notice.waitMs = kMissingNoticeMs;
  notice.keyKept = true;
  notice.coloursBeforeRestore = kInfo;
  ShowNotice(display, notice);
}

void BusyNotice(Display& display) {
  Notice notice = NoticeIn(display, kMonWin, display.messages()[kBusyMessage]);
  notice.tones = {{kBusyToneHz, kBusyToneMs}};
  notice.waitMs = kBusyWaitMs;
  notice.coloursBeforeRestore = kMon;
  ShowNotice(display, notice);
  display.ShowTextCursor();
}

}  // namespace korval
