/*
 * Keeps the band map and paints it as a cover over the DX window. New spots gather in kept_ and
 * enter the map in batches; code that reads the stations calls AddKeptSpots first, so it does not
 * miss the latest ones. Paint settles the highlight and the scroll position, then compares each
 * row with the record of what was last drawn and sends only the rows that differ. DrawCover drops
 * those records when the screen may hold something else. Keys and mouse clicks move the highlight
 * through MoveTo, and Tune acts on the highlighted station.
 */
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
// The row format fills 50 columns (1+10+2+12+1+4+1+5+2+12), so the title stands clear of the
// headings and has 24 of the 80 columns left.
constexpr std::size_t kTitleColumn = 56;
// Spots kept at most before they go into the map unseen: memory stays bounded while the map is
// never shown, and a batch is still long enough to gain from fetching ahead.
constexpr std::size_t kKeptSpotsMax = 1024;

// Foreground and background swapped: the highlighted row.
uint8_t Inverted(uint8_t attr) { return static_cast<uint8_t>(((attr & 0x0F) << 4) | ((attr >> 4) & 0x0F)); }

// A spot's station, built where the vector keeps it: a kept spot costs no copy of its station.
struct ArrivalOf {
  // A reference to the caller's spot: this object must not outlive the emplace_back call it is
  // made for.
  const DxSpot& spot;
  double khz;
  uint64_t nowMs;
  operator BandMapStation() const { return BandMap::Arrival(spot, khz, nowMs); }
};

std::string Padded(std::string text) {
  // Resizing cuts as well as pads, so each text covers its screen row exactly and leaves no
  // remains of a longer one.
  text.resize(kMapColumns, ' ');
  return text;
}

}  // namespace

BandMapView::BandMapView(Display& display, DxWindow& dxWindow, Rig* rig)
    : display_(display), dxWindow_(dxWindow), rig_(rig), map_(display.settings().bandMapAgeMinutes) {
  // AddSpot empties the list once it holds this many, so it does not outgrow the reservation.
  kept_.reserve(kKeptSpotsMax);
}

BandMapView::~BandMapView() {
  // The screen and the DX window may both still refer to this view, so the pending paint and the
  // cover are withdrawn before it goes.
  display_.screen().CancelDeferredPaint(*this);
  if (shown_) dxWindow_.SetCover(nullptr);
}

void BandMapView::Toggle() {
  AddKeptSpots();
  shown_ = !shown_;
  if (shown_) {
    dxWindow_.SetCover(this);
    DrawCover();
    return;
  }
  // A paint still pending from before would otherwise be left waiting for a hidden map.
  display_.screen().CancelDeferredPaint(*this);
  dxWindow_.SetCover(nullptr);
  dxWindow_.ScrollDx(kScrollEnd);
}

std::optional<double> BandMapView::RigKhz() const {
  if (rig_ == nullptr) return std::nullopt;
  const RigState state = rig_->State();
  // A frequency of zero or less counts as unknown, which leaves the map without a radio marker.
  if (state.frequencyHz <= 0) return std::nullopt;
  return static_cast<double>(state.frequencyHz) / kHzPerKhz;
}

void BandMapView::Defer() {
  if (shown_ && !display_.Connected()) display_.screen().DeferPaint(*this);
}

void BandMapView::AddKeptSpots() {
  if (kept_.empty()) return;
  map_.AddAll(kept_);
  kept_.clear();
}

uint64_t BandMapView::ArrivalMs() const {
  // Outside a turn the clock is read for each spot; within one the spots share the turn's time.
  // With a turn at 1000 and a wait ending at 5000 the result is 5000; a wait that ended at 400
  // leaves it at 1000.
  if (!turnMs_) return display_.platform().clock.MonotonicMs();
  // A notice within the turn waited for the user: the spots after it came after the wait.
  return std::max(*turnMs_, display_.LastWaitMs());
}

