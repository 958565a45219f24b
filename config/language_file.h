#pragma once
// The language file: MESSAGES.TXT in the station directory, created from the shipped
// MESSAGES.ENG when it is missing, read into the MessageTable once at start-up.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>

#include "config/message_table.h"

namespace korval {

inline constexpr const char* kMessageFileName = "MESSAGES.TXT";
inline constexpr const char* kDefaultMessageFileName = "MESSAGES.ENG";
// A language-file line is read up to this many characters; the rest of the line is dropped.
constexpr std::size_t kMessageLineMax = 80;

// Maximum number of characters kept of each message, index 1..115 (index 0 unused).
constexpr std::array<uint8_t, kMessageCount + 1> kMessageMaxLength = {
    0,
    21, 1, 1, 5, 8, 8, 6, 6, 13, 13,            // 1-10
    15, 15, 15, 15, 12, 15, 6, 12, 12, 12,      // 11-20
    20, 15, 20, 20, 40, 75, 74, 18, 18, 5,      // 21-30
    51, 25, 30, 50, 40, 30, 25, 43, 43, 43,     // 31-40
    43, 40, 50, 51, 30, 50, 30, 35, 40, 40,     // 41-50
    40, 50, 50, 80, 50, 80, 50, 70, 60, 70,     // 51-60
    70, 31, 31, 40, 40, 60, 60, 30, 25, 40,     // 61-70
    50, 50, 30, 40, 40, 40, 40, 40, 50, 50,     // 71-80
    50, 40, 50, 50, 50, 50, 50, 40, 50, 30,     // 81-90
    11, 11, 14, 30, 50, 12, 30, 37, 30, 37,     // 91-100
    30, 30, 15, 15, 15, 40, 40, 30, 40, 50,     // 101-110
    50, 12, 15, 15, 20};                        // 111-115

// The stop lines of the language file.
inline constexpr const char* kLanguageFileNotFound =
    "*** Language file MESSAGES.TXT or MESSAGES.ENG not found...program aborted";
inline constexpr const char* kLanguageFileNotCopied =
    "*** Can't copy MESSAGES.ENG in MESSAGES.TXT...program aborted";
inline constexpr const char* kLanguageFileShort =
    "*** Missing line(s) in MESSAGES.TXT, cannot run KORVAL ***";
inline constexpr const char* kLanguageFileUnreadable =
    "*** Error reading the language file MESSAGES.TXT...program aborted";

// Reads MESSAGES.TXT of `dir` (creating it from MESSAGES.ENG first when it is missing) into a
// table with all its derived values. Throws StartupStop with the stop line on failure.
MessageTable LoadMessages(const std::filesystem::path& dir);

// The next line that is neither empty nor a comment. Throws StartupStop (missing lines) when
// the file has none left or ends on a comment; an empty last line counts as an empty message.
std::string NextMessageLine(std::istream& in);

// The added messages after the 115: each from the file while it has lines left, else its built-in
// English text.
void ReadAddedMessages(std::istream& in, MessageTable& table);

// Cuts every text to its maximum and builds the derived values from the texts.
void PrepareMessageTable(MessageTable& table);

}  // namespace korval
