/*
 * Checks PrinterOutput against a fake printer that can be off line or fail after a set number of
 * bytes, with a fake clock, speaker and console recording the notice. The tests follow its two
 * flags: spot printing, which the user toggles and a failed print clears, and readiness, which a
 * status test sets and a failure or a closed job clears. Since the notice is gone once a call
 * returns, its box is looked for in what the console last presented, not in the current cells. The
 * last test runs a real command instead.
 */
#include "ui/printer/printer_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "posix/printer/posix_printer.h"
#include "tests/support/fake_printer.h"
#include "ui/status_line.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::FakePrinter;
using testing::UiWorld;

constexpr uint8_t kOffGlyph = 0x17;
constexpr uint8_t kNoticeAttr = 15 + 16 * 4;
const std::vector<ToneRecord> kErrorTones = {{1000, 500}, {800, 500}};

// PrinterError joins messages 112 and 114 with a space, which gives the text ExpectNotice looks
// for. The pattern makes a wrongly restored screen show up in a comparison.
struct PrinterWorld : UiWorld {
  PrinterWorld() {
    messages.text[112] = "Printer";
    messages.text[114] = "not ready";
    FillPattern();
    DrawStatusLine(d());
  }
  uint8_t StatusIndicator() { return cells().At(24, kStatusPrinterColumn - 1).ch; }
  const CellBuffer& Shown() { return fake.console.Presented(); }

  FakePrinter printer;
  PrinterOutput output{d(), printer};
};

// "Printer not ready": 17 characters, w = 8, box columns 30 ... 50.
void ExpectNotice(const CellBuffer& shown, int top) {
  // Cells are counted from 0, so the text from column 32 to 48 is read from 31 to 47.
  EXPECT_EQ(RowText(shown, top + 1, 31, 47), "Printer not ready");
  EXPECT_EQ(AttrAt(shown, top + 1, 31), kNoticeAttr);
  EXPECT_EQ(shown.At(top, 29).ch, 0xDA);
  EXPECT_EQ(shown.At(top + 2, 49).ch, 0xD9);
}

TEST(TogglePrinting, ReadyPrinterSwitchesSpotPrintingOnAndOffInTheStatusLine) {
  PrinterWorld w;
  ASSERT_EQ(w.StatusIndicator(), kOffGlyph);

  w.output.TogglePrinting();
  EXPECT_TRUE(w.output.SpotPrinting());
  EXPECT_TRUE(w.output.PrinterReady());
  EXPECT_EQ(w.d().Status().printerIndicator, 'P');
  EXPECT_EQ(w.StatusIndicator(), 'P');
  EXPECT_TRUE(w.fake.speaker.Tones().empty());

  w.output.TogglePrinting();
  EXPECT_FALSE(w.output.SpotPrinting());
  EXPECT_EQ(w.d().Status().printerIndicator, kOffGlyph);
  EXPECT_EQ(w.StatusIndicator(), kOffGlyph);
  EXPECT_EQ(w.printer.jobs, 1) << "switching off ends the print job";
}

TEST(TogglePrinting, PrinterNotReadyShowsTheNoticeAndLeavesEverythingAsItWas) {
  PrinterWorld w;
  w.printer.online = false;
  const CellBuffer before = w.cells();
  const uint64_t startMs = w.fake.clock.MonotonicMs();

  w.output.TogglePrinting();

  EXPECT_FALSE(w.output.SpotPrinting());
  EXPECT_FALSE(w.output.PrinterReady());
  EXPECT_EQ(w.d().Status().printerIndicator, kOffGlyph);
  // What the terminal showed during the wait: the box on the rows around the centre.
  ExpectNotice(w.Shown(), w.d().CentreRow() - 1);
  EXPECT_EQ(w.fake.speaker.Tones(), kErrorTones);
  // Two tones of 500 ms each, then the notice's default wait of 2000 ms, which no key cuts short.
  EXPECT_GE(w.fake.clock.MonotonicMs() - startMs, 1000u + 2000u);
  EXPECT_TRUE(w.cells() == before) << "the notice is removed again";
}

TEST(TogglePrinting, KeyEndsTheNoticeEarly) {
  PrinterWorld w;
  w.printer.online = false;
  w.fake.console.PushKey(kKeySpace, 1200);
  const uint64_t startMs = w.fake.clock.MonotonicMs();
  w.output.TogglePrinting();
  EXPECT_LT(w.fake.clock.MonotonicMs() - startMs, 1000u + 2000u);
  // The notice leaves keyKept false, so the key that ends the wait is used up rather than put
  // back.
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 0u) << "the key is consumed";
}

TEST(SpotPrinting, LinesArePrintedOnlyWhileSwitchedOn) {
  PrinterWorld w;
  w.output.PrintSpotLine("DX de OFF");
  EXPECT_EQ(w.printer.statusTests, 0);
  w.output.TogglePrinting();
  w.output.PrintSpotLine("DX de F5XYZ:   14025.0  K1ABC");
  w.output.PrintSpotLine("DX de G3ABC:    7010.0  ZL2XX");
  w.output.TogglePrinting();
  w.output.PrintSpotLine("DX de OFF AGAIN");
  EXPECT_EQ(w.printer.Lines(),
            (std::vector<std::string>{"DX de F5XYZ:   14025.0  K1ABC", "DX de G3ABC:    7010.0  ZL2XX"}));
}

