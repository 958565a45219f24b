#include "ui/band_map_view.h"

#include <algorithm>
#include <cstdio>

#include "rig/rig_mode.h"
#include "spots/analysis/band_plan.h"
#include "ui/spot_presenter.h"
#include "ui/status_line.h"

namespace korval {

namespace {

constexpr int kMapColumns = 80;
constexpr double kHzPerKhz = 1000.0;
// Frequency, call, mode, age and spotter in their columns; the headings use it too.
constexpr const char* kRowFormat = " %10.10s  %-12.12s %-4.4s %5.5s  %-12.12s";
constexpr std::size_t kTitleColumn = 56;

// Foreground and background swapped: the highlighted row.
uint8_t Inverted(uint8_t attr) { return static_cast<uint8_t>(((attr & 0x0F) << 4) | ((attr >> 4) & 0x0F)); }

std::string Padded(std::string text) {
  text.resize(kMapColumns, ' ');
  return text;
}

}  // namespace

BandMapView::BandMapView(Display& display, DxWindow& dxWindow, Rig* rig)
    : display_(display), dxWindow_(dxWindow), rig_(rig), map_(display.settings().bandMapAgeMinutes) {}

BandMapView::~BandMapView() {
  display_.screen().CancelDeferredPaint(*this);
  if (shown_) dxWindow_.SetCover(nullptr);
}

void BandMapView::Toggle() {
  shown_ = !shown_;
  if (shown_) {
    dxWindow_.SetCover(this);
    DrawCover();
    return;
  }
  display_.screen().CancelDeferredPaint(*this);
  dxWindow_.SetCover(nullptr);
  dxWindow_.ScrollDx(kScrollEnd);
}

std::optional<double> BandMapView::RigKhz() const {
  if (rig_ == nullptr) return std::nullopt;
  const RigState state = rig_->State();
  if (state.frequencyHz <= 0) return std::nullopt;
  return static_cast<double>(state.frequencyHz) / kHzPerKhz;
}

void BandMapView::Defer() {
  if (shown_ && !display_.Connected()) display_.screen().DeferPaint(*this);
}

void BandMapView::AddSpot(const DxSpot& spot, double khz) {
  const uint64_t now = display_.platform().clock.MonotonicMs();
  if (map_.Add(spot, khz, now)) Defer();
}

void BandMapView::Refresh() {
  if (!shown_ || display_.Connected()) return;
  const uint64_t now = display_.platform().clock.MonotonicMs();
  const bool expired = map_.Expire(now);
  const int64_t minute = static_cast<int64_t>(now / kBandMapMsPerMinute);
  const int64_t rigHz = rig_ != nullptr ? rig_->State().frequencyHz : 0;
  if (expired || minute != drawnMinute_ || rigHz != drawnRigHz_) Defer();
}

// The marker stands before the first station above the radio; without a radio there is none.
std::size_t BandMapView::Marker(const std::vector<const BandMapStation*>& stations) const {
  const std::optional<double> rig = RigKhz();
  return rig ? MarkerIndex(stations, *rig) : kNoMarker;
}

// Rows are counted, not built: a band of thousands of stations costs only the rows on show.
BandMapView::Row BandMapView::RowAt(const std::vector<const BandMapStation*>& stations, std::size_t marker,
                                    std::size_t at) {
  if (at == marker) return Row{nullptr, static_cast<int>(at)};
  const std::size_t index = marker != kNoMarker && at > marker ? at - 1 : at;
  return Row{stations[index], static_cast<int>(index)};
}

std::string BandMapView::StationText(const BandMapStation& station, uint64_t now) {
  char text[kMapColumns + 1];
  char frequency[16], age[16];
  std::snprintf(frequency, sizeof frequency, "%.1f", station.frequencyKhz);
  std::snprintf(age, sizeof age, "%lld'", static_cast<long long>(AgeMinutes(station, now)));
  std::snprintf(text, sizeof text, kRowFormat, frequency, station.call.c_str(), ModeName(station.mode).data(),
                age, station.spotter.c_str());
  return text;
}

const BandMapStation* BandMapView::Highlighted() {
  const std::vector<const BandMapStation*>& stations = map_.Stations(map_.ShownBand(RigKhz()));
  if (stations.empty()) return nullptr;
  return stations[static_cast<std::size_t>(std::clamp(highlight_, 0, static_cast<int>(stations.size()) - 1))];
}

void BandMapView::DrawCover() {
  if (!shown_) return;
  display_.screen().CancelDeferredPaint(*this);
  const uint64_t now = display_.platform().clock.MonotonicMs();
  map_.Expire(now);
  drawnMinute_ = static_cast<int64_t>(now / kBandMapMsPerMinute);
  drawnRigHz_ = rig_ != nullptr ? rig_->State().frequencyHz : 0;
  const uint16_t band = map_.ShownBand(RigKhz());
  const std::vector<const BandMapStation*>& stations = map_.Stations(band);
  const int count = static_cast<int>(stations.size());

  // The highlight stays on its station while others arrive and leave around it.
  if (band != drawnBand_) {
    drawnBand_ = band;
    highlight_ = 0;
    top_ = 0;
    highlightCall_ = BandMapText();
  } else if (!highlightCall_.empty()) {
    const std::size_t at = map_.IndexOf(band, highlightCall_);
    if (at != BandMap::kNotInMap) highlight_ = static_cast<int>(at);
  }
  highlight_ = std::clamp(highlight_, 0, std::max(count - 1, 0));
  if (count > 0) highlightCall_ = stations[static_cast<std::size_t>(highlight_)]->call;

  const std::size_t marker = Marker(stations);
  const std::size_t rowCount = stations.size() + (marker != kNoMarker ? 1 : 0);
  const int height = StationRows();
  // Keep the highlighted row on show.
  const int highlightRow =
      count == 0 ? 0 : highlight_ + (marker != kNoMarker && static_cast<std::size_t>(highlight_) >= marker ? 1 : 0);
  if (highlightRow < top_) top_ = highlightRow;
  if (highlightRow >= top_ + height) top_ = highlightRow - height + 1;
  top_ = std::clamp(top_, 0, std::max(static_cast<int>(rowCount) - height, 0));

  const MessageTable& m = display_.messages();
  const uint8_t info = display_.ElementAttribute(kInfo);
  const uint8_t heading = display_.ElementAttribute(kSta);
  // The headings stand over their columns, the map's title and band at the right.
  const std::string& names = m[kBandMapHeadingMessage];
  char headings[kMapColumns + 1];
  std::snprintf(headings, sizeof headings, kRowFormat, MessageItem(names, 0).c_str(), MessageItem(names, 1).c_str(),
                MessageItem(names, 2).c_str(), MessageItem(names, 3).c_str(), MessageItem(names, 4).c_str());
  std::string title = Padded(headings).substr(0, kTitleColumn) + m[kBandMapTitleMessage] + " " + BandName(band);
  display_.HideMousePointer();
  Screen& screen = display_.screen();
  screen.PutText(1, 0, Padded(title), heading);
  for (int r = 0; r < height; ++r) {
    const int screenRow = r + 2;
    const std::size_t at = static_cast<std::size_t>(top_ + r);
    if (at >= rowCount) {
      const bool emptyNote = r == 0 && count == 0;
      screen.PutText(screenRow, 0, Padded(emptyNote ? "  " + m[kBandMapEmptyMessage] : ""), info);
      continue;
    }
    const Row row = RowAt(stations, marker, at);
    if (row.station == nullptr) {
      char text[kMapColumns + 1];
      std::snprintf(text, sizeof text, " %10.1f  ", static_cast<double>(drawnRigHz_) / kHzPerKhz);
      std::string marker = text + m[kBandMapRadioMessage] + " ";
      marker.resize(kMapColumns, '-');
      screen.PutText(screenRow, 0, marker, Inverted(info));
      continue;
    }
    uint8_t attr = DxLineAttribute(display_.colours(), row.station->status, LineKind::SpotUser);
    if (row.index == highlight_) attr = Inverted(attr);
    screen.PutText(screenRow, 0, Padded(StationText(*row.station, now)), attr);
  }
  display_.ShowMousePointer();
}

void BandMapView::MoveTo(int index) {
  const std::vector<const BandMapStation*>& stations = map_.Stations(map_.ShownBand(RigKhz()));
  if (stations.empty()) return;
  highlight_ = std::clamp(index, 0, static_cast<int>(stations.size()) - 1);
  highlightCall_ = stations[static_cast<std::size_t>(highlight_)]->call;
  DrawCover();
}

void BandMapView::Tune() {
  if (rig_ == nullptr) return;
  const BandMapStation* station = Highlighted();
  if (station == nullptr) return;
  const std::optional<TuneRequest> request =
      SpotTuneRequest(station->frequencyKhz, station->band, station->mode, rig_->State().hasDataMode);
  if (request) rig_->Tune(*request);
  DrawCover();
}

bool BandMapView::Key(KeyCode key) {
  const int page = std::max(StationRows() - 1, 1);
  switch (key) {
    case kKeyUp: MoveTo(highlight_ - 1); return true;
    case kKeyDown: MoveTo(highlight_ + 1); return true;
    case kKeyPgUp: MoveTo(highlight_ - page); return true;
    case kKeyPgDn: MoveTo(highlight_ + page); return true;
    case kKeyHome:
    case kKeyCtrlHome: MoveTo(0); return true;
    case kKeyEnd:
    case kKeyCtrlEnd: MoveTo(1 << 30); return true;
    case kKeyLeft:
    case kKeyRight:
      map_.StepBand(key == kKeyRight ? +1 : -1, RigKhz());
      DrawCover();
      return true;
    case kKeyEnter: Tune(); return true;
    default: return false;
  }
}

bool BandMapView::Mouse(const MouseEvent& mouse) {
  if (!shown_ || mouse.kind != kMousePress || mouse.button != kMouseLeft) return false;
  const int r = mouse.row - 2;
  if (r < 0 || r >= StationRows()) return false;
  const std::vector<const BandMapStation*>& stations = map_.Stations(map_.ShownBand(RigKhz()));
  const std::size_t marker = Marker(stations);
  const std::size_t at = static_cast<std::size_t>(top_ + r);
  if (at >= stations.size() + (marker != kNoMarker ? 1 : 0)) return true;
  const Row row = RowAt(stations, marker, at);
  if (row.station == nullptr) return true;
  MoveTo(row.index);
  Tune();
  return true;
}

}  // namespace korval
