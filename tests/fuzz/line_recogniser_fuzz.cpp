// libFuzzer target: arbitrary bytes through FeedCharacter and the whole dispatch, with every switch
// on and the first byte choosing the recording targets' mode and MYCALL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "spots/accept_all_analysis.h"
#include "spots/line_recogniser.h"
#include "spots/recording_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korval;
  Settings settings;
  settings.wwvOn = settings.annOn = settings.talkOn = true;
  settings.iotaOn = true;
  settings.soundOn = true;
  settings.diskOn = false;  // the logs have their own tests; the fuzzer keeps to memory
  const uint8_t mode = size > 0 ? data[0] : 0;
  settings.myCall = (mode & 1) ? "N0CALL" : "A";
  AcceptAllAnalysis analysis;
  RecordingTargets targets;
  targets.recordEvents = false;
  targets.receiveMode = (mode & 2) != 0;
  targets.saverActive = (mode & 4) != 0;
  LineRecogniser recogniser(settings, ".", analysis, targets);
  for (size_t i = 0; i < size; ++i) {
    recogniser.FeedCharacter(data[i]);
    if (recogniser.RawLine().size() > kRawLineTalkLimit || recogniser.CurrentClusterLine().size() > kClusterLineMax) {
      std::abort();
    }
  }
  for (const RecordedDxLine& line : targets.dxLines) {
    if (line.line.size() != kLineColumns) std::abort();
  }
  if (recogniser.CurrentLogLine().size() > kLogLineMax) std::abort();
  return 0;
}