TEST(SpotPrinting, PrinterGoingOffLineMidLineStopsThereAndSwitchesPrintingOff) {
  PrinterWorld w;
  w.output.TogglePrinting();
  // Five bytes are "DX de", so the failure falls in the middle of the line, after the status test
  // has passed.
  w.printer.failAfterBytes = 5;
  const CellBuffer before = w.cells();

  w.output.PrintSpotLine("DX de F5XYZ");

  EXPECT_EQ(w.printer.output, "DX de");
  EXPECT_FALSE(w.output.SpotPrinting());
  EXPECT_FALSE(w.output.PrinterReady());
  EXPECT_EQ(w.StatusIndicator(), kOffGlyph);
  ExpectNotice(w.Shown(), w.d().CentreRow() - 1);
  EXPECT_EQ(w.fake.speaker.Tones(), kErrorTones);

  // The printer works again, yet the next line stays unprinted, because the failure switched spot
  // printing off and nothing switches it back on by itself.
  w.printer.failAfterBytes.reset();
  w.output.PrintSpotLine("DX de NEXT");
  EXPECT_EQ(w.printer.output, "DX de");
}

TEST(SpotPrinting, PrinterNotReadyAtTheStatusTestMissesTheLineQuietly) {
  PrinterWorld w;
  w.output.TogglePrinting();
  w.printer.online = false;
  w.printer.open = false;
  w.output.PrintSpotLine("DX de MISSED");
  EXPECT_TRUE(w.output.SpotPrinting());
  EXPECT_TRUE(w.fake.speaker.Tones().empty());
  w.printer.online = true;
  // Each spot gets its own status test, so printing resumes without a toggle.
  w.output.PrintSpotLine("DX de BACK");
  EXPECT_EQ(w.printer.Lines(), std::vector<std::string>{"DX de BACK"});
}

TEST(PrintLine, FailureOverTheDxccScreensUsesSlotTwoAndTheShiftedRows) {
  PrinterWorld w;
  w.d().OpenScreen(ScreenState::DxccScreens);
  w.d().popup().FollowHighlight(1);
  ASSERT_EQ(w.d().popup().PlaceBelowHighlight(w.d().CentreRow()), 10);
  w.d().SaveScreen(1);
  const CellBuffer slotOne = w.d().Slot(1);
  // PrintLine sends nothing until a status test has passed.
  ASSERT_TRUE(w.output.TestPrinter());
  w.printer.failAfterBytes = 3;
  const CellBuffer before = w.cells();

  w.output.PrintLine("ABCDEF");
  w.output.PrintChar('G');  // nothing more once the printer has failed

  EXPECT_EQ(w.printer.output, "ABC");
  // The text goes on centre + 10 - 6, the pop-up's shift less 6, and the frame's top one row
  // higher.
  ExpectNotice(w.Shown(), w.d().CentreRow() + 10 - 7);
  EXPECT_TRUE(w.d().Slot(2) == before);
  EXPECT_TRUE(w.d().Slot(1) == slotOne);
  EXPECT_TRUE(w.cells() == before);
  EXPECT_EQ(w.fake.speaker.Tones(), kErrorTones);
}

TEST(PrintLine, ReportJobEndsUnlessSpotPrintingKeepsItOpen) {
  PrinterWorld w;
  ASSERT_TRUE(w.output.TestPrinter());
  w.output.PrintLine("page 1");
  w.output.PrintChar('\f');
  w.output.EndPrintJob();
  EXPECT_EQ(w.printer.jobs, 1);
  EXPECT_EQ(w.printer.output, "page 1\n\f");
  EXPECT_FALSE(w.output.PrinterReady());
  w.output.PrintLine("after the job");  // without a new status test nothing goes out
  EXPECT_EQ(w.printer.output, "page 1\n\f");
  EXPECT_TRUE(w.fake.speaker.Tones().empty());

  w.output.TogglePrinting();
  // Spot printing is on now, so the job is left open and the count stays at 1.
  w.output.EndPrintJob();
  EXPECT_TRUE(w.printer.open);
  EXPECT_EQ(w.printer.jobs, 1);
}

TEST(SpotPrinting, RealCommandThatExitsAtOnceEndsPrintingWithTheNotice) {
  PrinterWorld w;
  PosixPrinter printer(std::string("|exit 0"));
  PrinterOutput output(w.d(), printer);
  output.TogglePrinting();
  ASSERT_TRUE(output.SpotPrinting());
  // The failure shows only once the command has exited, which takes real time and not the fake
  // clock's, so lines are repeated for up to 300 tries, 10 ms apart.
  for (int i = 0; i < 300 && output.SpotPrinting(); ++i) {
    output.PrintSpotLine("DX de K1ABC:    7005.0  JA1XYZ");
    if (output.SpotPrinting()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(output.SpotPrinting());
  EXPECT_EQ(w.StatusIndicator(), kOffGlyph);
  EXPECT_EQ(w.fake.speaker.Tones(), kErrorTones);
}

}  // namespace
}  // namespace korval
