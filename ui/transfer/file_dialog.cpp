/*
 * Asks for a file name, turns it into a path, settles what happens to an existing file and opens
 * it, in that order. AskFileName saves screen 1, and AskOpenMode restores that same screen after
 * its question, so it relies on AskFileName having run before. Its answer goes to OpenForWriting
 * unchanged. A cancel puts the input cursor back here; after any other answer the cursor is left
 * to the caller.
 */
#include "ui/transfer/file_dialog.h"

#include <cstdio>
#include <system_error>

#include "platform/ascii.h"
#include "ui/printer/file_name_field.h"
#include "ui/transfer/transfer_messages.h"

namespace korval {

namespace {

constexpr int kDialogLeft = 20, kDialogRight = 60;
// Rows counted from the centre row: the box runs from centre - 3 to centre + 1, the title stands
// at centre - 2, and the name field gets the centre row.
constexpr int kDialogTopFromCentre = 3, kDialogBottomFromCentre = 1, kTitleFromCentre = 2;
constexpr int kCentreColumn = 40;
constexpr int kBoxLeftBase = 38, kBoxRightBase = 42, kTextIndent = 2;
constexpr uint8_t kHotLetterAttribute = 14 + 16 * 4;  // yellow on red

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

std::string AskFileName(Display& display, int titleMessage) {
  const int centre = display.CentreRow();
  const ColourTable& colours = display.colours();
  display.SaveScreen(1);
  display.popup().SetColumns(kDialogLeft, kDialogRight);
  display.DrawBox(BoxColumns(kDialogLeft, centre - kDialogTopFromCentre, kDialogRight, centre + kDialogBottomFromCentre),
                  kSingleFrame, kShadow, colours.Text(kMonWin), colours.Back(kMonWin));
  const std::string& title = display.messages()[titleMessage];
  // A title of 15 characters starts at 40 - 7 = 33 and ends at 47.
  display.WriteAt(AtColumn(kCentreColumn - Length(title) / 2, centre - kTitleFromCentre), title);
  PrepareFileNameField(display, centre);
  const std::string name = FileNameField(display, centre);
  display.RestoreScreen(1);
  if (name.empty()) display.RestoreInputCursor();
  return name;
}

std::filesystem::path ResolveFileName(const std::filesystem::path& stationDir, const std::string& name) {
  const std::filesystem::path typed(name);
  // Subdirectories in a typed name are kept but not created: "logs/x.txt" needs an existing logs
  // directory.
  return typed.is_absolute() ? typed : stationDir / typed;
}

OpenMode AskOpenMode(Display& display, const std::filesystem::path& path) {
  std::error_code error;
  // With the error_code overload a failed check throws nothing and counts as "does not exist"; the
  // open then shows whether the path can be used.
  if (!std::filesystem::exists(path, error)) return OpenMode::Create;
  const MessageTable& messages = display.messages();
  const std::string& question = messages[transfer_messages::kFileExists];
  const std::string& overwrite = messages[transfer_messages::kOverwrite];
  const std::string& append = messages[transfer_messages::kAppend];
  const int centre = display.CentreRow();
  const int left = kBoxLeftBase - Length(question) / 2;
  const int right = Length(question) / 2 + kBoxRightBase;
  display.DrawBox(BoxColumns(left, centre - 2, right, centre + 1), kSingleFrame, kShadow, display.colours().Text(kMonWin),
                  display.colours().Back(kMonWin));
  display.WriteAt(AtColumn(left + kTextIndent, centre - 1), question);
  const int overwriteColumn = left + kTextIndent;
  // Sets the append word against the right edge: a question of 16 characters gives right = 50, so
  // "Append" covers columns 42 to 47.
  const int appendColumn = right - Length(append) - 2;
  display.WriteAt(AtColumn(overwriteColumn, centre), overwrite);
  display.WriteAt(AtColumn(appendColumn, centre), append);
  // The hot letters: the first of each word, the second of the append word when both begin alike.
  const auto letter = [](const std::string& word, std::size_t at) {
    // The space stands in for a missing letter, so an empty word or an append word of one letter
    // is not read past its end.
    return at < word.size() ? AsciiUpper(static_cast<uint8_t>(word[at])) : static_cast<uint8_t>(' ');
  };
  const uint8_t overwriteLetter = letter(overwrite, 0);
  // "Overwrite" and "Append" give O and A. "Over" and "Other" would both give O, so the second
  // takes its T, and the highlight moves one column with it.
  const std::size_t appendAt = letter(append, 0) == overwriteLetter ? 1 : 0;
  const uint8_t appendLetter = letter(append, appendAt);
  const int appendLetterColumn = appendColumn + static_cast<int>(appendAt);
  // PutAttr takes a column one lower than AtColumn does for the same cell.
  display.screen().PutAttr(centre, overwriteColumn - 1, kHotLetterAttribute);
  display.screen().PutAttr(centre, appendLetterColumn - 1, kHotLetterAttribute);
  const int answer = display.AskChoice(overwriteLetter, appendLetter, AtColumn(overwriteColumn, centre),
                                       AtColumn(appendLetterColumn, centre));
  display.RestoreScreen(1);
  switch (answer) {
    case 1: return OpenMode::Overwrite;
    case 2: return OpenMode::Append;
    // Any answer other than 1 or 2 counts as a cancel, so the file is never touched without a
    // clear choice.
    default:
      display.RestoreInputCursor();
      return OpenMode::Cancelled;
  }
}

std::FILE* OpenForWriting(const std::filesystem::path& path, OpenMode mode) {
  if (mode == OpenMode::Cancelled) return nullptr;
  // "wb" empties an existing file at the open, before the first byte is written; "ab" puts each
  // write at the end.
  return std::fopen(path.c_str(), mode == OpenMode::Append ? "ab" : "wb");
}

std::string CaptureNameField(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  std::string field = slash == std::string::npos ? name : name.substr(slash + 1);
  // Cuts and pads in one step: "a-very-long-name.txt" becomes "a-very-long-", and "x.txt" gets
  // seven spaces.
  field.resize(StatusValues::kCaptureNameWidth, ' ');
  return field;
}

}  // namespace korval
