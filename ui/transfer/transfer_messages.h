#pragma once
// The language-file texts of the three file actions of connected mode.
namespace korval::transfer_messages {

constexpr int kCaptureTitle = 98;
constexpr int kSendTitle = 99;
constexpr int kSaveTitle = 100;
constexpr int kFileExists = 101;
constexpr int kCannotRead = 102;
constexpr int kOverwrite = 103;
constexpr int kAppend = 104;
constexpr int kCannotOpen = 106;
constexpr int kFileOpen = 107;
constexpr int kCaptureEnded = 108;
// Added texts: the buffer-save notice while writing, and what follows it once done.
constexpr int kWritingBuffer = 122;
constexpr int kBufferWritten = 123;

}  // namespace korval::transfer_messages
