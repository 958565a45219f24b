// Prints how many spots per second go through the band, mode, prefix, status and IOTA analysis
// with the shipped COUNTRY.DAT and DXCC table, for a made-up mix and for the real spot lines of
// tests/fixtures/traffic (with how many of those reach the DX window). Usage: analysis_bench
// [data directory].
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "country/country_file.h"
#include "country/country_index.h"
#include "dxcc/dxcc_file.h"
#include "spots/analysis/spot_analyser.h"
#include "spots/line_recogniser.h"
#include "spots/real_traffic.h"
#include "spots/recording_targets.h"

namespace {

constexpr int kRounds = 40;
// The target only decides between "ok" and "BELOW TARGET" in the printout; main returns 0 either
// way.
constexpr double kTargetPerSecond = 500000;

struct BenchSpot {
  korval::ClusterLine line;
  korval::DxSpot spot;
};

// Lays the line out in fixed columns: the frequency ends at column 24 and the call follows after
// two blanks. "14025.0" has 7 characters, so the header is padded to 17 first. The header itself
// has 13, so a frequency of more than 11 characters would cut it. The comment goes only into the
// spot, the frequency only into the line.
BenchSpot MakeSpot(const std::string& frequency, const std::string& call, const std::string& comment) {
  BenchSpot s;
  s.line = "DX de DL1ABC:";
  s.line.resize(24 - frequency.size(), ' ');
  s.line += frequency + "  " + call;
  s.line.resize(korval::kLineColumns, ' ');
  s.spot.dxCallsign = call;
  s.spot.dxCallsign.resize(korval::kDxCallsignWidth, ' ');
  s.spot.comment = comment;
  return s;
}

// Hands every spot on to the real analysis and keeps a copy of what it was given.
class RecordingAnalysis final : public korval::SpotAnalysis {
 public:
  explicit RecordingAnalysis(korval::SpotAnalyser& real) : real_(real) {}
  korval::BandModeVerdict AnalyseBandAndMode(const korval::ClusterLine& line, korval::DxSpot& spot) override {
    // The copy is taken before the real analysis can change the spot, so that Analyse can replay
    // it as the recogniser delivered it.
    spots.push_back({line, spot});
    const korval::BandModeVerdict verdict = real_.AnalyseBandAndMode(line, spot);
    if (verdict.bandAccepted && verdict.modeAccepted) ++shown;
    return verdict;
  }
  void AnalysePrefixAndStatus(korval::DxSpot& spot) override { real_.AnalysePrefixAndStatus(spot); }
  void FindIotaReference(korval::DxSpot& spot) override { real_.FindIotaReference(spot); }
  std::vector<BenchSpot> spots;
  long shown = 0;

