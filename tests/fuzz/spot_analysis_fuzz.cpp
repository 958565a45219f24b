// libFuzzer target: spot lines from arbitrary bytes through the band, mode, prefix, status and
// IOTA analysis and the alarm with its Morse announcement; the same bytes as SEEKCALL.TXT and
// DXCCLINK.TXT. Uses the shipped COUNTRY.DAT and DXCC.RAW when KORVAL_SOURCE_DIR names the
// repository, else a few built-in countries. Built by the fuzz build, or by hand, e.g.
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/fuzz/spot_analysis_fuzz.cpp
//     spots/analysis/{band_plan,watch_lists,callsign_prefix,iota_search,spot_analyser,morse_announcer,spot_alarm}.cpp
//     spots/{cluster_line,line_cleaning,line_recogniser,log_files,log_line,node_frames,recent_lines,user_spot,user_wwv}.cpp
//     country/country_file.cpp country/country_index.cpp dxcc/dxcc_table.cpp dxcc/dxcc_file.cpp
//     station/save_with_backup.cpp station/whole_file.cpp iota/iota_table.cpp config/text_line.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "country/country_file.h"
#include "country/country_index.h"
#include "dxcc/dxcc_file.h"
#include "spots/analysis/band_plan.h"
#include "spots/analysis/spot_alarm.h"
#include "spots/analysis/spot_analyser.h"
#include "spots/line_recogniser.h"
#include "spots/recording_targets.h"

namespace {

using namespace korval;

constexpr std::string_view kBuiltInCountries =
    "#DL#DA#\nDL Germany 28 14 -1.0 51.00 10.00\n#FR#\nFR Reunion 53 39 -4.0 -21.00 55.50\n"
    "#K#W#N#KG4#\nK United-States 8 5 5.0 38.00 -97.00\n#SV#SY#\nSV Greece 28 20 -2.0 38.00 23.00\n#ZZ#\n";

// A speaker that only adds up what it was asked to play.
class CountingSpeaker : public Speaker {
 public:
  void Tone(int frequencyHz, int durationMs) override {
    if (frequencyHz <= 0 || durationMs <= 0) std::abort();
    totalMs += durationMs;
  }
  void Pause(int durationMs) override {
    if (durationMs <= 0) std::abort();
    totalMs += durationMs;
  }
  long totalMs = 0;
};

struct StationData {
  StationData() {
    CountryFile file = ParseCountryFileText(kBuiltInCountries);
    if (const char* root = std::getenv("KORVAL_SOURCE_DIR")) {
      const std::filesystem::path data = std::filesystem::path(root) / "data";
      if (std::optional<CountryFile> shipped = ReadCountryFile(data)) file = std::move(*shipped);
      std::ifstream in(data / kDxccFreshFileName, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      DecodeDxccTable(bytes, dxcc);
    }
    if (dxcc.Count() == 0) {
      for (const char* prefix : {"DL", "FR", "K", "KG4", "SV", "SY"}) dxcc.Append(MakeDxccEntry(prefix, prefix));
    }
    for (int row = 1; row <= dxcc.Count(); row += 2) dxcc.SetStatus(row, DxccSlot::Band20, kWorked);
    index = std::make_unique<CountryIndex>(file);
    settings.soundOn = true;
    settings.iotaOn = true;
    settings.cwToneHz = 700;
    settings.cwElementMs = 21;
    settings.diskOn = false;
  }
  DxccTable dxcc;
  std::unique_ptr<CountryIndex> index;
  Settings settings;
};

bool ValidStatus(uint8_t s) {
  return s == kStatusMuted || s == kStatusKnown || s == kStatusUnconfirmed || s == kStatusNotWorked || s == kStatusAllTimeNew ||
         s == kStatusSought || s == kStatusIotaUnconfirmed || s == kStatusIotaNotWorked;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static StationData station;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as the two watch files; their first entries then watch the spots below.
  std::istringstream seekText(bytes), linkText(bytes);
  SeekList seek = ReadSeekList(seekText);
  LinkList links = ReadLinkList(linkText);
  Check(seek.calls.size() <= kSeekListCapacity && links.entries.size() <= kLinkListCapacity);
  for (const std::string& call : seek.calls) Check(call.size() == kWatchCallsignWidth);
  for (const LinkEntry& link : links.entries) Check(link.callsign.size() == kWatchCallsignWidth && link.prefix.size() <= 4);

  IotaTable iota;
  iota.Fill(size % 2 ? kNotWorked : kWorked);
  SpotAnalyser analyser(station.settings, *station.index, station.dxcc, iota, seek, links);
  CountingSpeaker speaker;
  SpotAlarm alarm(station.settings, speaker);

  // Each line of the input as a spot line of 79 columns, with its own callsign and comment.
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    ClusterLine line = bytes.substr(start, end - start);
    start = end + 1;
    NormaliseLine(line);
    DxSpot spot;
    spot.dxCallsign = Columns(line, 27, kDxCallsignWidth);
    spot.comment = Columns(line, 40, kCommentWidth);
    const BandModeVerdict verdict = analyser.AnalyseBandAndMode(line, spot);
    if (verdict.bandAccepted) Check(FindBandInfo(spot.band).has_value());
    if (!verdict.bandAccepted || !verdict.modeAccepted) continue;
    analyser.AnalysePrefixAndStatus(spot);
    if (!spot.comment.empty() && spot.band < 30 && spot.status < kStatusNotWorked) analyser.FindIotaReference(spot);
    Check(ValidStatus(spot.status));
    Check(spot.prefix.size() <= kLastSpotPrefixMax);
    Check(analyser.Alarms().band.size() <= 5 && analyser.Alarms().iota.size() <= 5);
    Check(iota.lastIotaIndex >= kFirstIotaIndex && iota.lastIotaIndex <= kIotaEntryCount);
    for (int level = 0; level <= 3; ++level) {
      station.settings.alarmLevel = static_cast<uint8_t>(level);
      alarm.SoundAlarm(spot, LineKind::SpotUser, analyser.Alarms());
    }
  }

  // The same bytes as received traffic through the recogniser and its dispatcher.
  RecordingTargets targets;
  targets.recordEvents = false;
  LineRecogniser recogniser(station.settings, ".", analyser, targets);
  for (char c : bytes) recogniser.FeedCharacter(static_cast<uint8_t>(c));
  for (const RecordedDxLine& shown : targets.dxLines) Check(ValidStatus(shown.status));
  return 0;
}
