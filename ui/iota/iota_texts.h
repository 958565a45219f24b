#pragma once
// The language-file texts the IOTA screens show, by number.
namespace korval::iota_texts {

constexpr int kExitLabel = 7;           // under "Esc"
constexpr int kContinentLabel = 14;     // reference list title
constexpr int kStatusLabel = 20;        // reference list title
constexpr int kWorkedLabel = 91;
constexpr int kConfirmedLabel = 92;
constexpr int kGotoPrompt = 94;
constexpr int kStatisticsTitle = 95;
constexpr int kSaveFailed = 119;        // IOTA.DAT could not be written

}  // namespace korval::iota_texts
