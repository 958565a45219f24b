/*
 * Checks the loader of the language file. The fixture's tests write MESSAGES.TXT or MESSAGES.ENG
 * into a scratch directory, run LoadMessages and compare the table, or the stop line that StopLine
 * catches. SampleMessages supplies texts that already fit their maximum, and LoadWith or
 * PreparedWith swaps in the ones under test, the latter without a file. The two tests at the end
 * stand apart: one feeds NextMessageLine from a string, the other holds the shipped MESSAGES.ENG
 * to the limits of the code.
 */
#include "config/language_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "config/startup_stop.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

// Messages 1..count with a distinct text each, within their maximum lengths.
std::vector<std::string> SampleMessages(int count = kMessageCount) {
  // Each text is cut to its own maximum, so PrepareMessageTable leaves it as it is: message 2
  // becomes "m", message 4 "m4abc". Past 115 there is no entry in kMessageMaxLength, so 10 is
  // used.
  std::vector<std::string> messages;
  for (int n = 1; n <= count; ++n) {
    const std::string text = "m" + std::to_string(n) + "abcdefghijklmnopqrstuvwxyz";
    messages.push_back(text.substr(0, n <= kMessageCount ? kMessageMaxLength[n] : 10));
  }
  return messages;
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
  std::string file;
  for (const std::string& line : lines) file += line + lineEnd;
  return file;
}

// Turns the outcome into one string, so that a list of cases can hold stop lines and "(no stop)"
// side by side. An exception other than StartupStop passes through and fails the test.
std::string StopLine(const std::filesystem::path& dir) {
  try {
    LoadMessages(dir);
  } catch (const StartupStop& stop) {
    return stop.lines.size() == 1 ? stop.lines[0] : "(several lines)";
  }
  return "(no stop)";
}

class LanguageFileTest : public ::testing::Test {
 protected:
  // A table from the sample messages with the given texts put in.
  MessageTable LoadWith(const std::vector<std::pair<int, std::string>>& replaced) {
    std::vector<std::string> messages = SampleMessages();
    // Message numbers start at 1, the vector at 0. An empty text here would be skipped by the
    // reader, and each later message would move up by one.
    for (const auto& [n, text] : replaced) messages[n - 1] = text;
    dir_.Write(kMessageFileName, JoinLines(messages));
    return LoadMessages(dir_.path());
  }
  // The same for texts a file cannot hold (an empty line is no message), prepared directly.
  static MessageTable PreparedWith(const std::vector<std::pair<int, std::string>>& replaced) {
    MessageTable table;
    const std::vector<std::string> messages = SampleMessages();
    for (int n = 1; n <= kMessageCount; ++n) table.text[n] = messages[n - 1];
    for (const auto& [n, text] : replaced) table.text[n] = text;
    PrepareMessageTable(table);
    return table;
  }

  ScratchDirectory dir_;
};

TEST_F(LanguageFileTest, CommentsAndEmptyLinesBetweenMessagesChangeNothing) {
  const std::vector<std::string> messages = SampleMessages();
  dir_.Write(kMessageFileName, JoinLines(messages));
  const MessageTable plain = LoadMessages(dir_.path());

  // Each message is followed by an empty line and by a comment that repeats its text, so a comment
  // or empty line taken as a message would shift all that come after it.
  std::vector<std::string> spaced = {"# heading", ""};
  for (const std::string& message : messages) {
    spaced.push_back(message);
    spaced.push_back("");
    spaced.push_back("#comment " + message);
  }
  spaced.back() = "";  // a comment as the very last line would be a missing message
  dir_.Write(kMessageFileName, JoinLines(spaced, "\n"));  // LF line ends read alike
  const MessageTable commented = LoadMessages(dir_.path());

  for (int n = 1; n <= kMessageCount; ++n) EXPECT_EQ(plain.text[n], commented.text[n]) << "message " << n;
  EXPECT_EQ(plain.text[1], messages[0]);
  EXPECT_EQ(plain.text[kMessageCount], messages.back());
  EXPECT_EQ(plain.receiveLegend, commented.receiveLegend);
  EXPECT_EQ(plain.dxListHeader, commented.dxListHeader);
}

