#pragma once
// What the operator notices of a dispatched line: its colour in the DX window (and on the monitor
// rows that show it), the alarm on the speaker, and the printed copy.
#include <cstdint>
#include <functional>

#include "config/settings.h"
#include "platform/alarm_queue.h"
#include "platform/speaker.h"
#include "spots/analysis/alarm_texts.h"
#include "spots/analysis/spot_alarm.h"
#include "spots/dispatch_targets.h"
#include "ui/display.h"
#include "ui/band_map_view.h"
#include "ui/dx_window.h"
#include "ui/monitor_window.h"

namespace korval {

// Monitor columns a recoloured Full-layout spot covers: it went out on its 75th character, so
// the rest of its row has not arrived yet.
constexpr int kFullSpotRecolourWidth = 77;
// A shorter spot is recoloured up to one column past its last non-blank one among these.
constexpr int kRecolourScanColumns = 77;

// The attribute of a line in the DX window: by status, TALK for talk lines.
uint8_t DxLineAttribute(const ColourTable& colours, uint8_t status, LineKind kind);

// What the DX window keeps of a line to tune the radio to it: the frequency and analysis of a
// spot, nothing for every other line.
DxLineTune DxLineTuneOf(const DxLineEntry& entry);

// A status whose spot is also recoloured on the monitor.
bool IsAlarmStatus(uint8_t status);

class SpotPresenter final : public DispatchTargets {
 public:
  using PrintFunction = std::function<void(const ClusterLine&)>;

  // speaker: the Display's Tone path in the program, so the line is on screen before it sounds.
  // print receives every finished line; it prints when spot printing is on and the printer ready.
  SpotPresenter(Display& display, DxWindow& dxWindow, MonitorWindow& monitor, const AlarmTexts& alarms,
                Speaker& speaker, PrintFunction print = {});

  void ColourDxLine(const DxLineEntry& entry) override;
  bool InReceiveMode() override { return !display_.Connected(); }
  bool ScreenSaverActive() override { return display_.ScreenSaverActive(); }
  void EndScreenSaver() override { display_.EndScreenSaver(); }
  void ResetIdleTicks() override { display_.NoteActivity(); }
  // A new spot brings the window back to its newest line; a burst of them paints it once.
  void ScrollDxToEnd() override { dxWindow_.ScrollDxToEndDeferred(); }
  // Played on the spot, or handed to the alarm queue when one is wired.
  void SoundAlarm(const DxSpot& spot, LineKind kind) override;
  // From now on the alarms play from the queue, beside the main loop.
  void PlayAlarmsFrom(AlarmQueue& queue) { queue_ = &queue; }
  // From now on every spot of the DX window goes into the band map too.
  void FeedBandMap(BandMapView& bandMap) { bandMap_ = &bandMap; }
  void PrintSpotLine(const ClusterLine& line) override {
    if (print_) print_(line);
  }

 private:
  void RecolourMonitorSpot(const DxLineEntry& entry, uint8_t attr);
  void RecolourMonitorTalk(int talkLength, uint8_t attr);

  Display& display_;
  DxWindow& dxWindow_;
  MonitorWindow& monitor_;
  const AlarmTexts& alarms_;
  SpotAlarm alarm_;
  AlarmQueue* queue_ = nullptr;
  BandMapView* bandMap_ = nullptr;
  PrintFunction print_;
};

// The Display's tones as a Speaker: each tone first presents the screen.
class DisplaySpeaker final : public Speaker {
 public:
  explicit DisplaySpeaker(Display& display) : display_(display) {}
  void Tone(int frequencyHz, int durationMs) override {
    if (display_.ShutdownPending()) return;
    ++tonesPlayed_;
    display_.Tone(frequencyHz, durationMs);
  }
  void Pause(int durationMs) override {
    if (!display_.ShutdownPending()) display_.platform().speaker.Pause(durationMs);
  }
  // How many alarm tones have sounded so far: the main loop lets the keyboard in after each alarm.
  uint64_t TonesPlayed() const { return tonesPlayed_; }

 private:
  Display& display_;
  uint64_t tonesPlayed_ = 0;
};

}  // namespace korval
