/*
 * Turns the language file into a table of texts that is ready to show. LoadMessages opens
 * MESSAGES.TXT, or has CopyDefaultFile make it from MESSAGES.ENG, then reads the numbered messages
 * by position and the added ones after them. PrepareMessageTable must run last: it cuts the texts
 * to their maximum lengths and builds the derived fields from the cut texts, and some of its
 * widths only hold after that cut. A failure leaves as a StartupStop that carries the line to
 * show.
 */
#include "config/language_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "config/startup_stop.h"
#include "config/text_line.h"
#include "station/whole_file.h"
#include "platform/ascii.h"

namespace korval {
namespace {

// An array initialised with too few values is filled up with zeros, so a maximum left out of the
// list shows as a 0 at its end. Index 0 is unused and not checked.
constexpr bool EveryMessageHasAMaximum() {
  for (int n = 1; n <= kMessageCount; ++n) {
    if (kMessageMaxLength[n] == 0) return false;
  }
  return true;
}
static_assert(EveryMessageHasAMaximum(), "a message without its maximum length");

// The file carries no numbers, so the place of an added text decides which message it is. The
// numbers must therefore run 116, 117 and so on in the order of kAddedMessages.
constexpr bool AddedMessagesFollowInOrder() {
  int expected = kMessageCount + 1;
  for (const AddedMessage& added : kAddedMessages) {
    if (added.number != expected++ || added.maxLength == 0) return false;
  }
  return true;
}
static_assert(AddedMessagesFollowInOrder(), "added messages must follow 115 without gaps");

// Message numbers with a prepared form.
constexpr int kDayNamesMessage = 1;
constexpr int kYesMessage = 2;
constexpr int kNoMessage = 3;
constexpr int kExitLabelMessage = 7;
constexpr int kShowLabelMessage = 8;
constexpr int kCountryHeadingMessage = 13;
constexpr int kBrowserLabelMessage = 17;
constexpr int kDxHeaderMessage = 26;
constexpr int kWwvHeaderMessage = 27;
constexpr int kReceiveWordMessage = 28;
constexpr int kConnectedWordMessage = 29;
constexpr int kHelpWordMessage = 30;
constexpr int kShowStatusMessage = 62;
constexpr int kShowHeaderMessage = 63;

constexpr std::size_t kDayNameLength = 3;
constexpr std::size_t kExitFieldWidth = 7;
constexpr std::size_t kShowFieldWidth = 15;
constexpr std::size_t kBrowserLabelWidth = 6;
constexpr std::size_t kListHeaderIndent = 4;
constexpr std::size_t kDxHeaderWidth = 75;
constexpr std::size_t kWwvHeaderWidth = 74;
constexpr std::size_t kLegendLineWidth = 79;
constexpr std::size_t kModeWordWidth = 18;
constexpr int kModeZoneOffset = 14;
constexpr std::size_t kHelpWordField = 6;
constexpr std::size_t kCountryHeadingWidth = 15;
constexpr std::size_t kShowTextWidth = 31;
constexpr char kLowerCaseOffset = 32;

constexpr const char* kLegendStart = " F1=";
constexpr const char* kReceiveLegendKeys =
    "F2=DX  F3=WWV  F4=CS F5=QRG F6=REM F7=EXP F8=DXCC F9=IOTA F10=COUNTRY";
// Alt-R and Alt-S capture to a file and send one: named so, for RX and TX read as the radio's
// receive and transmit.
constexpr const char* kConnectedLegendKeys =
    "Alt-R=CAPTURE Alt-S=SEND Alt-W=SAVE   F8=DXCC   F9=IOTA   F10=COUNTRY";

std::string PadTo(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// `text` written over the start of `width` spaces: padded, or cut where it is longer.
std::string LaidOver(const std::string& text, std::size_t width) {
  return PadTo(text.substr(0, width), width);
}

// Only a letter has a second case; a digit or sign answers as itself.
char LowerForm(char upper) {
  return (upper >= 'A' && upper <= 'Z') ? static_cast<char>(upper + kLowerCaseOffset) : upper;
}

// The answer letter of a yes/no message: its first character, upper-cased. An empty message
// keeps the built-in letter, so that every question stays answerable.
char AnswerLetter(const std::string& text, char builtIn) {
  return text.empty() ? builtIn : AsciiUpper(text[0]);
}

void CopyDefaultFile(std::ifstream& source, const std::filesystem::path& target) {
  // symlink_status looks at the link and not at its target, so a link that leads nowhere also
  // counts as existing. A failed look gives a type other than not_found and stops here too.
  std::error_code ec;
  // Never write over a MESSAGES.TXT that exists but could not be read: it may be the user's own.
  if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found) {
    throw StartupStop(kLanguageFileNotCopied);
  }
  std::string copy;
  std::string line;
  SkipByteOrderMark(source);
  while (ReadTextLine(source, kMessageLineMax, line)) copy += line + "\r\n";
  // The whole source is read before the target is made, and bad() is tested first, so a read error
  // part way leaves no shortened MESSAGES.TXT behind.
  if (source.bad() || !CreateWholeFile(target, copy)) throw StartupStop(kLanguageFileNotCopied);
}

// Only a plain file is read: a FIFO would wait for a writer for ever.
bool IsPlainFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The loop ends with a message in hand or with the last line of the file, which is returned when
// empty and refused when a comment. A read error inside the loop is tested before the comment, so
// that it is reported as unreadable and not as missing lines.
std::string NextMessageLine(std::istream& in) {
  if (AtEndOfText(in)) throw StartupStop(kLanguageFileShort);
  std::string line;
  do {
    ReadTextLine(in, kMessageLineMax, line);
  } while ((line.empty() || line[0] == '#') && !AtEndOfText(in));
  if (in.bad()) throw StartupStop(kLanguageFileUnreadable);
  if (!line.empty() && line[0] == '#') throw StartupStop(kLanguageFileShort);
  return line;
}

// Once the file has run out, `fileHasMore` stays false and each remaining message takes its
// English text. A closing comment is no error here, as it is in NextMessageLine.
void ReadAddedMessages(std::istream& in, MessageTable& table) {
  bool fileHasMore = true;
  for (const AddedMessage& added : kAddedMessages) {
    std::string line;
    if (fileHasMore) {
      while (!AtEndOfText(in)) {
        ReadTextLine(in, kMessageLineMax, line);
        if (!line.empty() && line[0] != '#') break;
        // Without this a comment at the end of the file would stay in `line` and be taken as the
        // message.
        line.clear();
      }
      if (in.bad()) throw StartupStop(kLanguageFileUnreadable);
      // A file written before this text existed ends here: the built-in text stands in.
      if (line.empty()) fileHasMore = false;
    }
    table.text[added.number] = fileHasMore ? line : added.english;
  }
}

void PrepareMessageTable(MessageTable& table) {
  auto& text = table.text;
  for (int n = 1; n <= kMessageCount; ++n) {
    // resize would also lengthen a shorter text, with zero bytes, hence the test.
    if (text[n].size() > kMessageMaxLength[n]) text[n].resize(kMessageMaxLength[n]);
  }
  for (const AddedMessage& added : kAddedMessages) {
    if (text[added.number].size() > added.maxLength) text[added.number].resize(added.maxLength);
  }

  // Message 1 is taken in threes. substr throws when its start lies past the end, so days without
  // text get blanks instead: of 14 characters, day 4 gets the last two and a blank, days 5 and 6
  // three blanks.
  for (std::size_t day = 0; day < table.dayNames.size(); ++day) {
    const std::size_t start = day * kDayNameLength;
    const std::string& days = text[kDayNamesMessage];
    table.dayNames[day] = LaidOver(start < days.size() ? days.substr(start, kDayNameLength) : "", kDayNameLength);
  }

  table.yesLetter = AnswerLetter(text[kYesMessage], 'Y');
  table.noLetter = AnswerLetter(text[kNoMessage], 'N');
  table.yesLower = LowerForm(table.yesLetter);
  table.noLower = LowerForm(table.noLetter);

  const std::size_t exitLength = text[kExitLabelMessage].size();
  const std::size_t showLength = text[kShowLabelMessage].size();
  // Both subtractions are unsigned; they cannot wrap because each label was cut to 6 above. "X"
  // and "More" give 7 - 1 = 6 and 15 - 1 - 4 = 10 blanks.
  table.exitFill.assign(kExitFieldWidth - exitLength, ' ');
  table.showFill.assign(kShowFieldWidth - exitLength - showLength, ' ');

  table.browserLabel = LaidOver(text[kBrowserLabelMessage], kBrowserLabelWidth);

  const std::string indent(kListHeaderIndent, ' ');
  // 4 + 75 + 1 makes 80, so the cut to 79 takes off the closing blank; the next header comes to 4
  // + 74 + 1 = 79 and keeps it.
  table.dxListHeader = (indent + PadTo(text[kDxHeaderMessage], kDxHeaderWidth) + " ").substr(0, kLegendLineWidth);
  table.wwvListHeader = (indent + PadTo(text[kWwvHeaderMessage], kWwvHeaderWidth) + " ").substr(0, kLegendLineWidth);

  table.receiveWord = LaidOver(text[kReceiveWordMessage], kModeWordWidth);
  table.connectedWord = LaidOver(text[kConnectedWordMessage], kModeWordWidth);
  table.receiveZoneEnd = static_cast<int>(text[kReceiveWordMessage].size()) + kModeZoneOffset;
  table.connectedZoneEnd = static_cast<int>(text[kConnectedWordMessage].size()) + kModeZoneOffset;

  const std::string& helpWord = text[kHelpWordMessage];
  table.helpTitle = " ";
  for (char letter : helpWord) {
    table.helpTitle += letter;
    table.helpTitle += ' ';
  }
  // 4 characters and a field of 6 put F2 in column 11 for every help word; its maximum of 5 leaves
  // a blank in between.
  const std::string legendStart = kLegendStart + PadTo(helpWord, kHelpWordField);
  table.receiveLegend = (legendStart + kReceiveLegendKeys).substr(0, kLegendLineWidth);
  table.connectedLegend = (legendStart + kConnectedLegendKeys).substr(0, kLegendLineWidth);

  table.countryHeading = PadTo(text[kCountryHeadingMessage], kCountryHeadingWidth);
  table.showStatus = PadTo(text[kShowStatusMessage], kShowTextWidth);
  table.showHeader = PadTo(text[kShowHeaderMessage], kShowTextWidth);
}

MessageTable LoadMessages(const std::filesystem::path& dir) {
  const std::filesystem::path messageFile = dir / kMessageFileName;
  std::ifstream in;
  if (IsPlainFile(messageFile)) in.open(messageFile, std::ios::binary);
  if (!in.is_open()) {
    const std::filesystem::path defaultFile = dir / kDefaultMessageFileName;
    std::ifstream source;
    if (IsPlainFile(defaultFile)) source.open(defaultFile, std::ios::binary);
    if (!source.is_open()) throw StartupStop(kLanguageFileNotFound);
    CopyDefaultFile(source, messageFile);
    source.close();
    in.open(messageFile, std::ios::binary);
    if (!in) throw StartupStop(kLanguageFileUnreadable);
  }
  // The mark must go before the first line is read: it would otherwise become part of message 1 or
  // hide the # of a comment.
  SkipByteOrderMark(in);

  MessageTable table;
  for (int n = 1; n <= kMessageCount; ++n) table.text[n] = NextMessageLine(in);
  ReadAddedMessages(in, table);
  PrepareMessageTable(table);
  return table;
}

}  // namespace korval
