/*
 * Asks where the DXCC report should go and then writes it to a file or sends it to the printer.
 * Control runs from the destination question to one of two branches; the file branch goes on
 * through the name field and, for a file that exists, the overwrite question. Each step saves the
 * screen in slot 2 and restores it before the next step saves again, so the steps must not be
 * nested. Box rows depend on the popup shift, which has to be set before the first box is drawn.
 * The table is only read, and its lines are built when they are about to be written.
 */
#include "ui/dxcc/dxcc_report_dialog.h"

#include <string>
#include <vector>

#include "dxcc/dxcc_report.h"
#include "platform/ascii.h"
#include "ui/dxcc/dxcc_messages.h"
#include "ui/mouse_leftovers.h"
#include "ui/notice_box.h"
#include "ui/printer/file_name_field.h"

namespace korval {

namespace {

namespace msg = dxcc_messages;

// Each colour element owns two neighbouring slots, text first: element 3 has slots 5 and 6.
constexpr int TextSlot(ColourElement e) { return 2 * e - 1; }
constexpr int BackSlot(ColourElement e) { return 2 * e; }

// Rows are screen rows from 0, given from CentreRow + PopupShift.
constexpr int kChoiceLeft = 25, kChoiceRight = 55, kChoiceTop = -7, kChoiceBottom = -4;
// The second answer is placed by its last column: a text of 10 characters starts at 52 - 10 + 1 =
// 43.
constexpr int kFirstChoiceColumn = 28, kSecondChoiceEnd = 52;
constexpr int kNameLeft = 20, kNameRight = 60, kNameTop = -8, kNameBottom = -4;
constexpr int kExistsTop = -7, kExistsBottom = -4;
constexpr int kProgressTop = -7, kProgressBottom = -5;
// Boxes sized by their text reach half its length beyond these columns: 20 characters give a box
// from 28 to 52.
constexpr int kBoxLeftBase = 38, kBoxRightBase = 42;
constexpr int kCentreColumn = 40;
constexpr int kFirstAnswerIndent = 2, kSecondAnswerGap = 3;
constexpr uint8_t kHotText = 14, kHotBack = 4;
// A notice line must fit between the screen's edges with its frame and shadow.
constexpr std::size_t kNoticeMax = 70;

enum Choice { kCancelled = 0, kFirst = 1, kSecond = 2 };

int Length(const std::string& text) { return static_cast<int>(text.size()); }

// The key letters of two answers: the first letter of each, or the second letter of the second
// when both begin alike. Index into each text.
struct HotLetters {
  std::size_t first = 0, second = 0;
};
// For "File" and "Fax" the indexes are 0 and 1, giving F and a. An empty text or a second text of
// one letter keeps index 0, so callers check the length before they use an index.
HotLetters HotLettersOf(const std::string& a, const std::string& b) {
  HotLetters hot;
  if (!a.empty() && !b.empty() && b.size() > 1 && AsciiUpper(a[0]) == AsciiUpper(b[0])) hot.second = 1;
  return hot;
}

class ReportDialog {
 public:
  explicit ReportDialog(DxccScreens& screens) : screens_(screens), d_(screens.display) {}

  void Run() {
    // Row() adds the popup's shift, so the popup is placed before any box asks for a row.
    d_.popup().PlaceBelowHighlight(d_.CentreRow());
    const int choice = AskDestination();
    if (choice == kFirst) {
      ToFile();
    } else if (choice == kSecond) {
      ToPrinter();
    }
    // The boxes switch to other colours, so the kShow pair is selected again on each way out, a
    // cancelled question included.
    UseShowColours();
  }

