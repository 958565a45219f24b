#pragma once
// The language-file texts the IOTA screens show, by number.
namespace korval::iota_texts {

constexpr int kExitLabel = 7;           // under "Esc"
constexpr int kContinentLabel = 14;     // reference list title
constexpr int kStatusLabel = 20;        // reference list title
constexpr int kNothingFound = 64;       // an empty cell, first half
constexpr int kTryAnother = 65;         // an empty cell, second half
constexpr int kSavedFirst = 85;         // the three lines after a save
constexpr int kSavedSecond = 86;
constexpr int kSavedThird = 87;
constexpr int kWorkedLabel = 91;
constexpr int kConfirmedLabel = 92;
constexpr int kGotoPrompt = 94;
constexpr int kStatisticsTitle = 95;
constexpr int kSaveFailed = 125;        // IOTA.DAT could not be written

}  // namespace korval::iota_texts