 private:
  korval::SpotAnalyser& real_;
};

// Feeds the recorded lines character by character through a LineRecogniser whose analysis is the
// recording wrapper around the given analyser. The spots returned are those that reached the band
// and mode step. The recogniser works with default settings of its own, not with those of main.
std::vector<BenchSpot> RealSpots(korval::SpotAnalyser& analyser, bool beepsOn) {
  const korval::RealTraffic traffic = korval::LoadRealTraffic(KORVAL_SOURCE_DIR);
  korval::Settings settings;
  RecordingAnalysis recording(analyser);
  korval::RecordingTargets targets;
  targets.recordEvents = false;
  korval::LineRecogniser recogniser(settings, std::filesystem::temp_directory_path(), recording, targets);
  for (const std::string& line : traffic.spotLines) {
    for (char c : korval::AsReceived(line, beepsOn)) recogniser.FeedCharacter(static_cast<uint8_t>(c));
  }
  // This counts lines, not analysed spots, so a line the recogniser does not pass on also counts
  // as not shown: 200 fed and 150 shown print 50 and 25.0 %.
  const long fed = static_cast<long>(traffic.spotLines.size());
  std::printf("analysis_bench: real spot lines, beeps %s: %ld fed, %zu analysed, %ld shown, %ld not shown (%.1f %%)\n",
              beepsOn ? "on " : "off", fed, recording.spots.size(), recording.shown, fed - recording.shown,
              100.0 * static_cast<double>(fed - recording.shown) / static_cast<double>(fed));
  return recording.spots;
}

// Returns analyses per second. Rejected spots count in that rate although they skip the later
// steps. The shown counter is added to and not reset, so the caller starts it at 0.
double Analyse(korval::SpotAnalyser& analyser, std::vector<BenchSpot>& spots, int rounds, std::size_t& shown) {
  std::size_t analysed = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (BenchSpot& s : spots) {
      // The same spots are used again in each round, so the status left by the round before is set
      // back first.
      s.spot.status = korval::kStatusKnown;
      const korval::BandModeVerdict verdict = analyser.AnalyseBandAndMode(s.line, s.spot);
      ++analysed;
      if (!verdict.bandAccepted || !verdict.modeAccepted) continue;
      analyser.AnalysePrefixAndStatus(s.spot);
      if (!s.spot.comment.empty() && s.spot.band < 30 && s.spot.status < korval::kStatusNotWorked) {
        analyser.FindIotaReference(s.spot);
      }
      ++shown;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return static_cast<double>(analysed) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : KORVAL_DATA_DIR;
  const std::optional<korval::CountryFile> countryFile = korval::ReadCountryFile(dir);
  std::ifstream raw(dir / korval::kDxccFreshFileName, std::ios::binary);
  const std::string rawBytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  korval::DxccTable dxcc;
  if (!countryFile || !korval::DecodeDxccTable(rawBytes, dxcc).Loaded() || dxcc.Count() == 0) {
    std::fprintf(stderr, "analysis_bench: cannot read COUNTRY.DAT and DXCC.RAW in %s\n", dir.c_str());
    return 1;
  }
  // A few records worked or confirmed, so the status takes every branch.
  for (int row = 1; row <= dxcc.Count(); row += 3) dxcc.SetStatus(row, korval::DxccSlot::Cw, 'W');
  // Rows count from 1. Rows 1, 4, 7 and so on got a W for Cw, rows 2, 5, 8 get a C for Band20, and
  // rows 3, 6, 9 keep what the table held.
  for (int row = 2; row <= dxcc.Count(); row += 3) dxcc.SetStatus(row, korval::DxccSlot::Band20, 'C');
  const korval::CountryIndex index(*countryFile);
  korval::IotaTable iota;
  korval::Settings settings;
  settings.iotaOn = true;
  korval::SpotAnalyser analyser(settings, index, dxcc, iota, {}, {});

  const std::vector<std::string> calls = {"DL1ABC", "JA1XYZ", "VK2ABC/P", "W1AW", "PY2XB", "ZS6ABC", "F/G3ABC",
                                          "FR5ZU/T", "KG4AB", "SV2ABC/A", "UA9XYZ", "VP8LP", "HB9/DL1AB", "3Y0J",
                                          "CE0Y/N1ABC", "RA0FF", "EA8AB", "OH0XX", "ZL7AA", "9M6XRO"};
  const std::vector<std::string> frequencies = {"14025.0", "7003.5", "21295.0", "3799.0", "28490.0", "50110.0",
                                                "144300.0", "10105.0", "1830.0", "18075.0"};
  const std::vector<std::string> comments = {"", "EU-005", "up 2", "OC-136 new one", "RTTY", "na123 iota",
                                             "cq contest", "AS-007 QSL via LoTW"};
  std::vector<BenchSpot> spots;
  // The lists are walked at different paces: spot 7 gets 10105.0, FR5ZU/T and, as 7 / 3 is 2, the
  // comment "up 2". The combinations repeat after 120 spots.
  for (std::size_t i = 0; i < 400; ++i) {
    spots.push_back(MakeSpot(frequencies[i % frequencies.size()], calls[i % calls.size()],
                             comments[(i / 3) % comments.size()]));
  }

  std::size_t shown = 0;
  const double perSecond = Analyse(analyser, spots, kRounds * 100, shown);
  std::printf("analysis_bench: made-up mix, %zu spots (%zu shown): %.0f spots/s (target %.0f) %s\n",
              spots.size() * kRounds * 100, shown, perSecond, kTargetPerSecond,
              perSecond >= kTargetPerSecond ? "ok" : "BELOW TARGET");

  // The first run is only for its printed counts; the spots of the second, with beeps on, are the
  // ones timed below.
  RealSpots(analyser, false);
  std::vector<BenchSpot> real = RealSpots(analyser, true);
  if (!real.empty()) {
    std::size_t realShown = 0;
    // Scales the rounds so that both timings cover about the same number of analyses, 1,600,000
    // for the made-up mix; 300 real spots would give 5333 rounds. The test for an empty list also
    // keeps this from dividing by zero.
    const int rounds = static_cast<int>(spots.size()) * kRounds * 100 / static_cast<int>(real.size());
    const double realPerSecond = Analyse(analyser, real, rounds, realShown);
    std::printf("analysis_bench: real spot lines, %zu analyses (%zu shown): %.0f spots/s (target %.0f) %s\n",
                real.size() * static_cast<std::size_t>(rounds), realShown, realPerSecond, kTargetPerSecond,
                realPerSecond >= kTargetPerSecond ? "ok" : "BELOW TARGET");
  }
  return 0;
}
