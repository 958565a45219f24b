#include "ui/spot_presenter.h"

#include <algorithm>

#include "spots/analysis/band_plan.h"

namespace korval {

uint8_t DxLineAttribute(const ColourTable& colours, uint8_t status, LineKind kind) {
  if (kind == LineKind::TalkToMe) return colours.Attribute(kTalk);
  switch (status) {
    case kStatusUnconfirmed: return colours.Attribute(kNoCfm);
    case kStatusNotWorked: return colours.Attribute(kNoWkd);
    case kStatusAllTimeNew: return colours.Attribute(kAllTimeNew);
    case kStatusSought: return colours.Attribute(kDxStn);
    case kStatusIotaUnconfirmed: return colours.Attribute(kIotaW);
    case kStatusIotaNotWorked: return colours.Attribute(kIotaM);
    default: return colours.Attribute(kInfo);  // muted, known and every line that is no spot
  }
}

bool IsAlarmStatus(uint8_t status) {
  return status == kStatusUnconfirmed || status == kStatusNotWorked || status == kStatusAllTimeNew ||
         status == kStatusSought ||
         status == kStatusIotaUnconfirmed || status == kStatusIotaNotWorked;
}

SpotPresenter::SpotPresenter(Display& display, DxWindow& dxWindow, MonitorWindow& monitor, const AlarmTexts& alarms,
                             Speaker& speaker, PrintFunction print)
    : display_(display), dxWindow_(dxWindow), monitor_(monitor), alarms_(alarms),
      alarm_(display.settings(), speaker), print_(std::move(print)) {}

DxLineTune DxLineTuneOf(const DxLineEntry& entry) {
  if (!IsSpotKind(entry.kind)) return {};
  const double frequencyKhz = ParseSpotFrequency(entry.spot.frequencyText);
  // The analysis sets no mode for a frequency outside the band table: the spot's mode field
  // still holds the last spot's then.
  const char mode = InBandTable(frequencyKhz) ? entry.spot.mode : ' ';
  return DxLineTune{.frequencyKhz = frequencyKhz, .band = entry.spot.band, .mode = mode};
}

void SpotPresenter::ColourDxLine(const DxLineEntry& entry) {
  const uint8_t attr = DxLineAttribute(display_.colours(), entry.spot.status, entry.kind);
  const DxLineTune tune = DxLineTuneOf(entry);
  DxLineWords words;
  if (IsSpotKind(entry.kind)) {
    words.spot = true;
    words.reason = entry.spot.reason;
    DxLineWords::Assign(words.call, entry.spot.dxCallsign);
    DxLineWords::Assign(words.prefix, entry.spot.prefix);
  }
  dxWindow_.AppendDxLine(entry.line, attr, tune, words);
  if (bandMap_ != nullptr && IsSpotKind(entry.kind)) bandMap_->AddSpot(entry.spot, tune.frequencyKhz);
  // Receive mode leaves the monitor alone.
  if (!display_.Connected()) return;
  if (entry.kind == LineKind::TalkToMe) {
    RecolourMonitorTalk(entry.talkLength, attr);
  } else if (IsSpotKind(entry.kind) && IsAlarmStatus(entry.spot.status)) {
    RecolourMonitorSpot(entry, attr);
  }
}

void SpotPresenter::SoundAlarm(const DxSpot& spot, LineKind kind) {
  if (queue_ == nullptr) {
    alarm_.SoundAlarm(spot, kind, alarms_);
    return;
  }
  AlarmRecorder recorder;
  SpotAlarm(display_.settings(), recorder).SoundAlarm(spot, kind, alarms_);
  if (recorder.steps.empty()) return;
  // Whatever the alarm announces is on the screen before it sounds.
  display_.Flush();
  queue_->Enqueue({std::move(recorder.steps), display_.platform().clock.MonotonicMs()});
}

void SpotPresenter::RecolourMonitorSpot(const DxLineEntry& entry, uint8_t attr) {
  // A Full spot is dispatched before its line end, and a node frame at its "~": the monitor is
  // still on their row. The others were completed by their line end, which already opened the
  // next row.
  const bool frame = entry.kind == LineKind::SpotNode;
  const bool onCurrentRow = frame || entry.layout == SpotLayout::Full;
  const int number = onCurrentRow ? monitor_.Count() : monitor_.Count() - 1;
  if (!monitor_.Lines().Contains(number)) return;
  monitor_.Lines()[number].attr = attr;

  int width = kFullSpotRecolourWidth;
  if (frame) {
    // The row shows the frame as it came, up to its "~": one column past it, as for a short spot.
    width = monitor_.Column();
  } else if (entry.layout != SpotLayout::Full) {
    int lastNonBlank = 0;
    for (int column = 1; column <= kRecolourScanColumns; ++column) {
      if (ColumnOf(entry.line, static_cast<std::size_t>(column)) != ' ') lastNonBlank = column;
    }
    width = lastNonBlank + 1;
  }
  monitor_.RecolourRow(number, width, attr);
}

void SpotPresenter::RecolourMonitorTalk(int talkLength, uint8_t attr) {
  // The talk ended with its carriage return, which opened a new row: the talk is on the rows
  // before it, one per 79 characters.
  const int rows = std::max(1, (talkLength + kWindowLineChars - 1) / kWindowLineChars);
  const int last = monitor_.Count() - 1;
  monitor_.RecolourLines(last - rows + 1, last, attr);
}

}  // namespace korval
