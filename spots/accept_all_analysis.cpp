/*
 * Lets each spot through: both verdicts are true, the status becomes known, and no other field of
 * the spot is touched.
 */
#include "spots/accept_all_analysis.h"

namespace korval {

BandModeVerdict AcceptAllAnalysis::AnalyseBandAndMode(const ClusterLine&, DxSpot&) {
  return BandModeVerdict{true, true};
}

void AcceptAllAnalysis::AnalysePrefixAndStatus(DxSpot& spot) { spot.status = kStatusKnown; }

void AcceptAllAnalysis::FindIotaReference(DxSpot&) {}

}  // namespace korval
