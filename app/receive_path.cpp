#include "app/receive_path.h"

#include <algorithm>
#include <span>

#include "app/main_loop.h"
#include "tnc/receive_ring.h"

namespace korval {

void FileSendStep(Program& program) { program.fileSend->SendStep(); }

bool ReceivePending(Program& program) { return !program.received.Empty() || program.link->BytesWaiting() > 0; }

bool ReceiveBytes(Program& program) {
  TncLink& link = *program.link;
  if (!ReceivePending(program)) return false;
  program.recogniser->BeginTurn();
  MonitorWindow& monitor = *program.monitor;
  if (program.Connected() && !monitor.BurstOpen()) monitor.OpenMonitorBurst();
  // A burst is taken whole, but no more than one ring's worth per pass: a network node can send
  // faster than alarms and screens keep up, and the keyboard must still get its turn.
  std::size_t budget = kReceiveRingSize;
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
      const uint8_t byte = block.Text().front();
      monitor.MonitorPutChar(byte, block.FrontReceived());
      program.recogniser->FeedCharacter(byte);
      monitor.ResumeMonitorBurst();
      block.Consume(1);
      --budget;
      continue;
    }
    // Without the monitor window the recogniser takes a run at a time, up to the end of a line
    // (whose alarm is looked at before the next byte).
    const std::span<const uint8_t> text = block.Text();
    const std::size_t taken = program.recogniser->FeedCharacters(text.first(std::min(text.size(), budget)));
    block.Consume(taken);
    budget -= taken;
  }
  if (program.Connected() && monitor.BurstOpen()) monitor.CloseMonitorBurst();
  // The burst is in the capture file before the next key is read.
  program.capture->Flush();
  return true;
}

}  // namespace korval
