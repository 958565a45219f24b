// Prints how many spots per second go through the band, mode, prefix, status and IOTA analysis
// with the shipped COUNTRY.DAT and DXCC table. Usage: analysis_bench [data directory].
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

namespace {

// The timed loop makes 100 times this many passes: 4000 passes over 400 spots are 1600000
// analyses.
constexpr int kRounds = 40;
constexpr double kTargetPerSecond = 500000;

// The line and the spot fields that belong to it, built before the clock starts so that only the
// analysis is timed.
struct BenchSpot {
  korval::ClusterLine line;
  korval::DxSpot spot;
};

BenchSpot MakeSpot(const std::string& frequency, const std::string& call, const std::string& comment) {
  BenchSpot s;
  s.line = "DX de DL1ABC:";
  // Padded so that the frequency ends in column 24: the 7 characters of "14025.0" start after 17.
  // Two blanks then put the call in column 27.
  s.line.resize(24 - frequency.size(), ' ');
  s.line += frequency + "  " + call;
  s.line.resize(korval::kLineColumns, ' ');
  s.spot.dxCallsign = call;
  s.spot.dxCallsign.resize(korval::kDxCallsignWidth, ' ');
  s.spot.comment = comment;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : KORVAL_DATA_DIR;
  const std::optional<korval::CountryFile> countryFile = korval::ReadCountryFile(dir);
  std::ifstream raw(dir / korval::kDxccFreshFileName, std::ios::binary);
  const std::string rawBytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  korval::DxccTable dxcc;
  // The order of the tests matters: the table is decoded only when the country file was read, and
  // its rows are counted only after decoding. An empty table counts as a failure too.
  if (!countryFile || !korval::DecodeDxccTable(rawBytes, dxcc).Loaded() || dxcc.Count() == 0) {
    std::fprintf(stderr, "analysis_bench: cannot read COUNTRY.DAT and DXCC.RAW in %s\n", dir.c_str());
    return 1;
  }
  // A few records worked or confirmed, so the status takes every branch.
  for (int row = 1; row <= dxcc.Count(); row += 3) dxcc.SetStatus(row, korval::DxccSlot::Cw, 'W');
  // Rows 2, 5, 8 and so on, beside 1, 4, 7 above; rows 3, 6, 9 keep what the file gave them.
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
  for (std::size_t i = 0; i < 400; ++i) {
    // Dividing by 3 lets a call meet more comments: DL1ABC comes up at 0, 20, 40 and so on and
    // gets six of the eight, where i alone would give it two.
    spots.push_back(MakeSpot(frequencies[i % frequencies.size()], calls[i % calls.size()],
                             comments[(i / 3) % comments.size()]));
  }

  std::size_t analysed = 0, shown = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds * 100; ++round) {
    for (BenchSpot& s : spots) {
      // The same spots go round in each pass, so the status left by the pass before must be reset
      // first.
      s.spot.status = korval::kStatusKnown;
      const korval::BandModeVerdict verdict = analyser.AnalyseBandAndMode(s.line, s.spot);
      ++analysed;
      // A refused spot counts as analysed but not as shown, so the rate includes it.
      if (!verdict.bandAccepted || !verdict.modeAccepted) continue;
      analyser.AnalysePrefixAndStatus(s.spot);
      // The reference search runs last because it depends on the band and status as the steps
      // above left them; spots without a comment or from band 30 up skip it.
      if (!s.spot.comment.empty() && s.spot.band < 30 && s.spot.status < korval::kStatusNotWorked) {
        analyser.FindIotaReference(s.spot);
      }
      ++shown;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perSecond = static_cast<double>(analysed) / seconds;
  // A rate below the target changes only the last word printed; the exit code stays 0, and 1 means
  // the data could not be read.
  std::printf("analysis_bench: %zu spots (%zu shown) in %.3f s: %.0f spots/s (target %.0f) %s\n", analysed, shown,
              seconds, perSecond, kTargetPerSecond, perSecond >= kTargetPerSecond ? "ok" : "BELOW TARGET");
  return 0;
}
