#include "tnc/tnc_sender.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace korval {

namespace {
constexpr char kCommentMark = '#';
constexpr std::string_view kEscWord = "ESC";
}  // namespace

TncSender::TncSender(TncLink& link, Clock& clock, SendPacing pacing)
    : link_(link), clock_(clock), pacing_(pacing) {}

void TncSender::Pause() {
  if (pacing_.charDelayMs > 0) clock_.SleepMs(pacing_.charDelayMs);
}

void TncSender::SendText(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    do {
      link_.SendByte(byte);
      Pause();
    } while (!link_.LastSendOk());
    if (pacing_.echoOn && echo_) echo_(byte);
  }
  Pause();
}

void TncSender::FlushReceive() {
  while (link_.BytesWaiting() > 0) link_.ReadByte();
}

void TncSender::SendCancel() { link_.SendByte(kCan); }

void TncSender::RunTncScript(const std::filesystem::path& stationDir, std::string_view name) {
  std::ifstream file(stationDir / std::string(name), std::ios::binary);
  if (!file) {
    SendCancel();
    return;
  }
  FlushReceive();
  SendCancel();
  FlushReceive();
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kScriptLineMax) line.resize(kScriptLineMax);
    if (!line.empty() && line.front() == kCommentMark) continue;
    if (line.size() >= kEscWord.size()) {
      std::string head = line.substr(0, kEscWord.size());
      std::transform(head.begin(), head.end(), head.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      if (head == kEscWord) line.replace(0, kEscWord.size(), 1, static_cast<char>(kEsc));
    }
    line.push_back(static_cast<char>(kCr));
    SendText(line);
  }
}

}  // namespace korval
