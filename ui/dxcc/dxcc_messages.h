#pragma once
// The language-file texts of the DXCC screens, by number, in one place.
namespace korval::dxcc_messages {

inline constexpr int kFileNotFound = 102;
inline constexpr int kBandLabel = 18;
inline constexpr int kModeLabel = 19;
inline constexpr int kStatusLabel = 20;
inline constexpr int kEditHelpFirst = 75;  // 75, 76, 77: the row editor's help box
inline constexpr int kDeleteQuestion = 88;
inline constexpr int kGridTitle = 89;
inline constexpr int kScoreTitle = 90;
inline constexpr int kWorkedHeading = 91;
inline constexpr int kConfirmedHeading = 92;
inline constexpr int kToFile = 96;
inline constexpr int kFileNameTitle = 97;
inline constexpr int kFileExists = 101;
inline constexpr int kOverwrite = 103;
inline constexpr int kCancelReport = 105;
inline constexpr int kToPrinter = 112;
inline constexpr int kPrinting = 113;
inline constexpr int kReportTitle = 115;

// Added texts: a full table, a report that could not be written, a save that failed.
inline constexpr int kTableFull = 116;
inline constexpr int kReportNotWritten = 117;
inline constexpr int kTableNotSaved = 118;

}  // namespace korval::dxcc_messages
