#pragma once
// The band map in receive mode's main area, in place of the DX window: the stations of one band
// by frequency, each in the colour the DX window gives its status, a highlight to move and tune
// from, and with a radio a marker row where it stands. A view, not a loop of its own: the
// program goes on receiving, and the map follows each spot as it arrives.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_codes.h"
#include "rig/rig.h"
#include "spots/analysis/band_map.h"
#include "ui/colour_words.h"
#include "ui/display.h"
#include "ui/dx_window.h"

namespace korval {

// The rows of the main area below the map's title and above its words line.
constexpr int kBandMapFirstStationRow = 2;  // screen row, counted from 0

class BandMapView final : public DxWindowCover, private DeferredPaint {
 public:
  // Puts the radio on a station; the program's tune path, which also says when the radio does
  // not answer.
  using Tuner = std::function<void(const DxLineTune&)>;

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
  // Where the tunes of Enter and a click go; without one they go to the radio directly.
  void SetTuner(Tuner tuner) { tuner_ = std::move(tuner); }
  // Where the words line finds the country of the highlighted station (null: no words line).
  void SetWords(const ColourWordsSources* words) {
    words_ = words;
    Defer();
  }
  // Shows the map in place of the DX window, or the DX window again.
  void Toggle();

  // Every spot the DX window takes; painted with the next present while the map is on show.
  // The spots are kept and go into the map, in their order and with their arrival times, before
  // anything looks at it (its painting too): the map is then what adding each at once gives, and
  // a burst costs a copy per spot and a batch.
  void AddSpot(const DxSpot& spot) { AddSpot(spot, ParseSpotFrequency(spot.frequencyText)); }
  // The same with the frequency the DX window already read from it.
  void AddSpot(const DxSpot& spot, double khz);
  // Each pass of the main loop: the ages of a new minute, the radio's new frequency or band.
  void Refresh();
  // A turn of the main loop that takes received bytes: its spots arrive at the turn's time (after
  // a wait within the turn, at the wait's end), so that a burst looks at the clock once and not
  // once per spot. Outside a turn every spot reads the clock.
  void BeginTurn(uint64_t nowMs) { turnMs_ = nowMs; }
  void EndTurn() { turnMs_.reset(); }

  // Up, Down, PgUp, PgDn, Home, End move the highlight; Left and Right change the band; Enter
  // tunes the radio to the highlighted station. True when the key was the map's.
  bool Key(KeyCode key);
  // A left press on a station row highlights it and tunes to it.
  bool Mouse(const MouseEvent& mouse);

  // Paints the whole map: the screen under it holds something else.
  void DrawCover() override;
  const BandMap& Map() {
    AddKeptSpots();
    return map_;
  }
  // The station under the highlight; null when the band shown has none.
  const BandMapStation* Highlighted();

 private:
  struct Row {
    const BandMapStation* station = nullptr;  // null: the radio's marker
    int index = 0;                            // the station's place among the band's stations
  };
  // What a row shows, to paint only the rows that changed since.
  struct Drawn {
    enum class Kind : uint8_t { Unknown, Blank, EmptyNote, Marker, Station } kind = Kind::Unknown;
    uint64_t key = 0;  // the station's sequence, or the radio's Hz
    int64_t age = 0;
    uint8_t attr = 0;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  // Paints the rows whose contents changed since they were painted.
  void Paint();
  void PaintDeferred() override { Paint(); }
  void PaintRow(int screenRow, const Drawn& now, const std::string& text);
  void PaintWords(const BandMapStation* station);
  void Defer();
  // The spots kept while the map was not on show go into it.
  void AddKeptSpots();
  std::optional<double> RigKhz() const;
  uint64_t ArrivalMs() const;
  static constexpr std::size_t kNoMarker = SIZE_MAX;
  std::size_t Marker(const std::vector<const BandMapStation*>& stations) const;
  static Row RowAt(const std::vector<const BandMapStation*>& stations, std::size_t marker, std::size_t at);
  void MoveTo(int index);
  void Tune();
  // The last row of the main area is the words line of the highlighted station.
  int StationRows() const { return display_.MainBottom() - kBandMapFirstStationRow; }
  int WordsRow() const { return display_.MainBottom(); }
  static std::string StationText(const BandMapStation& station, uint64_t nowMs);

  Display& display_;
  DxWindow& dxWindow_;
  Rig* rig_;
  Tuner tuner_;
  const ColourWordsSources* words_ = nullptr;
  BandMap map_;
  std::vector<BandMapStation> kept_;
  std::optional<uint64_t> turnMs_;
  bool shown_ = false;
  int highlight_ = 0;       // index among the stations of the band shown
  BandMapText highlightCall_;  // the station the highlight sits on, kept while others arrive
  int top_ = 0;             // first row shown
  uint16_t drawnBand_ = 0;
  int64_t drawnMinute_ = -1;
  int64_t drawnRigHz_ = 0;
  std::vector<Drawn> drawn_;      // by row of the main area, from the title
  std::string drawnTitle_;
  uint64_t drawnWordsKey_ = 0;    // the sequence of the station the words line tells of
  bool wordsDrawn_ = false;
};

}  // namespace korval