 private:
  int Row(int fromCentre) const { return d_.CentreRow() + d_.popup().Shift() + fromCentre; }
  void UseShowColours() { d_.UseElementColours(TextSlot(kShow), BackSlot(kShow)); }
  void UseMonWin() { d_.UseElementColours(TextSlot(kMonWin), BackSlot(kMonWin)); }
  void DrawMonWinBox(int left, int top, int right, int bottom) {
    d_.DrawBox(BoxColumns(left, top, right, bottom), kSingleFrame, kShadow, d_.colours().Text(kMonWin), d_.colours().Back(kMonWin));
  }

  // Writes an answer with its key letter in the hot colours; returns the letter's column.
  int WriteAnswer(int column, int row, const std::string& text, std::size_t hot) {
    UseMonWin();
    d_.WriteAt(AtColumn(column, row), text);
    // An empty answer has no key letter; its start column stands in as the position.
    if (hot >= text.size()) return column;
    d_.UseColours(kHotText, kHotBack);
    const int hotColumn = column + static_cast<int>(hot);
    d_.WriteAt(AtColumn(hotColumn, row), text.substr(hot, 1));
    UseMonWin();
    return hotColumn;
  }

  // Two answers on one line; the answer of AskChoice (0 when cancelled).
  int AskBetween(const std::string& a, int columnA, const std::string& b, int columnB, int row) {
    const HotLetters hot = HotLettersOf(a, b);
    const int hotA = WriteAnswer(columnA, row, a, hot.first);
    const int hotB = WriteAnswer(columnB, row, b, hot.second);
    d_.ShowMousePointer();
    // An empty text yields 0 instead of being indexed. The letters are passed as they are written
    // in the text, not in upper case.
    const uint8_t letterA = a.empty() ? 0 : static_cast<uint8_t>(a[hot.first]);
    const uint8_t letterB = b.size() > hot.second ? static_cast<uint8_t>(b[hot.second]) : 0;
    const int answer = d_.AskChoice(letterA, letterB, AtColumn(hotA, row), AtColumn(hotB, row));
    d_.HideMousePointer();
    return answer;
  }

  int AskDestination() {
    const MessageTable& m = d_.messages();
    d_.SaveScreen(2);
    DrawMonWinBox(kChoiceLeft, Row(kChoiceTop), kChoiceRight, Row(kChoiceBottom));
    const std::string& title = m[msg::kReportTitle];
    d_.WriteAt(AtColumn(kCentreColumn - Length(title) / 2, Row(kChoiceTop + 1)), title);
    const std::string& printer = m[msg::kToPrinter];
    const int answer =
        AskBetween(m[msg::kToFile], kFirstChoiceColumn, printer, kSecondChoiceEnd - Length(printer) + 1, Row(kChoiceTop + 2));
    d_.RestoreScreen(2);
    return answer;
  }

  std::string AskFileName() {
    d_.SaveScreen(2);
    DrawMonWinBox(kNameLeft, Row(kNameTop), kNameRight, Row(kNameBottom));
    const std::string& title = d_.messages()[msg::kFileNameTitle];
    d_.WriteAt(AtColumn(kCentreColumn - Length(title) / 2, Row(kNameTop + 1)), title);
    const int fieldRow = Row(kNameTop + 2);
    PrepareFileNameField(d_, fieldRow);
    const std::string name = FileNameField(d_, fieldRow);
    DropMouseLeftover(d_);
    d_.RestoreScreen(2);
    return name;
  }

  // True when an existing file may be written anew.
  bool OverwriteExisting() {
    const MessageTable& m = d_.messages();
    const std::string& question = m[msg::kFileExists];
    // A question of 28 characters gives half 14 and a box from 24 to 56. A cancel text of 6
    // characters then starts at 56 - 3 - 6 + 1 = 48 and ends at 53.
    const int half = Length(question) / 2;
    const int left = kBoxLeftBase - half, right = half + kBoxRightBase;
    d_.HideTextCursor();
    d_.SaveScreen(2);
    DrawMonWinBox(left, Row(kExistsTop), right, Row(kExistsBottom));
    d_.WriteAt(AtColumn(kCentreColumn - half, Row(kExistsTop + 1)), question);
    const std::string& cancel = m[msg::kCancelReport];
    const int answer = AskBetween(m[msg::kOverwrite], left + kFirstAnswerIndent, cancel,
                                  right - kSecondAnswerGap - Length(cancel) + 1, Row(kExistsTop + 2));
    d_.RestoreScreen(2);
    // A cancelled question counts as a refusal, just like the second answer, so the old file is
    // kept unless the first answer is chosen.
    return answer == kFirst;
  }

