#pragma once
// The analysis in force while no band plan or records are wired: every band and mode is accepted
// and every spot stays Known (status 1), so each spot is shown, logged and sounded as a known one.
#include "spots/spot_analysis.h"

namespace korval {

class AcceptAllAnalysis final : public SpotAnalysis {
 public:
  BandModeVerdict AnalyseBandAndMode(const ClusterLine& line, DxSpot& spot) override;
  void AnalysePrefixAndStatus(DxSpot& spot) override;
  void FindIotaReference(DxSpot& spot) override;
};

}  // namespace korval