TEST_F(LanguageFileTest, TooFewMessagesStopAndSurplusOnesAreIgnored) {
  const std::string missing = kLanguageFileShort;
  struct Case {
    const char* what;
    std::string file;
    std::string stop;
  };
  const std::vector<std::string> messages114 = SampleMessages(kMessageCount - 1);
  // One message short is the edge: 114 messages stop, with or without a closing comment, while an
  // empty line in the 115th place is a message and loads.
  const std::vector<Case> cases = {
      {"114 messages", JoinLines(messages114), missing},
      {"114 messages and a closing comment", JoinLines(messages114) + "# end\r\n", missing},
      {"empty file", "", missing},
      {"comments only", "# one\r\n#two\r\n", missing},
      {"116 messages", JoinLines(SampleMessages(kMessageCount + 1)), "(no stop)"},
      {"114 messages and an empty last line", JoinLines(messages114) + "\r\n", "(no stop)"},
  };
  for (const Case& c : cases) {
    dir_.Write(kMessageFileName, c.file);
    EXPECT_EQ(StopLine(dir_.path()), c.stop) << c.what;
  }

  // The empty last line is message 115; the 116th message is never read.
  dir_.Write(kMessageFileName, JoinLines(messages114) + "\r\n");
  EXPECT_EQ(LoadMessages(dir_.path()).text[kMessageCount], "");
  dir_.Write(kMessageFileName, JoinLines(SampleMessages(kMessageCount + 1)));
  EXPECT_EQ(LoadMessages(dir_.path()).text[kMessageCount], SampleMessages().back());
}

TEST_F(LanguageFileTest, AnOlderFileWithoutTheAddedMessagesLoadsWithTheirBuiltInTexts) {
  // Written before any text was added: every added message keeps its English text.
  dir_.Write(kMessageFileName, JoinLines(SampleMessages()));
  const MessageTable older = LoadMessages(dir_.path());
  for (const AddedMessage& added : kAddedMessages) EXPECT_EQ(older.text[added.number], added.english);

  // A file that has them (one too long, one after a comment) gives its own texts, cut to the maximum.
  std::vector<std::string> lines = SampleMessages();
  lines.push_back("# added texts");
  // Five characters over each maximum make the cut visible: the table must hold exactly maxLength
  // of them.
  for (const AddedMessage& added : kAddedMessages) lines.push_back(std::string(added.maxLength + 5u, 'a'));
  dir_.Write(kMessageFileName, JoinLines(lines));
  const MessageTable newer = LoadMessages(dir_.path());
  for (const AddedMessage& added : kAddedMessages) EXPECT_EQ(newer.text[added.number], std::string(added.maxLength, 'a'));
}

TEST_F(LanguageFileTest, MissingMessagesTxtIsCopiedFromMessagesEngLineByLine) {
  // The line of 94 characters takes the place of message 1, which is why the samples are added
  // from the second on. Together with the comment of 86 it shows that the copy cuts messages and
  // comments alike to 80.
  std::vector<std::string> lines = {"# Language file", "", std::string(90, 'x') + "tail", "#" + std::string(85, 'c')};
  const std::vector<std::string> messages = SampleMessages();
  lines.insert(lines.end(), messages.begin() + 1, messages.end());
  dir_.Write(kDefaultMessageFileName, JoinLines(lines, "\n"));

  const MessageTable table = LoadMessages(dir_.path());

  std::vector<std::string> expected = lines;
  expected[2].resize(kMessageLineMax);
  expected[3].resize(kMessageLineMax);
  // The source has LF line ends and the copy CR LF; the comments and the empty line are kept.
  EXPECT_EQ(dir_.Read(kMessageFileName), JoinLines(expected, "\r\n"));
  // Cut twice: to 80 in the copy, then to 21 in the table.
  EXPECT_EQ(table.text[1], std::string(kMessageMaxLength[1], 'x'));
  EXPECT_EQ(table.text[kMessageCount], messages.back());
  // The copy is made once; an existing MESSAGES.TXT wins over MESSAGES.ENG.
  dir_.Write(kDefaultMessageFileName, "");
  // MESSAGES.ENG is empty by now, so message 2 can only come from the copy.
  EXPECT_EQ(LoadMessages(dir_.path()).text[2], messages[1]);
}