  void ShowProgress() {
    const std::string& text = d_.messages()[msg::kPrinting];
    const int half = Length(text) / 2;
    d_.UseElementColours(TextSlot(kMon), BackSlot(kMon));
    DrawMonWinBox(kBoxLeftBase - half, Row(kProgressTop), half + kBoxRightBase, Row(kProgressBottom));
    d_.WriteAt(AtColumn(kBoxLeftBase - half + 2, Row(kProgressTop + 1)), text);
    // Writing or printing follows without a wait for input, so the box is sent to the screen now.
    d_.Flush();
  }

  std::vector<std::string> Lines(ReportDestination destination) {
    const Settings& settings = d_.settings();
    // The clock is read here, so the header carries the time at which the lines are built, not the
    // time the dialog was opened.
    ReportHeader header{settings.myCall, d_.messages().countryHeading, d_.platform().clock.Now(),
                        ReportPageLength(settings.printLines)};
    return DxccReportLines(screens_.table, header, destination);
  }

  void ToFile() {
    std::string name = AskFileName();
    // Nothing has been touched yet: no name or a pending shutdown ends the branch before a file is
    // looked up.
    if (name.empty() || d_.ShutdownPending()) return;
    std::filesystem::path path(name);
    // A bare "report.txt" lands in the station directory; an absolute path is used as given.
    if (path.is_relative()) path = screens_.stationDir / path;
    // The overwrite question appears only when the file exists, because the right side is not
    // evaluated otherwise.
    if (screens_.reportFiles.Exists(path) && !OverwriteExisting()) return;
    d_.SaveScreen(2);
    ShowProgress();
    // The whole text is handed over in one call; a value that comes back is the reason for a
    // failure, and none means success.
    const std::optional<std::string> failure =
        screens_.reportFiles.Write(path, DxccReportText(Lines(ReportDestination::File)));
    if (failure) {
      // A report that is not whole is no report: nothing of it stays behind.
      screens_.reportFiles.Remove(path);
      std::string text = d_.messages()[msg::kReportNotWritten] + ": " + *failure;
      // The message text and ": " come first, so a long reason loses its end. A message of 31
      // characters leaves 37 for the reason.
      if (text.size() > kNoticeMax) text.resize(kNoticeMax);
      Notice notice = NoticeIn(d_, kErr, text);
      // Slot 2 still holds the screen from under the progress box, so the notice gets another
      // slot.
      notice.slot = 3;
      notice.sound = Notice::Sound::Error;
      ShowNotice(d_, notice);
    }
    d_.RestoreScreen(2);
  }

  void ToPrinter() {
    PrinterOutput& printer = screens_.printer;
    d_.SaveScreen(2);
    // Tested before the progress box appears: a printer that is not ready gets the error alone,
    // with no line sent and no job to end.
    if (!printer.TestPrinter()) {
      printer.PrinterError(3);
    } else {
      ShowProgress();
      for (const std::string& line : Lines(ReportDestination::Printer)) {
        printer.PrintLine(line);
        // Checked after each line, so a printer that drops out ends the loop early; the job is
        // still closed below.
        if (!printer.PrinterReady()) break;
      }
      printer.EndPrintJob();
    }
    d_.RestoreScreen(2);
  }

  DxccScreens& screens_;
  Display& d_;
};

}  // namespace

void DxccReport(DxccScreens& screens) {
  ReportDialog dialog(screens);
  dialog.Run();
}

}  // namespace korval
