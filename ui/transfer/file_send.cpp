#include "ui/transfer/file_send.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "ui/notice_box.h"
#include "ui/status_line.h"
#include "ui/transfer/file_dialog.h"
#include "ui/transfer/transfer_messages.h"

namespace korval {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr uint16_t kCannotReadWaitMs = 1000;
// Read bytes are moved to the front of the buffer once this many have been used.
constexpr std::size_t kCompactAfter = 256 * 1024;

}  // namespace

void SendLineSplitter::Append(std::string_view bytes) {
  if (at_ >= kCompactAfter) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  for (char c : bytes) {
    if (c != '\0') buffer_.push_back(c);
  }
}

SendLineSplitter::Result SendLineSplitter::NextLine(std::string& line) {
  const std::size_t available = buffer_.size() - at_;
  const std::size_t lf = buffer_.find(kLf, at_);
  std::size_t length = 0;     // of the line's text
  std::size_t consumed = 0;   // text and line end
  if (lf != std::string::npos) {
    length = lf - at_;
    consumed = length + 1;
    if (length > 0 && buffer_[lf - 1] == kCr) --length;
  } else if (finished_) {
    if (available == 0) return Result::End;
    length = available;
    consumed = available;
    if (buffer_.back() == kCr) --length;
  } else if (available > kSendLineMax + 1) {
    // 255 characters and two more that are not CR LF: the piece is certain.
    length = available;
    consumed = available;
  } else {
    return Result::NeedMore;
  }
  if (length > kSendLineMax) {
    length = kSendLineMax;
    consumed = kSendLineMax;
  }
  line.assign(buffer_, at_, length);
  at_ += consumed;
  return Result::Line;
}

FileSend::FileSend(Display& display, MonitorWindow& monitor, TncSender& sender, std::filesystem::path stationDir,
                   ProgramMode& mode)
    : display_(display), monitor_(monitor), sender_(sender), stationDir_(std::move(stationDir)), mode_(mode) {}

bool FileSend::Open(const std::filesystem::path& path) {
  // Only a plain file: a directory reads nothing, and a FIFO or a device could block the program
  // in the open or the read.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  file_.open(path, std::ios::binary);
  if (!file_) return false;
  splitter_ = SendLineSplitter();
  return true;
}

void FileSend::SendTextFile(bool captureRunning) {
  if (captureRunning) {
    BusyNotice(display_);
    return;
  }
  if (mode_.Sending()) {
    Stop();
    display_.RestoreInputCursor();
    return;
  }
  const std::string name = AskFileName(display_, transfer_messages::kSendTitle);
  if (name.empty()) return;
  if (!Open(ResolveFileName(stationDir_, name))) {
    Notice notice = NoticeIn(display_, kMonWin, display_.messages()[transfer_messages::kCannotRead]);
    notice.waitMs = kCannotReadWaitMs;
    notice.coloursBeforeRestore = kMon;
    ShowNotice(display_, notice);
    display_.ShowTextCursor();
    return;
  }
  monitor_.SelectMonitorWindow();
  display_.UseElementColours(2 * kMon - 1, 2 * kMon);
  mode_.SetSending(true);
}

void FileSend::Stop() {
  file_.close();
  mode_.SetSending(false);
}

void FileSend::SendStep() {
  if (!mode_.Sending()) return;
  std::string line;
  SendLineSplitter::Result result;
  while ((result = splitter_.NextLine(line)) == SendLineSplitter::Result::NeedMore) {
    std::vector<char> chunk(kReadChunk);
    file_.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(file_.gcount());
    splitter_.Append(std::string_view(chunk.data(), got));
    // The end of the file, or a file that can no longer be read: what was read is sent.
    if (got < chunk.size()) splitter_.Finish();
  }
  if (result == SendLineSplitter::Result::End) {
    Stop();
    display_.ShowTextCursor();
    display_.RestoreInputCursor();
    return;
  }
  line.push_back(kCr);
  monitor_.SelectMonitorWindow();
  display_.UseElementColours(2 * kTx - 1, 2 * kTx);
  monitor_.Lines()[monitor_.Count()].attr = display_.ElementAttribute(kTx);
  sender_.SendText(line);
  display_.RestoreInputCursor();
}

void FileSend::CloseAtExit() { Stop(); }

}  // namespace korval
