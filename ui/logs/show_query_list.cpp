/*
 * Runs one search of the spot log from prompt to last page. QueryList opens the log screen, turns
 * the operator's input into a rule, and then alternates between searching for a page and waiting
 * for an answer to it. The QuerySearch object carries the position from page to page, so each
 * NextPage call goes on where the last one stopped. Whatever ends the query, an empty log, Esc, no
 * match or a read error, the way out is through LeaveLogScreen.
 */
#include "ui/logs/show_query_list.h"

#include <optional>

#include "platform/ascii.h"
#include "platform/key_codes.h"
#include "spots/logs/show_query.h"
#include "ui/logs/log_notices.h"
#include "ui/logs/log_screen.h"
#include "ui/logs/show_query_prompt.h"
#include "ui/status_line.h"

namespace korval {

namespace {

constexpr uint8_t kBlink = 0x80;
constexpr int kShowTextColumn = 24;       // the 31 columns of message 62 or 63 on the status line
constexpr int kEnterZoneFirst = 56;       // the Enter symbol, " = " and message 8
constexpr int kEnterZoneBase = 60;
constexpr int kExitZoneBase = 75;         // message 7 and ":Esc" end in column 79
constexpr int kExitZoneLast = 79;

int Len(const std::string& text) { return static_cast<int>(text.size()); }

enum class PageAnswer { Next, Close };

class QueryList {
 public:
  QueryList(Display& display, const std::filesystem::path& dir, QueryKind kind)
      : display_(display), path_(dir / kDxLogName), kind_(kind) {}

  void Run() {
    std::optional<LogRecordFile> file = OpenLogScreen(display_, path_, kDxLogEmptyMessage);
    if (file) {
      if (const std::optional<QueryRule> rule = AskRule()) {
        try {
          List(*file, *rule);
        } catch (const LogIoError& error) {
          LogErrorNotice(display_, error, 2);
        }
      }
    }
    // The log file is let go before the screen is put back, also when the query was cancelled or
    // List threw a LogIoError.
    file.reset();
    LeaveLogScreen(display_);
  }

 private:
  std::optional<QueryRule> AskRule() {
    ShowQueryPrompt prompt(display_, kind_);
    // One prompt object serves all tries, so its box is drawn once and only the field is emptied.
    while (const std::optional<std::string> input = prompt.Ask()) {
      if (std::optional<QueryRule> rule = MakeQueryRule(kind_, *input)) return rule;
      prompt.Clear();  // a band input that names no band is asked again
    }
    return std::nullopt;
  }

  void ShowSearching() {
    display_.HideTextCursor();
    display_.OpenScreen(ScreenState::ShowList);
    DrawLegendLine(display_, display_.messages().dxListHeader, true);
    DrawStatusLine(display_);
    // Blinks in the status line while the search runs; the DrawStatusLine call in ShowPage
    // replaces it.
    display_.screen().PutText(display_.Lines() - 1, kShowTextColumn - 1, display_.messages().showHeader,
                              static_cast<uint8_t>(display_.ElementAttribute(kSta) | kBlink));
    // NextPage may read much of the log before anything else is drawn, so the screen is brought up
    // to date first.
    display_.Flush();
  }

  void ShowPage(const std::vector<std::string>& page) {
    DrawStatusLine(display_);
    Screen& screen = display_.screen();
    // The window counts rows from 1 and PutText from 0: window row 2 is row 1, where the first
    // record goes. The window holds MainBottom() rows, exactly one page.
    screen.SetWindow(1, 2, kScreenColumns, display_.MainBottom() + 1);
    display_.UseElementColours(2 * kShow - 1, 2 * kShow);
    screen.ClearWindow();
    const uint8_t attr = display_.ElementAttribute(kShow);
    for (std::size_t i = 0; i < page.size(); ++i) screen.PutText(static_cast<int>(i) + 1, 0, page[i], attr);
    display_.SelectMainWindow();
  }

  void List(const LogRecordFile& file, const QueryRule& rule) {
    QuerySearch search(file, rule);
    const int pageSize = display_.MainBottom();
    for (bool first = true;; first = false) {
      ShowSearching();
      const std::vector<std::string> page = search.NextPage(pageSize);
      if (page.empty()) {
        // Only an empty first page means no match. After a full page it means the matches ended
        // there, and the list closes without a notice.
        if (first) TwoLineNotice(display_, kNoMatchMessage, 2);
        return;
      }
      ShowPage(page);
      // A page that is not full is the last one, so Enter closes it as Esc does, without another
      // search.
      if (WaitForAnswer() == PageAnswer::Close || static_cast<int>(page.size()) < pageSize) return;
    }
  }

  PageAnswer WaitForAnswer() {
    const MessageTable& m = display_.messages();
    // With 4 characters in message 8 the Enter zone is columns 56 to 64; with 3 in message 7 the
    // Esc zone is 72 to 79.
    const int enterLast = kEnterZoneBase + Len(m[8]);
    const int exitFirst = kExitZoneBase - Len(m[7]);
    InputEvent event;
    for (;;) {
      display_.WaitEvent(event, -1);
      if (event.type == InputEvent::Type::Key) {
        const uint8_t c = KeyCharacter(event.key);
        if (c == kEsc) return PageAnswer::Close;
        if (c == kCr) return PageAnswer::Next;
        continue;
      }
      if (event.type != InputEvent::Type::Mouse || event.mouse.kind != kMousePress) continue;
      if (event.mouse.button == kMouseRight) return PageAnswer::Close;
      if (event.mouse.row != display_.Lines() - 1) continue;
      const int column = event.mouse.column + 1;
      if (column >= exitFirst && column <= kExitZoneLast) return PageAnswer::Close;
      if (column >= kEnterZoneFirst && column <= enterLast) return PageAnswer::Next;
    }
  }

  Display& display_;
  std::filesystem::path path_;
  QueryKind kind_;
};

}  // namespace

void ShowQuery(Display& display, const std::filesystem::path& dir, int query) {
  // Keeps the cast below within the four query kinds; other numbers do nothing.
  if (query < 1 || query > 4) return;
  QueryList(display, dir, static_cast<QueryKind>(query)).Run();
}

}  // namespace korval