void BandMapView::AddSpot(const DxSpot& spot, double khz) {
  // Emptying comes before adding, so the 1025th spot first sends the 1024 kept ones into the map.
  if (kept_.size() == kKeptSpotsMax) AddKeptSpots();
  kept_.emplace_back(ArrivalOf{spot, khz, ArrivalMs()});
  // On show the spots of a burst go in together before the map paints, which paints only the
  // rows they changed.
  Defer();
}

void BandMapView::Refresh() {
  if (!shown_ || display_.Connected()) return;
  AddKeptSpots();
  const uint64_t now = display_.platform().clock.MonotonicMs();
  const bool expired = map_.Expire(now);
  const int64_t minute = static_cast<int64_t>(now / kBandMapMsPerMinute);
  const int64_t rigHz = rig_ != nullptr ? rig_->State().frequencyHz : 0;
  // Paint sets the drawn minute and frequency, so these comparisons keep asking for a paint until
  // one has run. The minute matters because the rows show ages.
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
  // Rows after the marker sit one below their station's index. With the marker at 2, rows 0 and 1
  // are stations 0 and 1, row 2 is the marker and row 3 is station 2.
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
  AddKeptSpots();
  const std::vector<const BandMapStation*>& stations = map_.Stations(map_.ShownBand(RigKhz()));
  if (stations.empty()) return nullptr;
  // Stations may have expired since the last paint, so the stored highlight can lie past the end
  // and is clamped here.
  return stations[static_cast<std::size_t>(std::clamp(highlight_, 0, static_cast<int>(stations.size()) - 1))];
}

void BandMapView::DrawCover() {
  if (!shown_) return;
  // Nothing on the screen is known to be the map's.
  drawn_.assign(drawn_.size(), Drawn{});
  drawnTitle_.clear();
  wordsDrawn_ = false;
  Paint();
}

void BandMapView::PaintRow(int screenRow, const Drawn& now, const std::string& text) {
  const std::size_t at = static_cast<std::size_t>(screenRow);
  if (drawn_[at] == now) return;
  drawn_[at] = now;
  display_.screen().PutText(screenRow, 0, Padded(text), now.attr);
}

void BandMapView::PaintWords(const BandMapStation* station) {
  const uint64_t key = station != nullptr ? station->sequence : 0;
  // Key 0 means no station, so wordsDrawn_ is needed to tell an empty line already drawn from a
  // line not drawn yet.
  if (wordsDrawn_ && key == drawnWordsKey_) return;
  wordsDrawn_ = true;
  drawnWordsKey_ = key;
  std::string text;
  if (station != nullptr && words_ != nullptr) {
    // The leading space takes one column, hence the width of one less.
    text = " " + words_->Line(ColourWordsSpot{station->call.View(), station->band, station->mode,
                                              station->prefix.View(), station->reason},
                              kColourWordsWidth - 1);
  }
  display_.screen().PutText(WordsRow(), 0, Padded(text), display_.ElementAttribute(kSta));
}

