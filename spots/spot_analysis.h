#pragma once
// The band, mode, prefix, status and IOTA analysis the dispatcher drives for every spot.
#include "spots/cluster_line.h"
#include "spots/dx_spot.h"

namespace korval {

struct BandModeVerdict {
  bool bandAccepted = false;  // the band passes DXREJECT
  bool modeAccepted = false;  // the mode passes MODEREJECT
};

class SpotAnalysis {
 public:
  virtual ~SpotAnalysis() = default;
  // Sets the spot's band and mode from ClusterLine columns 16-25 and the comment; a spot that
  // fails either flag is not shown.
  virtual BandModeVerdict AnalyseBandAndMode(const ClusterLine& line, DxSpot& spot) = 0;
  // Sets LastSpotPrefix (spot.prefix) and the SpotStatus from the watch lists and the records.
  virtual void AnalysePrefixAndStatus(DxSpot& spot) = 0;
  // Looks for an IOTA reference in the comment; may raise the status to 10 or 11.
  virtual void FindIotaReference(DxSpot& spot) = 0;
  // Whether the analysed spot passes the filters that hide a spot without dropping it (needed
  // only, spotter continents): a hidden spot is logged but not shown, printed or sounded.
  virtual bool ShownByFilters(const DxSpot& /*spot*/) { return true; }
};

}  // namespace korval
