#pragma once
// Printing: spot printing switched on and off by the user (Alt-P, the printer indicator of the
// status line), the lines of spots and reports, and the notice shown when the printer is not
// ready. The flags here are all the state printing has; one instance, owned by the program.
#include <cstdint>
#include <string_view>

#include "platform/printer.h"
#include "ui/display.h"

namespace korval {

// Shown in the status line while spot printing is on; StatusValues::kPrintingOff otherwise.
inline constexpr uint8_t kPrintingOnIndicator = 'P';

class PrinterOutput {
 public:
  PrinterOutput(Display& display, Printer& printer) : display_(display), printer_(printer) {}

  bool SpotPrinting() const { return spotPrinting_; }
  bool PrinterReady() const { return printerReady_; }

  // Spot printing off, or on when the printer is ready; a printer that is not ready gets the
  // notice and the indicator stays as it was.
  void TogglePrinting();

  // The status test; its outcome becomes PrinterReady.
  bool TestPrinter();

  // One character, and a line followed by the printer's line end; both print only while
  // PrinterReady holds. A failure switches spot printing off and shows the notice.
  void PrintChar(uint8_t character);
  void PrintLine(std::string_view text);

  // A spot as it arrives: printed only while spot printing is on and the printer passes its status
  // test; a printer that is not ready at the test simply misses the line.
  void PrintSpotLine(std::string_view line);

  // After a report: the print job ends unless spot printing keeps it open.
  void EndPrintJob();

  // The printer-not-ready notice over the screen kept in save slot `slot`.
  void PrinterError(int slot);

 private:
  void SetSpotPrinting(bool on);
  void PrintFailed();
  void CloseJob();

  Display& display_;
  Printer& printer_;
  bool spotPrinting_ = false;
  bool printerReady_ = false;
};

}  // namespace korval
