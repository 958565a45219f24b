#include "ui/printer/printer_output.h"

#include <string>

#include "ui/notice_box.h"
#include "ui/status_line.h"

namespace korval {

namespace {

constexpr int kErrorWordMessage = 112;
constexpr int kNotReadyWordMessage = 114;

// The notice box: white on red, single frame, its width from the two words.
constexpr uint8_t kNoticeText = 15, kNoticeBack = 4;
constexpr int kDxccNoticeTextFromCentre = -6;

constexpr int kFirstToneHz = 1000, kSecondToneHz = 800, kToneMs = 500;

}  // namespace

void PrinterOutput::SetSpotPrinting(bool on) {
  spotPrinting_ = on;
  display_.SetPrinterIndicator(on ? kPrintingOnIndicator : StatusValues::kPrintingOff);
}

void PrinterOutput::TogglePrinting() {
  if (spotPrinting_) {
    SetSpotPrinting(false);
    // The job of the printed spots ends here: a spooler gets it now, not at the end of the run.
    CloseJob();
    DrawStatusLine(display_);
    return;
  }
  if (TestPrinter()) {
    SetSpotPrinting(true);
    DrawStatusLine(display_);
  } else {
    PrinterError(1);
  }
}

bool PrinterOutput::TestPrinter() {
  printerReady_ = printer_.Ready();
  return printerReady_;
}

void PrinterOutput::PrintFailed() {
  printerReady_ = false;
  if (spotPrinting_) {
    SetSpotPrinting(false);
    // Only the receive-mode status line shows the indicator; the others are left as they are.
    if (display_.StatusScreen() == ScreenState::Receive) DrawStatusLine(display_);
  }
  PrinterError(display_.StatusScreen() == ScreenState::DxccScreens ? 2 : 1);
}

void PrinterOutput::PrintChar(uint8_t character) {
  if (!printerReady_) return;
  const char byte = static_cast<char>(character);
  if (!printer_.Print(std::string_view(&byte, 1))) PrintFailed();
}

void PrinterOutput::PrintLine(std::string_view text) {
  if (!printerReady_) return;
  // The printer stops at the failing byte; nothing after it goes out.
  if (!printer_.PrintLine(text)) PrintFailed();
}

void PrinterOutput::PrintSpotLine(std::string_view line) {
  if (!spotPrinting_) return;
  if (TestPrinter()) PrintLine(line);
}

void PrinterOutput::EndPrintJob() {
  if (!spotPrinting_) CloseJob();
}

void PrinterOutput::CloseJob() {
  printer_.Close();
  // A closed printer has to pass a status test again before it prints.
  printerReady_ = false;
}

void PrinterOutput::PrinterError(int slot) {
  const MessageTable& messages = display_.messages();
  Notice notice;
  notice.lines = {messages[kErrorWordMessage] + " " + messages[kNotReadyWordMessage]};
  notice.textColour = kNoticeText;
  notice.background = kNoticeBack;
  notice.slot = slot;
  // Over the DXCC screens the notice stands above the pop-up it interrupts.
  if (display_.StatusScreen() == ScreenState::DxccScreens) notice.rowFromCentre = display_.popup().Shift() + kDxccNoticeTextFromCentre;
  notice.tones = {{kFirstToneHz, kToneMs}, {kSecondToneHz, kToneMs}};
  ShowNotice(display_, notice);
}

}  // namespace korval
