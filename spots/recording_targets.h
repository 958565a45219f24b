#pragma once
// A DispatchTargets that records what the dispatcher handed over, for tests, the fuzz target and
// the benchmark.
#include <string>
#include <vector>

#include "spots/dispatch_targets.h"

namespace korval {

struct RecordedDxLine {
  std::string line;
  LineKind kind;
  SpotLayout layout;
  uint8_t status;
  int talkLength;
  friend bool operator==(const RecordedDxLine&, const RecordedDxLine&) = default;
};

class RecordingTargets : public DispatchTargets {
 public:
  bool receiveMode = true;
  bool saverActive = false;
  std::vector<RecordedDxLine> dxLines;
  std::vector<std::string> events;  // the calls in order, for tests of the dispatch order
  std::vector<std::string> printed;
  int alarms = 0;
  bool recordEvents = true;

  void ColourDxLine(const DxLineEntry& entry) override {
    dxLines.push_back({entry.line, entry.kind, entry.layout, entry.spot.status, entry.talkLength});
    Note("ColourDxLine");
  }
  bool InReceiveMode() override { return receiveMode; }
  bool ScreenSaverActive() override { return saverActive; }
  void EndScreenSaver() override {
    saverActive = false;
    Note("EndScreenSaver");
  }
  void ResetIdleTicks() override { Note("ResetIdleTicks"); }
  void ScrollDxToEnd() override { Note("ScrollDx 6"); }  // noted as the scroll to the end (kind 6)
  void SoundAlarm(const DxSpot& spot, LineKind) override {
    ++alarms;
    Note("SoundAlarm " + std::to_string(spot.status));
  }
  void PrintSpotLine(const ClusterLine& line) override {
    printed.push_back(line);
    Note("PrintSpotLine");
  }

 private:
  void Note(std::string what) {
    if (recordEvents) events.push_back(std::move(what));
  }
};

}  // namespace korval
