#pragma once
// The band map in receive mode's main area, in place of the DX window: the stations of one band
// by frequency, each in the colour the DX window gives its status, a highlight to move and tune
// from, and with a radio a marker row where it stands. A view, not a loop of its own: the
// program goes on receiving, and the map follows each spot as it arrives.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "rig/rig.h"
#include "spots/analysis/band_map.h"
#include "ui/display.h"
#include "ui/dx_window.h"

namespace korval {

class BandMapView final : public DxWindowCover, private DeferredPaint {
 public:
  // rig: null without a radio.
  BandMapView(Display& display, DxWindow& dxWindow, Rig* rig);
  ~BandMapView();
  BandMapView(const BandMapView&) = delete;
  BandMapView& operator=(const BandMapView&) = delete;

  bool Shown() const { return shown_; }
  // The radio, once it is made (null: none).
  void SetRig(Rig* rig) {
    rig_ = rig;
    Defer();
  }
  // Shows the map in place of the DX window, or the DX window again.
  void Toggle();

  // Every spot the DX window takes; painted with the next present while the map is on show.
  void AddSpot(const DxSpot& spot) { AddSpot(spot, ParseSpotFrequency(spot.frequencyText)); }
  // The same with the frequency the DX window already read from it.
  void AddSpot(const DxSpot& spot, double khz);
  // Each pass of the main loop: the ages of a new minute, the radio's new frequency or band.
  void Refresh();

  // Up, Down, PgUp, PgDn, Home, End move the highlight; Left and Right change the band; Enter
  // tunes the radio to the highlighted station. True when the key was the map's.
  bool Key(KeyCode key);
  // A left press on a station row highlights it and tunes to it.
  bool Mouse(const MouseEvent& mouse);

  void DrawCover() override;
  const BandMap& Map() const { return map_; }
  // The station under the highlight; null when the band shown has none.
  const BandMapStation* Highlighted();

 private:
  struct Row {
    const BandMapStation* station = nullptr;  // null: the radio's marker
    int index = 0;                            // the station's place among the band's stations
  };
  void PaintDeferred() override { DrawCover(); }
  void Defer();
  std::optional<double> RigKhz() const;
  static constexpr std::size_t kNoMarker = SIZE_MAX;
  std::size_t Marker(const std::vector<const BandMapStation*>& stations) const;
  static Row RowAt(const std::vector<const BandMapStation*>& stations, std::size_t marker, std::size_t at);
  void MoveTo(int index);
  void Tune();
  int StationRows() const { return display_.MainBottom() - 1; }
  static std::string StationText(const BandMapStation& station, uint64_t nowMs);

  Display& display_;
  DxWindow& dxWindow_;
  Rig* rig_;
  BandMap map_;
  bool shown_ = false;
  int highlight_ = 0;       // index among the stations of the band shown
  BandMapText highlightCall_;  // the station the highlight sits on, kept while others arrive
  int top_ = 0;             // first row shown
  uint16_t drawnBand_ = 0;
  int64_t drawnMinute_ = -1;
  int64_t drawnRigHz_ = 0;
};

}  // namespace korval
