#pragma once
// The station data of the analysis tests: a small COUNTRY.DAT and DXCC table written here, or
// the shipped ones, and a SpotAnalyser over them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "country/country_file.h"
#include "country/country_index.h"
#include "dxcc/dxcc_file.h"
#include "dxcc/dxcc_table.h"
#include "iota/iota_table.h"
#include "spots/analysis/spot_analyser.h"

namespace korval::testing {

// A few countries whose prefixes exercise the search of 4, 3, 2 and 1 characters.
inline constexpr std::string_view kSmallCountryFile =
    "#DL#DA#DJ#\n"
    "DL Fed.-Rep.-of-Germany 28 14 -1.0 51.00 10.00\n"
    "#HB#HB9#\n"
    "HB Switzerland 28 14 -1.0 46.95 7.45\n"
    "#HB0#\n"
    "HB0 Liechtenstein 28 14 -1.0 47.13 9.52\n"
    "#G#M#\n"
    "G England 27 14 0.0 52.00 -1.00\n"
    "#SV9#\n"
    "SV9 Crete 28 20 -2.0 35.23 24.82\n"
    "#K#W#N#\n"
    "K United-States 8 5 5.0 38.00 -97.00\n"
    "#ZZ#\n";  // a prefix line on the last line finds nothing

inline std::filesystem::path SourceDataDir() {
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "data";
}

inline DxccTable ShippedDxccTable() {
  std::ifstream in(SourceDataDir() / kDxccFreshFileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DxccTable table;
  DecodeDxccTable(bytes, table);
  return table;
}

// A DX callsign as the parsers leave it: 12 characters, blank-padded.
inline std::string DxCall(std::string_view call) {
  std::string padded(call);
  padded.resize(kDxCallsignWidth, ' ');
  return padded;
}

// A user spot line with the frequency ending in column 24 and the callsign from column 27.
inline ClusterLine SpotLine(std::string_view frequency, std::string_view call = "DL1ABC") {
  ClusterLine line = "DX de G3XYZ:";
  line.resize(24 - frequency.size(), ' ');
  line += std::string(frequency) + "  " + std::string(call);
  line.resize(kLineColumns, ' ');
  return line;
}

struct AnalysisWorld {
  explicit AnalysisWorld(std::string_view countryText = kSmallCountryFile, SeekList seek = {}, LinkList links = {})
      : countries(ParseCountryFileText(countryText)) {
    analyser = std::make_unique<SpotAnalyser>(settings, countries, dxcc, iota, std::move(seek), std::move(links));
  }

  // Band, mode, then prefix and status, as the dispatcher runs them; false when the spot is dropped.
  bool Analyse(DxSpot& spot, std::string_view frequency) {
    const BandModeVerdict verdict = analyser->AnalyseBandAndMode(SpotLine(frequency, spot.dxCallsign), spot);
    if (!verdict.bandAccepted || !verdict.modeAccepted) return false;
    analyser->AnalysePrefixAndStatus(spot);
    return true;
  }

  Settings settings;
  CountryIndex countries;
  DxccTable dxcc;
  IotaTable iota;
  std::unique_ptr<SpotAnalyser> analyser;
};

}  // namespace korval::testing
