/*
 * Drives the report dialog from the list with queued keys and checks what reached the file store,
 * the printer and the screen. The keys have to be queued before the list is opened, since opening
 * it runs the whole session until Esc. Fakes stand in for files and printer except in one test,
 * which writes through the disk store to get a real system error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dxcc/dxcc_report.h"
#include "ui/dxcc/dxcc_test_world.h"

namespace korval::testing {
namespace {

// F4 in the list, the keys of the dialog, then Esc leaves the list (nothing changed).
void Report(DxccWorld& w, std::string_view keys) {
  w.console().PushKey(kKeyF4);
  w.console().PushText(keys);
  w.console().PushKey(kKeyEsc, 10000);
  w.Open();
}

// Builds the expected text with the report code itself, so these tests cover the dialog's path and
// header values, not the layout. The call sign and clock must match those of the world.
std::string ExpectedReport(DxccWorld& w, int pageLength) {
  ReportHeader header{"DL1ABC", w.ui.messages.countryHeading, w.ui.fake.clock.Now(), pageLength};
  return DxccReportText(DxccReportLines(w.table, header, ReportDestination::File));
}

TEST(DxccReportDialogTest, ToAFileWithSixtyRowsAPageWhenPrlenIsMissing) {
  DxccWorld w;
  // One row more than a page holds, so the report needs two pages, and each ends in a form feed.
  w.FillTable(61);
  Report(w, "freport.txt\r");
  const auto path = w.dir / "report.txt";
  ASSERT_EQ(w.reports.files.count(path), 1u);
  const std::string& text = w.reports.files[path];
  EXPECT_EQ(text, ExpectedReport(w, 60));
  EXPECT_NE(text.find("0060  Country 60"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
  EXPECT_TRUE(w.Saw("Name of the report file"));
}

TEST(DxccReportDialogTest, AnExistingFileIsOverwrittenOnlyWhenAsked) {
  DxccWorld w;
  w.FillTable(3);
  const auto path = w.dir / "R.TXT";
  w.reports.files[path] = "old";
  // The keys choose the file, type the name, press Enter and then cancel at the overwrite
  // question; "o" below agrees to it.
  Report(w, "fR.TXT\rc");
  EXPECT_EQ(w.reports.files[path], "old");
  EXPECT_TRUE(w.Saw("The file already exists."));
  Report(w, "fR.TXT\ro");
  EXPECT_EQ(w.reports.files[path], ExpectedReport(w, 60));
}

TEST(DxccReportDialogTest, AFailedWriteShowsWhyAndLeavesNoHalfReport) {
  DxccWorld w;
  w.FillTable(30);
  const DxccTable before = w.table;
  w.reports.failAfter = 500;
  // After the notice the list is back and takes keys: End moves to the last row.
  w.console().PushKey(kKeyF4);
  w.console().PushText("fFULL.TXT\r");
  w.console().PushKey(kKeyEnd, 8000);
  w.console().PushKey(kKeyEsc, 9000);
  int highlighted = -1;
  // Overwritten on each tick, so the value left is the one from the last tick before the list
  // closed.
  w.onTick = [&] { highlighted = w.HighlightedRow(); };
  w.Open();
  EXPECT_TRUE(w.Saw("The report could not be written: No space left on device"));
  EXPECT_EQ(w.reports.files.count(w.dir / "FULL.TXT"), 0u);
  ASSERT_EQ(w.reports.removed.size(), 1u);
  // The table has 30 rows, so End puts the highlight on the window's bottom line, 23.
  EXPECT_EQ(highlighted, 23);
  EXPECT_EQ(w.table.Count(), before.Count());
}

TEST(DxccReportDialogTest, ARealFileThatCannotBeCreatedGivesTheReason) {
  DxccWorld w;
  w.FillTable(3);
  DiskReportFileStore disk;
  DxccScreens screens{w.ui.d(), w.table, w.dir.path(), w.printerOutput, w.dataFiles, disk};
  w.console().PushKey(kKeyF4);
  // The directory does not exist below the station directory, so creating the file fails.
  w.console().PushText("fno-dir/R.TXT\r");
  w.console().PushKey(kKeyEsc, 10000);
  OpenDxccEditor(screens, "");
  EXPECT_TRUE(w.Saw("The report could not be written: No such file or directory"));
}

TEST(DxccReportDialogTest, ThePrinterGetsThePagesOrTheNotReadyNotice) {
  DxccWorld w;
  w.FillTable(2);
  w.printer.online = false;
  Report(w, "p");
  EXPECT_TRUE(w.Saw("Printer not ready"));
  EXPECT_TRUE(w.printer.output.empty());

  w.printer.online = true;
  Report(w, "p");
  const std::vector<std::string> lines = w.printer.Lines();
  // Four lines come before the rows, then two rows and the form feed: 4 + 2 + 1 = 7.
  ASSERT_EQ(lines.size(), 7u);
  // The call sign is set to the right in nine columns, so its six letters follow three blanks.
  EXPECT_EQ(lines[0].substr(26, 9), "   DL1ABC");
  EXPECT_EQ(lines[1], " ");
  EXPECT_EQ(lines[4].substr(0, 16), "0001  Country 1 ");
  EXPECT_EQ(lines[6], "\f");
  EXPECT_EQ(w.printer.jobs, 1);
}

TEST(DxccReportDialogTest, EscInTheQuestionsWritesNothing) {
  DxccWorld w;
  w.FillTable(2);
  // Esc is tried at the destination question first and at the file name field after that.
  Report(w, "\x1b");
  Report(w, "f\x1b");
  EXPECT_TRUE(w.reports.files.empty());
  EXPECT_TRUE(w.printer.output.empty());
}

}  // namespace
}  // namespace korval::testing