TEST_F(LanguageFileTest, FileErrorsStopWithTheirLines) {
  EXPECT_EQ(StopLine(dir_.path()), kLanguageFileNotFound);

  // MESSAGES.TXT as a link into a directory that does not exist: it can be neither read nor made.
  dir_.Write(kDefaultMessageFileName, JoinLines(SampleMessages()));
  // The test for a plain file follows the link and finds nothing, while CopyDefaultFile looks at
  // the link itself, finds it and stops before writing.
  std::filesystem::create_symlink(dir_.path() / "missing" / "MESSAGES.TXT", dir_.path() / kMessageFileName);
  EXPECT_EQ(StopLine(dir_.path()), kLanguageFileNotCopied);

  // A MESSAGES.TXT that is a FIFO is not waited on, nor written over.
  std::filesystem::remove(dir_.path() / kMessageFileName);
  // Opening a FIFO for reading blocks until a writer comes, so the loader must turn it away by its
  // type. That StopLine returns at all is part of the check.
  ASSERT_EQ(mkfifo((dir_.path() / kMessageFileName).c_str(), 0600), 0);
  EXPECT_EQ(StopLine(dir_.path()), kLanguageFileNotCopied);
}

TEST_F(LanguageFileTest, ByteOrderMarkAndDoubledCarriageReturnsAreNotPartOfAMessage) {
  const std::vector<std::string> messages = SampleMessages();
  // The mark stands before message 1 and a second carriage return after each message, so the first
  // and last texts would differ if either got through.
  dir_.Write(kDefaultMessageFileName, "\xEF\xBB\xBF" + JoinLines(messages, "\r\r\n"));
  const MessageTable table = LoadMessages(dir_.path());
  EXPECT_EQ(table.text[1], messages[0]);
  EXPECT_EQ(table.text[kMessageCount], messages.back());
  // The copy is written without them.
  EXPECT_EQ(dir_.Read(kMessageFileName), JoinLines(messages));
  EXPECT_FALSE(dir_.Has("MESSAGES.NEW")) << "the copy is made under a temporary name and renamed";
}

TEST_F(LanguageFileTest, YesAndNoLettersAreUpperCasedFromTheFirstCharacter) {
  struct Case {
    std::string yes, no;
    char yesLetter, yesLower, noLetter, noLower;
  };
  const std::vector<Case> cases = {
      {"y", "n", 'Y', 'y', 'N', 'n'},
      {"Ja", "nein", 'J', 'j', 'N', 'n'},
      {"1", "0", '1', '1', '0', '0'},  // a digit has no second case
      {"", "", 'Y', 'y', 'N', 'n'},    // empty messages keep the built-in letters
  };
  for (const Case& c : cases) {
    // An empty line in a file is passed over, so the empty case fills the table directly. In the
    // other cases the text is first cut to 1 character, "Ja" to "J", before the letter is taken.
    const MessageTable table = c.yes.empty() ? PreparedWith({{2, c.yes}, {3, c.no}}) : LoadWith({{2, c.yes}, {3, c.no}});
    EXPECT_EQ(table.yesLetter, c.yesLetter) << c.yes;
    EXPECT_EQ(table.yesLower, c.yesLower) << c.yes;
    EXPECT_EQ(table.noLetter, c.noLetter) << c.no;
    EXPECT_EQ(table.noLower, c.noLower) << c.no;
  }
}

