#include "spots/analysis/spot_analyser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "spots/analysis/analysis_test_world.h"
#include "spots/line_recogniser.h"
#include "spots/real_traffic.h"
#include "spots/recording_targets.h"

namespace korval {
namespace {

using testing::AnalysisWorld;
using testing::DxCall;

void SetBandAlarm(Settings& settings, char letter, bool on) {
  settings.alarmMask.band[static_cast<std::size_t>(BandFlagIndex(letter))] = on;
}
void SetModeAlarm(Settings& settings, char letter, bool on) {
  settings.alarmMask.mode[static_cast<std::size_t>(ModeFlagIndex(letter))] = on;
}

// One German record with the given letters; everything else not worked.
struct StatusCase {
  const char* frequency;
  const char* comment;
  char modeLetter;  // the letter of the slot of the spot's mode (CW, SSB or RTTY)
  char bandLetter;  // the letter of the band's slot
  const char* noBeepBands;
  const char* noBeepModes;
  uint8_t status;
  const char* bandText;
};

TEST(AnalysePrefixAndStatus, StatusAndAlarmTextFromTheRecord) {
  const StatusCase cases[] = {
      {"14025.0", "", 'W', '-', "", "", 3, "14"},   // new on the band
      {"14025.0", "", '-', 'C', "", "", 3, "CW"},   // new in the mode
      {"14025.0", "", 'C', 'C', "", "", 1, "14"},
      {"14025.0", "", 'C', 'W', "", "", 2, "14"},
      {"14025.0", "", 'W', 'W', "", "", 2, "CW"},   // the mode named it first
      {"14025.0", "", 'W', 'C', "", "", 2, "14"},
      {"14025.0", "", 'A', 'A', "", "", 1, "14"},
      {"14250.0", "", '-', 'C', "", "", 3, "SSB"},
      {"14085.0", "rtty", 'W', 'C', "", "", 2, "14"},
      {"14085.0", "rtty", '-', 'C', "", "", 3, "RTTY"},
      // the mode alarm switched off: only the band counts
      {"14025.0", "", '-', 'C', "", "C", 1, "14"},
      // the band alarm switched off mutes, except a mode that is new
      {"14025.0", "", 'C', '-', "E", "", 0, ""},
      {"14025.0", "", 'W', '-', "E", "", 0, "CW"},
      {"14025.0", "", '-', '-', "E", "", 3, "CW"},
      // bands without their own mode slot
      {"1830.0", "", 'C', '-', "", "", 3, "1R8"},
      {"50110.0", "", '-', '-', "", "", 3, "50"},   // 6 m has no mode distinction
      {"50110.0", "", '-', 'W', "", "", 2, "50"},
      {"145900.0", "", '-', '-', "", "", 3, "SAT"},
      {"29400.0", "", '-', 'C', "", "", 1, "SAT"},
      {"144300.0", "", '-', '-', "", "", 1, "144"},
      {"144300.0", "", '-', '-', "K", "", 0, "144"},
      {"1296200.0", "", '-', '-', "M", "", 0, "1G2"},
      {"5760100.0", "", '-', '-', "", "", 1, "5G6"},
      // digital spots take the RTTY slot, by their word or their dial window
      {"14074.5", "", '-', 'C', "", "", 3, "RTTY"},
      {"14025.0", "FT8", 'W', 'C', "", "", 2, "14"},
      {"14025.0", "FT8", 'W', 'W', "", "", 2, "RTTY"},
      {"14074.5", "", '-', 'C', "", "R", 1, "14"},  // MODENOBEEP=R
      // 60 m: the mode slots count, the band has no slot of its own and names itself "5"
      {"5357.0", "", '-', '-', "", "", 3, "RTTY"},
      {"5357.0", "", 'C', '-', "", "", 1, "5"},
      {"5354.0", "", '-', '-', "", "", 1, "5"},  // no mode: no mode status
      {"5357.0", "", 'C', '-', "O", "", 0, "5"},
      // 146-148 MHz is 2 m
      {"146520.0", "", '-', '-', "", "", 1, "144"},
      {"147300.0", "", '-', '-', "K", "", 0, "144"},
  };
  for (const StatusCase& c : cases) {
    AnalysisWorld world;
    DxccEntry row = MakeDxccEntry("DL", "Germany");
    row.status.fill('C');
    for (DxccSlot mode : {DxccSlot::Cw, DxccSlot::Ssb, DxccSlot::Rtty}) row.Letter(mode) = c.modeLetter;
    for (DxccSlot band : {DxccSlot::Band160, DxccSlot::Band20, DxccSlot::Band6, DxccSlot::Satellite}) {
      row.Letter(band) = c.bandLetter;
    }
    world.dxcc.Append(row);
    for (const char* l = c.noBeepBands; *l; ++l) SetBandAlarm(world.settings, *l, false);
    for (const char* l = c.noBeepModes; *l; ++l) SetModeAlarm(world.settings, *l, false);
    DxSpot spot;
    spot.dxCallsign = DxCall("DL1ABC");
    spot.comment = c.comment;
    SCOPED_TRACE(std::string(c.frequency) + " " + c.comment + " mode " + c.modeLetter + " band " + c.bandLetter);
    ASSERT_TRUE(world.Analyse(spot, c.frequency));
    EXPECT_EQ(spot.prefix, "DL");
    EXPECT_EQ(spot.status, c.status);
    EXPECT_EQ(world.analyser->Alarms().band, c.bandText);
  }
}

// With TCOLNEW/BCOLNEW set, a country worked in no slot at all is all-time new; one worked on any
// other band or mode stays "not worked" on this one; without the keys nothing changes.
TEST(AnalysePrefixAndStatus, AllTimeNewOnlyWhereNoSlotIsWorked) {
  struct Case {
    const char* name;
    bool on;
    DxccSlot worked;  // the one slot worked; Band160 with letter '-' for none
    char letter;
    const char* frequency;
    uint8_t status;
  } cases[] = {
      {"no slot worked", true, DxccSlot::Band160, '-', "14025.0", kStatusAllTimeNew},
      {"no slot worked, switched off", false, DxccSlot::Band160, '-', "14025.0", kStatusNotWorked},
      {"another band worked", true, DxccSlot::Band160, 'W', "14025.0", kStatusNotWorked},
      {"another band confirmed", true, DxccSlot::Band15, 'C', "14025.0", kStatusNotWorked},
      {"only a mode worked", true, DxccSlot::Ssb, 'W', "14025.0", kStatusNotWorked},
      {"the satellite slot worked", true, DxccSlot::Satellite, 'A', "14025.0", kStatusNotWorked},
      {"this band worked, its mode not", true, DxccSlot::Band20, 'W', "14025.0", kStatusNotWorked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisWorld world;
    world.settings.allTimeNewOn = c.on;
    DxccEntry row = MakeDxccEntry("DL", "Germany");
    row.Letter(c.worked) = c.letter;
    world.dxcc.Append(row);
    DxSpot spot;
    spot.dxCallsign = DxCall("DL1ABC");
    ASSERT_TRUE(world.Analyse(spot, c.frequency));
    EXPECT_EQ(spot.status, c.status);
  }
}

// What a spot leaves behind when the analysis stops early: the previous spot's prefix and texts,
// and the status as it came in.
struct Earlier {
  std::string prefix = "G";
  uint8_t status = kStatusKnown;
  std::string bandText;
};

Earlier AnalyseAfterAnEnglishSpot(AnalysisWorld& world, DxSpot& spot, const char* frequency) {
  DxSpot english;
  english.dxCallsign = DxCall("G3ABC");
  world.Analyse(english, "14025.0");
  spot.prefix = english.prefix;
  spot.status = kStatusKnown;
  Earlier before{english.prefix, kStatusKnown, world.analyser->Alarms().band};
  world.Analyse(spot, frequency);
  return before;
}

TEST(AnalysePrefixAndStatus, WatchListsComeFirst) {
  SeekList seek;
  seek.calls = {DxCall("3Y0J"), DxCall("DL1ABC")};
  LinkList links;
  links.entries = {{DxCall("4U1ABC"), "HB0"}, {DxCall("VK2ABC/MM"), "DL"}};
  AnalysisWorld world(testing::kSmallCountryFile, seek, links);
  world.dxcc.Append(MakeDxccEntry("DL", "Germany"));
  world.dxcc.Append(MakeDxccEntry("G", "England"));
  world.dxcc.Append(MakeDxccEntry("HB0", "Liechtenstein"));
  SetBandAlarm(world.settings, 'E', false);

  // Sought: status 4 even on a muted band; prefix and texts stay as the last spot left them.
  DxSpot sought;
  sought.dxCallsign = DxCall("DL1ABC");
  const Earlier before = AnalyseAfterAnEnglishSpot(world, sought, "14025.0");
  EXPECT_EQ(sought.status, kStatusSought);
  EXPECT_EQ(sought.prefix, before.prefix);
  EXPECT_EQ(world.analyser->Alarms().band, before.bandText);
  // The comparison is exact: a lower-case callsign is not the entry.
  DxSpot lower;
  lower.dxCallsign = DxCall("dl1abc");
  world.Analyse(lower, "7025.0");
  EXPECT_NE(lower.status, kStatusSought);

  // Linked: the list's prefix, even for a maritime callsign the rules would give up on.
  for (const char* call : {"4U1ABC", "VK2ABC/MM"}) {
    DxSpot linked;
    linked.dxCallsign = DxCall(call);
    world.Analyse(linked, "7025.0");
    EXPECT_EQ(linked.prefix, std::string(call) == "4U1ABC" ? "HB0" : "DL") << call;
    EXPECT_EQ(linked.status, kStatusNotWorked) << call;
  }
}

// Full lists: every entry is found, the first of two links of one callsign wins, and a callsign
// listed nowhere takes the rules' prefix.
TEST(AnalysePrefixAndStatus, FullWatchListsFindEveryEntry) {
  SeekList seek;
  LinkList links;
  for (std::size_t n = 0; n < kLinkListCapacity; ++n) {
    if (n < kSeekListCapacity) seek.calls.push_back(DxCall("3Y" + std::to_string(n) + "J"));
    links.entries.push_back({DxCall("4U" + std::to_string(n) + "ABC"), n % 2 == 0 ? "HB0" : "G"});
  }
  links.entries.back() = {DxCall("4U0ABC"), "DL"};
  AnalysisWorld world(testing::kSmallCountryFile, seek, links);
  for (const char* prefix : {"DL", "G", "HB0"}) world.dxcc.Append(MakeDxccEntry(prefix, prefix));
  for (std::size_t n = 0; n < kLinkListCapacity; ++n) {
    DxSpot sought, linked;
    sought.dxCallsign = DxCall("3Y" + std::to_string(n) + "J");
    linked.dxCallsign = DxCall("4U" + std::to_string(n) + "ABC");
    world.Analyse(sought, "14025.0");
    world.Analyse(linked, "14025.0");
    EXPECT_EQ(sought.status == kStatusSought, n < kSeekListCapacity) << sought.dxCallsign;
    // The last callsign lost its link to the second one of 4U0ABC, and no 4U prefix is known.
    EXPECT_EQ(linked.prefix, n + 1 == kLinkListCapacity ? "" : n % 2 == 0 ? "HB0" : "G") << linked.dxCallsign;
  }
  DxSpot unlisted;
  unlisted.dxCallsign = DxCall("DL1ABC");
  world.Analyse(unlisted, "14025.0");
  EXPECT_EQ(unlisted.prefix, "DL");
  EXPECT_NE(unlisted.status, kStatusSought);
}

TEST(AnalysePrefixAndStatus, StopsEarlyKeepingThePreviousValues) {
  AnalysisWorld world;
  world.dxcc.Append(MakeDxccEntry("G", "England"));
  for (const char* call : {"VK2ABC/MM", "N1ABC/AM", "DL0XX/BCN", "XX1ABC"}) {
    DxSpot spot;
    spot.dxCallsign = DxCall(call);
    const Earlier before = AnalyseAfterAnEnglishSpot(world, spot, "7025.0");
    EXPECT_EQ(spot.prefix, before.prefix) << call;
    EXPECT_EQ(spot.status, kStatusKnown) << call;
    EXPECT_EQ(world.analyser->Alarms().band, before.bandText) << call;
    EXPECT_FALSE(before.bandText.empty());
  }
  // A prefix that the file knows but the records do not: the prefix is new, the rest stays.
  DxSpot swiss;
  swiss.dxCallsign = DxCall("HB9ABC");
  const Earlier before = AnalyseAfterAnEnglishSpot(world, swiss, "7025.0");
  EXPECT_EQ(swiss.prefix, "HB");
  EXPECT_EQ(swiss.status, kStatusKnown);
  EXPECT_EQ(world.analyser->Alarms().band, before.bandText);
}

TEST(AnalysePrefixAndStatus, RealSpotsWithTheShippedData) {
  const std::optional<CountryFile> file = ReadCountryFile(testing::SourceDataDir());
  ASSERT_TRUE(file);
  const CountryIndex index(*file);
  const DxccTable records = testing::ShippedDxccTable();
  ASSERT_GT(records.Count(), 300);
  IotaTable iota;
  Settings settings;
  SpotAnalyser analyser(settings, index, records, iota, {}, {});
  struct Case {
    const char* call;
    const char* prefix;
  } cases[] = {
      {"DL1ABC", "DL"},     {"DJ5XX", "DL"},      {"G3ABC/P", "G"},     {"M0XYZ", "G"},
      {"GM4ABC", "GM"},     {"F/G3ABC", "F"},     {"HB9/DL1AB", "HB"},  {"DL1AB/HB0", "HB0"},
      {"JA1XYZ", "JA"},     {"W1AW", "K"},        {"N2ABC/4", "K"},     {"KH6ABC", "KH6"},
      {"KL7XX", "KL"},      {"VE3ABC", "VE"},     {"PY2XB", "PY"},      {"LU1ABC", "LU"},
      {"ZS6ABC", "ZS"},     {"5Z4XX", "5Z"},      {"VK2ABC/P", "VK"},   {"ZL1ABC", "ZL"},
      {"UA9XYZ", "UA"},      {"UA0ABC", "UA9"},    {"UA3ABC", "UA"},      // UA9X is the Komi Republic, in Europe     {"EA8AB", "EA8"},     {"CT3AB", "CT3"},
      {"9M6XRO", "9M6"},    {"VP8LP", "VP8"},     {"CE0Y/N1ABC", "CE0Y"}, {"FR5ZU", "FR"},
      {"FR5ZU/T", "FR/T"},  {"FR5ZU/G", "FR/G"},  {"FR5ZU/E", "FR/J"},  {"KG4AB", "KG4"},
      {"KG4ABC", "K"},      {"SV2ABC", "SV"},     {"SV2ABC/A", "SY"},   {"SV9ABC", "SV9"},
      {"SV5ABC", "SV5"},    {"OH0XX", "OH0"},     {"4X1AB", "4X"},      {"BY1ABC", "BY"},
  };
  for (const Case& c : cases) {
    DxSpot spot;
    spot.dxCallsign = DxCall(c.call);
    spot.prefix = "none";
    const BandModeVerdict verdict = analyser.AnalyseBandAndMode(testing::SpotLine("14025.0", c.call), spot);
    ASSERT_TRUE(verdict.bandAccepted && verdict.modeAccepted);
    analyser.AnalysePrefixAndStatus(spot);
    EXPECT_EQ(spot.prefix, c.prefix) << c.call;
    // Every country of the fresh records is new in CW.
    EXPECT_EQ(spot.status, kStatusNotWorked) << c.call;
    EXPECT_EQ(analyser.Alarms().band, "CW") << c.call;
  }
}

// Hands each spot of the recogniser to the real analysis and writes down what came of it.
class NotingAnalysis final : public SpotAnalysis {
 public:
  explicit NotingAnalysis(SpotAnalyser& real) : real_(real) {}
  BandModeVerdict AnalyseBandAndMode(const ClusterLine& line, DxSpot& spot) override {
    const BandModeVerdict verdict = real_.AnalyseBandAndMode(line, spot);
    if (!verdict.bandAccepted || !verdict.modeAccepted) Note(spot, "dropped");
    return verdict;
  }
  void AnalysePrefixAndStatus(DxSpot& spot) override {
    real_.AnalysePrefixAndStatus(spot);
    Note(spot, std::string(real_.Alarms().band));
  }
  void FindIotaReference(DxSpot& spot) override {
    real_.FindIotaReference(spot);
    Note(spot, "iota " + std::to_string(spot.reason.iotaIndex));
  }
  std::string notes;

 private:
  void Note(const DxSpot& spot, const std::string& what) {
    char line[96];
    std::snprintf(line, sizeof line, "%.12s %u %c %s %u %d %s\n", spot.dxCallsign.c_str(), spot.band, spot.mode,
                  spot.prefix.c_str(), spot.status, static_cast<int>(spot.reason.cause), what.c_str());
    notes += line;
  }
  SpotAnalyser& real_;
};

// What the analysis made of the spots of real cluster traffic (callsign, band, mode, prefix, status,
// cause, alarm text), written down beside this file with the program as it was before its
// look-ups were indexed: none of it may change.
TEST(SpotAnalyser, RealTrafficAnalysedAsBefore) {
  const std::optional<CountryFile> file = ReadCountryFile(testing::SourceDataDir());
  ASSERT_TRUE(file);
  const CountryIndex index(*file);
  DxccTable records = testing::ShippedDxccTable();
  ASSERT_GT(records.Count(), 300);
  // Some records worked or confirmed, so that every rule of the status is taken.
  for (int row = 1; row <= records.Count(); row += 3) records.SetStatus(row, DxccSlot::Cw, kWorked);
  for (int row = 2; row <= records.Count(); row += 3) records.SetStatus(row, DxccSlot::Band20, kConfirmed);
  for (int row = 3; row <= records.Count(); row += 7) records.SetStatus(row, DxccSlot::Band40, kCredited);
  IotaTable iota;
  Settings settings;
  settings.iotaOn = true;
  SpotAnalyser analyser(settings, index, records, iota, {}, {});
  NotingAnalysis noting(analyser);
  RecordingTargets targets;
  targets.recordEvents = false;
  LineRecogniser recogniser(settings, std::filesystem::temp_directory_path(), noting, targets);
  for (const std::string& line : LoadRealTraffic(std::filesystem::path(testing::SourceDataDir()).parent_path()).spotLines) {
    for (const char c : AsReceived(line, false)) recogniser.FeedCharacter(static_cast<uint8_t>(c));
  }
  std::ifstream in(std::filesystem::path(testing::SourceDataDir()).parent_path() / "spots" / "analysis" /
                   "real_traffic_analysis.txt");
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(noting.notes, expected);
}

}  // namespace
}  // namespace korval
