// libFuzzer target: arbitrary bytes through FeedCharacter and the whole dispatch, with every switch
// on and the first byte choosing the recording targets' mode and MYCALL. The same bytes are fed
// again in runs through FeedCharacters, in reads of sizes the first byte chooses, the way the
// receive loop hands them over: the runs must leave exactly what the bytes one at a time leave.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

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
  RecordingTargets targets, runTargets;
  for (RecordingTargets* t : {&targets, &runTargets}) {
    t->recordEvents = false;
    t->receiveMode = (mode & 2) != 0;
    t->saverActive = (mode & 4) != 0;
  }
  LineRecogniser recogniser(settings, ".", analysis, targets);
  LineRecogniser runs(settings, ".", analysis, runTargets);
  for (size_t i = 0; i < size; ++i) {
    recogniser.FeedCharacter(data[i]);
    if (recogniser.RawLine().size() > kRawLineTalkLimit || recogniser.CurrentClusterLine().size() > kClusterLineMax) {
      std::abort();
    }
  }
  // Reads of 1 to 8 bytes, or of 1 to 128, cycled; a read is fed in runs until it is all taken.
  const std::size_t readMask = (mode & 8) != 0 ? 127 : 7;
  uint32_t seed = mode;
  for (std::size_t at = 0; at < size;) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t read = std::min<std::size_t>(1 + ((seed >> 16) & readMask), size - at);
    for (std::span<const uint8_t> rest(data + at, read); !rest.empty();) {
      const std::size_t taken = runs.FeedCharacters(rest);
      if (taken == 0 || taken > rest.size()) std::abort();
      rest = rest.subspan(taken);
    }
    at += read;
  }
  if (runTargets.dxLines != targets.dxLines || runTargets.printed != targets.printed ||
      runTargets.alarms != targets.alarms || runs.LinesRecognised() != recogniser.LinesRecognised() ||
      runs.LinesFinished() != recogniser.LinesFinished() || runs.RawLine() != recogniser.RawLine() ||
      runs.CurrentClusterLine() != recogniser.CurrentClusterLine() || runs.Kind() != recogniser.Kind()) {
    std::abort();
  }
  for (const RecordedDxLine& line : targets.dxLines) {
    if (line.line.size() != kLineColumns) std::abort();
  }
  if (recogniser.CurrentLogLine().size() > kLogLineMax) std::abort();
  return 0;
}
