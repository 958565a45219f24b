#pragma once
// What the program sends to the TNC on its own account: paced texts with retry of refused
// characters and the optional echo, the TNC.INI / TNC.EXI scripts and the single Ctrl-X.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/clock.h"
#include "tnc/tnc_link.h"

namespace korval {

constexpr std::size_t kScriptLineMax = 255;
constexpr uint64_t kFlushMaxMs = 1000;
constexpr std::size_t kFlushMaxBytes = 1024 * 1024;

// Writes one sent character into the monitor window (the window decides whether it shows).
using EchoSentChar = std::function<void(uint8_t)>;

struct SendPacing {
  uint8_t charDelayMs = 0;  // CHRDELAY
  bool echoOn = false;      // ECHO
};

class TncSender {
 public:
  TncSender(TncLink& link, Clock& clock, SendPacing pacing);

  // The monitor window installs its echo once it exists; until then nothing is echoed.
  void SetEcho(EchoSentChar echo) { echo_ = std::move(echo); }

  // Every character goes out in order; a refused one is offered again after the same pause
  // until the TNC takes it. False when a character stayed refused past the limit that the
  // running script set (the rest of the text is not sent).
  bool SendText(std::string_view text);
  // Drops the bytes waiting in the receive ring: all of them, unless a node keeps sending; then
  // it stops after kFlushMaxMs or kFlushMaxBytes, so that start and exit never hang on a flood.
  void FlushReceive();
  // Sends TNC.INI or TNC.EXI from the station directory; a missing file sends only Ctrl-X.
  // refusedLimitMs (0: none) abandons the script once a character stays refused that long, so
  // that a TNC or node that never takes our text cannot hold the exit.
  void RunTncScript(const std::filesystem::path& stationDir, std::string_view name, uint64_t refusedLimitMs = 0);
  // One Ctrl-X, offered once: the TNC drops its pending line (and leaves converse mode).
  void SendCancel();

 private:
  void Pause();

  TncLink& link_;
  Clock& clock_;
  SendPacing pacing_;
  EchoSentChar echo_;
  uint64_t refusedLimitMs_ = 0;
};

// What TNC.INI does that the network TNC must know before it is sent: whether it sets the login
// (ESC I) and whether it connects to a node of its own (ESC C host:port). A missing file does
// neither.
struct TncScriptFacts {
  bool setsCall = false;
  bool namesNode = false;
};
TncScriptFacts ScanTncScript(const std::filesystem::path& stationDir, std::string_view name);

// How long the exit script may wait for a TNC that refuses a character.
constexpr uint64_t kExitScriptRefusedLimitMs = 2000;

}  // namespace korval
