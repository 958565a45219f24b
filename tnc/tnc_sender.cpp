#include "tnc/tnc_sender.h"

#include <fstream>
#include <optional>
#include <string>

#include "platform/ascii.h"
#include "tnc/tnc_command.h"

namespace korval {

namespace {
constexpr char kCommentMark = '#';
constexpr std::string_view kEscWord = "ESC";

// The next command line of a script as it goes to the TNC, without its CR: comments skipped,
// a leading "ESC" (any case) made the escape character. False at the end of the file.
bool NextScriptCommand(std::istream& file, std::string& line) {
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kScriptLineMax) line.resize(kScriptLineMax);
    if (!line.empty() && line.front() == kCommentMark) continue;
    if (line.size() >= kEscWord.size()) {
      if (AsciiUpper(std::string_view(line).substr(0, kEscWord.size())) == kEscWord) {
        line.replace(0, kEscWord.size(), 1, static_cast<char>(kEsc));
      }
    }
    return true;
  }
  return false;
}
}  // namespace

TncScriptFacts ScanTncScript(const std::filesystem::path& stationDir, std::string_view name) {
  TncScriptFacts facts;
  std::ifstream file(stationDir / std::string(name), std::ios::binary);
  std::string line;
  while (file && NextScriptCommand(file, line)) {
    if (line.empty() || line.front() != static_cast<char>(kEsc)) continue;
    const TncCommand command = ParseTncCommand(std::string_view(line).substr(1));
    if (command.kind == TncCommand::Kind::SetCall) facts.setsCall = true;
    if (command.kind == TncCommand::Kind::Connect && command.address) facts.namesNode = true;
  }
  return facts;
}

TncSender::TncSender(TncLink& link, Clock& clock, SendPacing pacing)
    : link_(link), clock_(clock), pacing_(pacing) {}

void TncSender::Pause() {
  if (pacing_.charDelayMs > 0) clock_.SleepMs(pacing_.charDelayMs);
}

bool TncSender::SendText(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    // The clock is read only once the character has been refused: a TNC that takes everything
    // costs no clock read per character.
    std::optional<uint64_t> firstRefusal;
    for (;;) {
      link_.SendByte(byte);
      Pause();
      if (link_.LastSendOk()) break;
      if (refusedLimitMs_ > 0) {
        if (!firstRefusal) firstRefusal = clock_.MonotonicMs();
        if (pacing_.charDelayMs == 0) clock_.SleepMs(1);  // a refusing TNC gets its moment
        if (clock_.MonotonicMs() - *firstRefusal >= refusedLimitMs_) return false;
      }
    }
    if (pacing_.echoOn && echo_) echo_(byte);
  }
  Pause();
  return true;
}

void TncSender::FlushReceive() {
  const uint64_t until = clock_.MonotonicMs() + kFlushMaxMs;
  constexpr std::size_t kClockEvery = 4096;  // bytes between two looks at the clock
  for (std::size_t taken = 0; taken < kFlushMaxBytes && link_.BytesWaiting() > 0; ++taken) {
    link_.ReadByte();
    if (taken % kClockEvery == kClockEvery - 1 && clock_.MonotonicMs() >= until) return;
  }
}

void TncSender::SendCancel() { link_.SendByte(kCan); }

void TncSender::RunTncScript(const std::filesystem::path& stationDir, std::string_view name, uint64_t refusedLimitMs) {
  std::ifstream file(stationDir / std::string(name), std::ios::binary);
  if (!file) {
    SendCancel();
    return;
  }
  FlushReceive();
  SendCancel();
  FlushReceive();
  std::string line;
  while (NextScriptCommand(file, line)) {
    line.push_back(static_cast<char>(kCr));
    refusedLimitMs_ = refusedLimitMs;
    const bool sent = SendText(line);
    refusedLimitMs_ = 0;
    if (!sent) return;
  }
}

}  // namespace korval
