#include "app/receive_path.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "app/main_loop.h"
#include "platform/ascii.h"
#include "platform/word_scan.h"
#include "tnc/receive_ring.h"

namespace korval {

namespace {

// How many characters of text the monitor can take before the recogniser in connected mode: plain
// characters that stay on the monitor's row short of its last column, up to a node frame's end
// ("~") and before any control character; at least one.
std::size_t MonitorRun(std::span<const uint8_t> text, const MonitorWindow& monitor) {
  const std::size_t room = static_cast<std::size_t>(std::max(kWindowLineChars - monitor.Column(), 0));
  const std::size_t most = std::min(text.size(), room);
  // Eight at a time over the plain stretch: no control character and no "~" in a word.
  constexpr uint64_t kTildes = word_scan::kOnes * '~';
  std::size_t n = 0;
  for (; n + sizeof(uint64_t) <= most; n += sizeof(uint64_t)) {
    const uint64_t word = word_scan::Word(text.data() + n);
    if ((word_scan::AnyBelow(word, ' ') | word_scan::AnyZero(word ^ kTildes)) != 0) break;
  }
  while (n < most && text[n] >= ' ') {
    if (text[n++] == '~') break;
  }
  return std::max<std::size_t>(n, 1);
}

}  // namespace

void FileSendStep(Program& program) { program.fileSend->SendStep(); }

bool ReceivePending(Program& program) { return !program.received.Empty() || program.link->BytesWaiting() > 0; }

bool ReceiveBytes(Program& program) {
  TncLink& link = *program.link;
  if (!ReceivePending(program)) return false;
  const uint64_t turnMs = program.platform.clock.MonotonicMs();
  program.recogniser->BeginTurn(turnMs);
  if (program.bandMap) program.bandMap->BeginTurn(turnMs);
  MonitorWindow& monitor = *program.monitor;
  if (program.Connected() && !monitor.BurstOpen()) monitor.OpenMonitorBurst();
  // A burst is taken whole, but no more than kReceivePassBytes per pass: a network node can send
  // faster than alarms and screens keep up, and the keyboard must still get its turn.
  std::size_t budget = kReceivePassBytes;
  const uint64_t tonesBefore = program.alarmSpeaker->TonesPlayed();
  // A line whose alarm sounded ends the drain too: alarms take seconds each, and a busy node
  // would otherwise keep Alt-G and Alt-B (the keys that quieten it) waiting for minutes.
  ReceivedBlock& block = program.received;
  TurnBound turn(program);
  while (budget > 0 && program.alarmSpeaker->TonesPlayed() == tonesBefore && !turn.Over()) {
    if (block.Empty()) {
      // Taken in blocks: one call to the link per few hundred bytes instead of two per byte.
      if (!block.Fill(link, budget)) break;
      if (block.Empty()) continue;  // the read ended inside a character
    }
    if (program.Connected()) {
      // The monitor stores the characters before the recogniser sees them, and a spot recolours
      // the row that holds it: a run stays within the monitor's row and before its line end,
      // so that the row is the same one when the recogniser completes a line inside the run.
      // The rows are painted once the turn's bytes are in.
      const std::span<const uint8_t> text = block.Text();
      const std::span<const uint8_t> run = text.first(MonitorRun(text.first(std::min(text.size(), budget)), monitor));
      if (run.size() > 1 && !monitor.captureByte) {
        monitor.TakePlainRun(run);
        block.Consume(run.size());
      } else {
        // A capture gets each character's bytes as they came.
        for (std::size_t i = 0; i < run.size(); ++i) {
          monitor.TakeReceived(block.Text().front(), block.FrontReceived());
          block.Consume(1);
        }
      }
      // The run's characters stay where they are in the block until its next fill.
      for (std::size_t fed = 0; fed < run.size();) fed += program.recogniser->FeedCharacters(run.subspan(fed));
      monitor.ResumeMonitorBurst();
      budget -= run.size();
      continue;
    }
    // Without the monitor window the recogniser takes a run at a time, up to the end of a line
    // (whose alarm is looked at before the next line); the monitor keeps the run unseen.
    const std::span<const uint8_t> text = block.Text();
    std::span<const uint8_t> run = text.first(std::min(text.size(), budget));
    if (const void* cr = std::memchr(run.data(), kCr, run.size())) {
      run = run.first(static_cast<std::size_t>(static_cast<const uint8_t*>(cr) - run.data()) + 1);
    }
    LineRecogniser& recogniser = *program.recogniser;
    const uint64_t recognisedBefore = recogniser.LinesRecognised();
    for (std::size_t fed = 0; fed < run.size();) fed += recogniser.FeedCharacters(run.subspan(fed));
    monitor.KeepReceived(run, recogniser.LinesRecognised() != recognisedBefore || recogniser.Kind() != LineKind::None);
    block.Consume(run.size());
    budget -= run.size();
  }
  if (program.bandMap) program.bandMap->EndTurn();
  if (program.Connected() && monitor.BurstOpen()) monitor.CloseMonitorBurst();
  if (!program.Connected() && program.display->SetNodeTextMark(monitor.NodeTextWaiting())) {
    program.statusLineDue = true;
  }
  // The burst is in the capture file before the next key is read.
  program.capture->Flush();
  return true;
}

}  // namespace korval