TEST_F(LanguageFileTest, MessagesAreCutToTheirMaximum) {
  // The maxima of these messages are 1, 6, 5 and 21, so each of the four texts is too long by at
  // least one character.
  const MessageTable table = LoadWith({{2, "yes"}, {7, "Goodbye"}, {30, "Hilfe!"}, {1, std::string(30, 'd')}});
  EXPECT_EQ(table.text[2], "y");
  EXPECT_EQ(table.text[7], "Goodby");
  EXPECT_EQ(table.text[30], "Hilfe");
  EXPECT_EQ(table.text[1].size(), 21u);
}

TEST_F(LanguageFileTest, ExitAndShowFillsFollowTheLabelLengths) {
  struct Case {
    std::string exit, show;
    std::size_t exitFill, showFill;
  };
  // The first pair gives 7 - 1 = 6 and 15 - 1 - 4 = 10. The second has both labels at their
  // maximum of 6, which gives the smallest fills, 1 and 3; empty labels give the full widths.
  const std::vector<Case> cases = {{"X", "More", 6, 10}, {"Beende", "Weiter", 1, 3}, {"", "", 7, 15}};
  for (const Case& c : cases) {
    const MessageTable table = c.exit.empty() ? PreparedWith({{7, c.exit}, {8, c.show}}) : LoadWith({{7, c.exit}, {8, c.show}});
    EXPECT_EQ(table.exitFill, std::string(c.exitFill, ' ')) << c.exit;
    EXPECT_EQ(table.showFill, std::string(c.showFill, ' ')) << c.exit << "/" << c.show;
  }
}

TEST_F(LanguageFileTest, LegendLinesKeepTheirColumnsForAFourLetterHelpWord) {
  const MessageTable table = LoadWith({{30, "Help"}});
  EXPECT_EQ(table.receiveLegend,
            " F1=Help  F2=DX  F3=WWV  F4=CS F5=QRG F6=REM F7=EXP F8=DXCC F9=IOTA F10=COUNTRY");
  EXPECT_EQ(table.connectedLegend,
            " F1=Help  Alt-R=CAPTURE Alt-S=SEND Alt-W=SAVE   F8=DXCC   F9=IOTA   F10=COUNTRY");
  // 10 characters of start and 69 of keys fill the line exactly, so the cut to 79 takes nothing
  // away.
  ASSERT_EQ(table.receiveLegend.size(), 79u);
  ASSERT_EQ(table.connectedLegend.size(), 79u);
  // Columns counted from 1.
  EXPECT_EQ(table.receiveLegend.find("F2=DX") + 1, 11u);
  EXPECT_EQ(table.receiveLegend.find("F10=COUNTRY") + 1, 69u);
  EXPECT_EQ(table.connectedLegend.find("Alt-R=CAPTURE") + 1, 11u);
  EXPECT_EQ(table.connectedLegend.find("Alt-W=SAVE") + 1, 36u);
  EXPECT_EQ(table.connectedLegend.find("F10=COUNTRY") + 1, 69u);
  EXPECT_EQ(table.helpTitle, " H e l p ");

  // Five letters are the maximum of message 30 and leave one blank in the field of 6, so F2 still
  // starts in column 11.
  const MessageTable longest = LoadWith({{30, "AIUTO"}});
  EXPECT_EQ(longest.receiveLegend.substr(0, 12), " F1=AIUTO F2");
  EXPECT_EQ(longest.helpTitle, " A I U T O ");
}