void BandMapView::Paint() {
  if (!shown_) return;
  AddKeptSpots();
  display_.screen().CancelDeferredPaint(*this);
  const uint64_t now = display_.platform().clock.MonotonicMs();
  // Expiry runs before the stations are fetched below, so the list and the counts taken from it
  // agree for the whole paint.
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
    // An empty call means there is no station to follow yet, so the highlight stays on the first
    // row of the new band.
    highlightCall_ = BandMapText();
  } else if (!highlightCall_.empty()) {
    const std::size_t at = map_.IndexOf(band, highlightCall_);
    // When the station has left the map the old index stands, and the highlight falls on whichever
    // station is now in that place.
    if (at != BandMap::kNotInMap) highlight_ = static_cast<int>(at);
  }
  // The inner max keeps the upper bound at 0 for an empty band; clamp needs bounds in order.
  highlight_ = std::clamp(highlight_, 0, std::max(count - 1, 0));
  // On an empty band the old call is kept, so the highlight finds its station again if it comes
  // back.
  if (count > 0) highlightCall_ = stations[static_cast<std::size_t>(highlight_)]->call;

  const std::size_t marker = Marker(stations);
  const std::size_t rowCount = stations.size() + (marker != kNoMarker ? 1 : 0);
  const int height = StationRows();
  // Keep the highlighted row on show.
  const int highlightRow =
      count == 0 ? 0 : highlight_ + (marker != kNoMarker && static_cast<std::size_t>(highlight_) >= marker ? 1 : 0);
  if (highlightRow < top_) top_ = highlightRow;
  // With 15 rows on show from top 0, a highlight on row 20 moves the top to 6, and rows 6 to 20
  // are seen.
  if (highlightRow >= top_ + height) top_ = highlightRow - height + 1;
  // Pulls the view back after the list has shrunk, so blank rows show only when everything fits.
  top_ = std::clamp(top_, 0, std::max(static_cast<int>(rowCount) - height, 0));

  const MessageTable& m = display_.messages();
  const uint8_t info = display_.ElementAttribute(kInfo);
  // The records are indexed by screen row, down to the words row. Resizing keeps those of rows
  // already drawn.
  drawn_.resize(static_cast<std::size_t>(WordsRow() + 1));
  // Paired with ShowMousePointer at the end: a return added in between would leave the pointer
  // hidden.
  display_.HideMousePointer();
  Screen& screen = display_.screen();
  // The headings stand over their columns, the map's title and band at the right.
  const std::string& names = m[kBandMapHeadingMessage];
  char headings[kMapColumns + 1];
  std::snprintf(headings, sizeof headings, kRowFormat, MessageItem(names, 0).c_str(), MessageItem(names, 1).c_str(),
                MessageItem(names, 2).c_str(), MessageItem(names, 3).c_str(), MessageItem(names, 4).c_str());
  // The headings are padded to full width and then cut at the title column, which puts the title
  // at a fixed place whatever their length.
  std::string title = Padded(Padded(headings).substr(0, kTitleColumn) + m[kBandMapTitleMessage] + " " + BandName(band));
  if (title != drawnTitle_) {
    screen.PutText(1, 0, title, display_.ElementAttribute(kSta));
    drawnTitle_ = std::move(title);
  }
  for (int r = 0; r < height; ++r) {
    const int screenRow = r + kBandMapFirstStationRow;
    const std::size_t at = static_cast<std::size_t>(top_ + r);
    // Rows past the end are painted blank to wipe stations of a longer list; on an empty band the
    // first of them carries the note instead.
    if (at >= rowCount) {
      const bool emptyNote = r == 0 && count == 0;
      PaintRow(screenRow, Drawn{emptyNote ? Drawn::Kind::EmptyNote : Drawn::Kind::Blank, 0, 0, info},
               emptyNote ? "  " + m[kBandMapEmptyMessage] : "");
      continue;
    }
    const Row row = RowAt(stations, marker, at);
    if (row.station == nullptr) {
      // The radio's frequency is part of the record, so the marker is drawn again when the radio
      // moves, even if it stays on the same row.
      const Drawn drawn{Drawn::Kind::Marker, static_cast<uint64_t>(drawnRigHz_), 0, Inverted(info)};
      if (drawn_[static_cast<std::size_t>(screenRow)] == drawn) continue;
      char text[kMapColumns + 1];
      std::snprintf(text, sizeof text, " %10.1f  ", static_cast<double>(drawnRigHz_) / kHzPerKhz);
      std::string markerText = text + m[kBandMapRadioMessage] + " ";
      // Filling with dashes draws the marker as a line across the full width.
      markerText.resize(kMapColumns, '-');
      PaintRow(screenRow, drawn, markerText);
      continue;
    }
    uint8_t attr = DxLineAttribute(display_.colours(), row.station->status, LineKind::SpotUser);
    if (row.index == highlight_) attr = Inverted(attr);
    // Age and attribute belong to the record: a row is repainted when its minute changes, and a
    // highlight that moves without scrolling repaints just the row it left and the row it reached.
    const Drawn drawn{Drawn::Kind::Station, row.station->sequence, AgeMinutes(*row.station, now), attr};
    // Formatting is the cost of a row: a row that shows the same is not formatted again.
    if (drawn_[static_cast<std::size_t>(screenRow)] == drawn) continue;
    PaintRow(screenRow, drawn, StationText(*row.station, now));
  }
  PaintWords(count > 0 ? stations[static_cast<std::size_t>(highlight_)] : nullptr);
  display_.ShowMousePointer();
}

