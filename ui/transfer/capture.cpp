/*
 * Opens, feeds and closes the capture file. StartCapture opens it, sets the capturing flag of the
 * program mode and hooks CaptureByte into the monitor window; text and line ends come in through
 * the CaptureHook methods. That flag guards the writes, the flush and EndCapture, so a call after
 * the end does nothing. A failed write or flush goes to EndCapture, which clears the file, the
 * flag and the hook before its notice waits.
 */
#include "ui/transfer/capture.h"

#include <utility>

#include "ui/notice_box.h"
#include "ui/status_line.h"
#include "ui/transfer/file_dialog.h"
#include "ui/transfer/transfer_messages.h"

namespace korval {

namespace {

// A 1 MB burst then costs a handful of writes instead of one per byte.
constexpr std::size_t kFileBufferBytes = 64 * 1024;
constexpr uint16_t kResultWaitMs = 2000;
constexpr uint16_t kEndWaitMs = 1000;

}  // namespace

Capture::Capture(Display& display, MonitorWindow& monitor, std::filesystem::path stationDir, ProgramMode& mode)
    : display_(display), monitor_(monitor), stationDir_(std::move(stationDir)), mode_(mode) {}

// Closes the file while buffer_ still exists, since stdio uses that memory until fclose.
Capture::~Capture() { CloseAtExit(); }

void Capture::StartCapture(bool fileSendRunning) {
  if (fileSendRunning) {
    BusyNotice(display_);
    return;
  }
  const std::string name = AskFileName(display_, transfer_messages::kCaptureTitle);
  if (name.empty()) return;
  const std::filesystem::path path = ResolveFileName(stationDir_, name);
  const OpenMode mode = AskOpenMode(display_, path);
  if (mode == OpenMode::Cancelled) return;
  file_ = OpenForWriting(path, mode);
  if (file_ != nullptr) {
    buffer_.resize(kFileBufferBytes);
    // setvbuf has to come before any other operation on the stream. From here until fclose,
    // buffer_ must not be reallocated.
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  }
  display_.UseElementColours(2 * kMon - 1, 2 * kMon);
  display_.ShowTextCursor();
  Notice notice = NoticeIn(display_, kMonWin,
                           display_.messages()[file_ ? transfer_messages::kFileOpen : transfer_messages::kCannotOpen]);
  notice.waitMs = kResultWaitMs;
  ShowNotice(display_, notice);
  if (file_ == nullptr) return;
  mode_.SetCapturing(true);
  monitor_.captureByte = [this](uint8_t byte) { CaptureByte(byte); };
  display_.SetCaptureName(CaptureNameField(name));
  DrawStatusLine(display_);
  display_.ShowTextCursor();
}

void Capture::EndCapture() {
  if (!mode_.Capturing()) return;
  // A close that fails has lost the end of the file as a write error would; the capture ends
  // either way, since the file cannot be held open after a failed close.
  std::fclose(file_);
  file_ = nullptr;
  mode_.SetCapturing(false);
  monitor_.captureByte = nullptr;
  DrawStatusLine(display_);
  Notice notice = NoticeIn(display_, kMonWin, display_.messages()[transfer_messages::kCaptureEnded]);
  notice.sound = Notice::Sound::Confirm;
  notice.waitMs = kEndWaitMs;
  ShowNotice(display_, notice);
  display_.RestoreInputCursor();
}

void Capture::CaptureByte(uint8_t byte) {
  if (!mode_.Capturing()) return;
  // Usually the byte only lands in the buffer, so a full disk may show up here many bytes late, or
  // first in Flush.
  if (std::putc(byte, file_) == EOF) WriteFailed();
}

void Capture::CaptureText(std::string_view text) {
  if (!mode_.Capturing() || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) WriteFailed();
}

void Capture::CaptureLineEnd() { CaptureByte('\n'); }

void Capture::Flush() {
  // The mode test must stay first: without a capture file_ is null, and fflush(nullptr) would
  // flush every open output stream.
  if (mode_.Capturing() && std::fflush(file_) != 0) WriteFailed();
}

void Capture::CloseAtExit() {
  // May run twice, at exit and from the destructor; the second call finds a null pointer. The mode
  // object must therefore outlive this one.
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (mode_.Capturing()) monitor_.captureByte = nullptr;
  mode_.SetCapturing(false);
}

}  // namespace korval