TEST_F(LanguageFileTest, PreparedTextsHaveTheirFieldWidths) {
  const MessageTable table = LoadWith({{1, "SoMoDiMiDoFrSa"},
                                       {13, "Land"},
                                       {17, "Log"},
                                       {26, "QRG"},
                                       {27, std::string(74, 'w')},
                                       {28, "Empfang"},
                                       {29, "-"},
                                       {62, "Treffer"},
                                       {63, "Suche"}});
  const std::array<std::string, 7> days = {"SoM", "oDi", "MiD", "oFr", "Sa ", "   ", "   "};
  EXPECT_EQ(table.dayNames, days);
  EXPECT_EQ(table.countryHeading, "Land           ");
  EXPECT_EQ(table.browserLabel, "Log   ");
  // 4 + 75 + 1 is cut to 79: an indent of 4, the 3 letters and 72 blanks.
  EXPECT_EQ(table.dxListHeader, "    QRG" + std::string(72, ' '));
  EXPECT_EQ(table.wwvListHeader, "    " + std::string(74, 'w') + " ");
  EXPECT_EQ(table.receiveWord, "Empfang" + std::string(11, ' '));
  EXPECT_EQ(table.receiveZoneEnd, 21);
  EXPECT_EQ(table.connectedWord, "-" + std::string(17, ' '));
  EXPECT_EQ(table.connectedZoneEnd, 15);
  EXPECT_EQ(table.showStatus, "Treffer" + std::string(24, ' '));
  EXPECT_EQ(table.showHeader, "Suche" + std::string(26, ' '));

  // With the text at its full 75, the closing blank is all that the cut removes; no letter is
  // lost.
  const MessageTable fullHeader = LoadWith({{26, std::string(75, 'd')}});
  EXPECT_EQ(fullHeader.dxListHeader, "    " + std::string(75, 'd'));
}

TEST(NextMessageLineTest, SkipsCommentsAndStopsAtTheEnd) {
  std::istringstream in("#a\r\n\r\nfirst\r\n  second  \n#b\n");
  EXPECT_EQ(NextMessageLine(in), "first");
  EXPECT_EQ(NextMessageLine(in), "  second  ");  // blanks belong to the message
  try {
    // Only "#b" is left. The text has not ended when the call starts, so it is the comment as last
    // line that raises the stop.
    NextMessageLine(in);
    FAIL() << "no stop";
  } catch (const StartupStop& stop) {
    EXPECT_EQ(stop.lines, std::vector<std::string>{kLanguageFileShort});
  }
}

// The shipped file: every message must fit its maximum, or the program would silently cut it.
TEST(ShippedMessagesTest, EveryMessageFitsItsMaximum) {
  const char* sourceDir = std::getenv("KORVAL_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr) << "KORVAL_SOURCE_DIR is not set";
  std::ifstream in(std::filesystem::path(sourceDir) / "data" / kDefaultMessageFileName, std::ios::binary);
  ASSERT_TRUE(in) << "data/MESSAGES.ENG missing";
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::vector<std::string> messages;
  std::size_t start = 0;
  // Splits at CR LF by hand, because ReadTextLine accepts other line ends and cuts at the maximum.
  // Here a bare LF, a last line without its end or a line over 80 must fail, comments included.
  while (start < file.size()) {
    const std::size_t end = file.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "line without CR LF after byte " << start;
    const std::string line = file.substr(start, end - start);
    ASSERT_EQ(line.find('\n'), std::string::npos) << "LF without CR in: " << line;
    ASSERT_LE(line.size(), kMessageLineMax) << line;
    if (!line.empty() && line[0] != '#') messages.push_back(line);
    start = end + 2;
  }
  // The loops below find each message by its position, so the count must be exact before they run;
  // the first added text sits at index 115.
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kMessageCount) + kAddedMessages.size());
  for (std::size_t i = 0; i < kAddedMessages.size(); ++i) {
    const AddedMessage& added = kAddedMessages[i];
    const std::string& text = messages[static_cast<std::size_t>(kMessageCount) + i];
    EXPECT_EQ(text, added.english) << "message " << added.number << " differs from its built-in text";
    EXPECT_LE(text.size(), added.maxLength) << "message " << added.number;
  }
  for (int n = 1; n <= kMessageCount; ++n) {
    const std::string& text = messages[n - 1];
    EXPECT_LE(text.size(), kMessageMaxLength[n]) << "message " << n << ": \"" << text << "\"";
    EXPECT_FALSE(text.empty()) << "message " << n;
    for (unsigned char c : text) EXPECT_TRUE(c >= 32 && c < 127) << "message " << n << " byte " << int(c);
  }
  // 7 days of 3 characters; a shorter message 1 would leave blanks in the last names.
  EXPECT_EQ(messages[0].size(), 21u) << "seven three-letter day names";
}

}  // namespace
}  // namespace korval