void BandMapView::MoveTo(int index) {
  AddKeptSpots();
  const std::vector<const BandMapStation*>& stations = map_.Stations(map_.ShownBand(RigKhz()));
  if (stations.empty()) return;
  highlight_ = std::clamp(index, 0, static_cast<int>(stations.size()) - 1);
  // The call has to be set before Paint, which looks the highlight up by call and would otherwise
  // move it back to the old station.
  highlightCall_ = stations[static_cast<std::size_t>(highlight_)]->call;
  Paint();
}

void BandMapView::Tune() {
  // Without a radio nothing is tuned, even when a tuner is set.
  if (rig_ == nullptr) return;
  const BandMapStation* station = Highlighted();
  if (station == nullptr) return;
  // A tuner, when set, takes the place of the direct rig call. Otherwise the rig is tuned only if
  // the spot yields a request.
  if (tuner_) {
    tuner_(DxLineTune{.frequencyKhz = station->frequencyKhz, .band = station->band, .mode = station->mode});
  } else if (const std::optional<TuneRequest> request =
                 SpotTuneRequest(station->frequencyKhz, station->band, station->mode, rig_->State().hasDataMode)) {
    rig_->Tune(*request);
  }
  // A notice may have stood over the map meanwhile.
  DrawCover();
}

bool BandMapView::Key(KeyCode key) {
  AddKeptSpots();
  // A page is one row short of the height, so one row stays in view: 15 rows move by 14. It is at
  // least 1, so the keys still move in a tiny window.
  const int page = std::max(StationRows() - 1, 1);
  switch (key) {
    case kKeyUp: MoveTo(highlight_ - 1); return true;
    case kKeyDown: MoveTo(highlight_ + 1); return true;
    case kKeyPgUp: MoveTo(highlight_ - page); return true;
    case kKeyPgDn: MoveTo(highlight_ + page); return true;
    case kKeyHome:
    case kKeyCtrlHome: MoveTo(0); return true;
    case kKeyEnd:
    // Any index beyond the list will do, as MoveTo clamps it to the last station.
    case kKeyCtrlEnd: MoveTo(1 << 30); return true;
    case kKeyLeft:
    case kKeyRight:
      // Paint notices the changed band and puts the highlight and the scroll position back to the
      // top.
      map_.StepBand(key == kKeyRight ? +1 : -1, RigKhz());
      Paint();
      return true;
    case kKeyEnter: Tune(); return true;
    default: return false;
  }
}

bool BandMapView::Mouse(const MouseEvent& mouse) {
  if (!shown_ || mouse.kind != kMousePress || mouse.button != kMouseLeft) return false;
  AddKeptSpots();
  const int r = mouse.row - kBandMapFirstStationRow;
  if (r < 0 || r >= StationRows()) return false;
  const std::vector<const BandMapStation*>& stations = map_.Stations(map_.ShownBand(RigKhz()));
  const std::size_t marker = Marker(stations);
  const std::size_t at = static_cast<std::size_t>(top_ + r);
  // A click on a blank row or on the marker does nothing but still counts as handled.
  if (at >= stations.size() + (marker != kNoMarker ? 1 : 0)) return true;
  const Row row = RowAt(stations, marker, at);
  if (row.station == nullptr) return true;
  // The index leaves the marker row out, as MoveTo expects. The move comes first because Tune
  // takes the highlighted station.
  MoveTo(row.index);
  Tune();
  return true;
}

}  // namespace korval
