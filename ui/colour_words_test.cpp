/*
 * Checks that the words explaining a spot's colour match the status the analysis gave it. World
 * joins an analysis over a small country file with the message texts: Row adds records, Spot runs
 * the analysis, and Reason and Line turn the finished spot into words. Rows, alarm flags and
 * island letters have to be set before Spot, because the status and the reason are settled there.
 * Line then works from the country file, records and settings as they stand when it is called.
 */
#include "ui/colour_words.h"

#include <gtest/gtest.h>

#include <string>

#include "config/added_messages.h"
#include "config/language_file.h"
#include "spots/analysis/analysis_test_world.h"

namespace korval {
namespace {

using testing::AnalysisWorld;
using testing::DxCall;

// Japan on the equator a quarter round the earth from the operator at 0/0: 10008 km at 90 degrees.
constexpr std::string_view kCountries =
    "#JA#JR#\n"
    "#!AS#\n"
    "JA Japan 45 25 -9.0 0.00 90.00\n"
    "#G#M#\n"
    "#!EU#\n"
    "G England 27 14 0.0 52.00 -1.00\n"
    "#ZZ#\n";

// Only the entries of kAddedMessages get a text here, each at the index given by its own number.
// PrepareMessageTable runs last, when those texts are in place.
MessageTable EnglishMessages() {
  MessageTable m;
  for (const AddedMessage& added : kAddedMessages) m.text[static_cast<std::size_t>(added.number)] = added.english;
  PrepareMessageTable(m);
  return m;
}

// One slot set on a row whose slots are all "-" but the ones named.
struct Slot {
  DxccSlot slot;
  // In the cases below 'C' and 'A' count as confirmed and 'W' as worked only.
  char letter;
};

// The analysis and countryFile are built from the same text, so a country found by the one is also
// there for the other. Seek and Links are static and use nothing of the World still being built.
struct World {
  World() : analysis(kCountries, Seek(), Links()) {
    analysis.settings.iotaOn = true;
    analysis.settings.allTimeNewOn = true;
  }
  static SeekList Seek() {
    SeekList seek;
    seek.calls = {DxCall("JA1SOU")};
    return seek;
  }
  static LinkList Links() {
    LinkList links;
    // JD1 is missing from kCountries, so the name of this call's country can come only from the
    // records.
    links.entries = {{DxCall("JD1BIC"), "JD1"}};
    return links;
  }
  // An empty list still gives the country a record, with no slot worked. That differs from having
  // no record: the first reads "new one", the second "not in DXCC.DAT".
  void Row(std::string_view prefix, std::string_view name, std::initializer_list<Slot> slots) {
    DxccEntry row = MakeDxccEntry(prefix, name);
    for (const Slot& s : slots) row.Letter(s.slot) = s.letter;
    analysis.dxcc.Append(row);
  }
  // The spot through the analysis as the dispatcher runs it, the island search included.
  DxSpot Spot(std::string_view call, std::string_view frequency, std::string_view comment = "") {
    DxSpot spot;
    spot.dxCallsign = DxCall(call);
    spot.comment = std::string(comment);
    EXPECT_TRUE(analysis.Analyse(spot, frequency));
    // The island search is left out once the country's own status has reached kStatusNotWorked, so
    // an island cannot replace a new band or mode. With 15 m unworked, 21025.0 and the comment
    // "AS-007" still give "new band: 15 m".
    if (!spot.comment.empty() && spot.band < 30 && spot.status < kStatusNotWorked) {
      analysis.analyser->FindIotaReference(spot);
    }
    return spot;
  }
  std::string Line(const DxSpot& spot, std::size_t width = kColourWordsWidth) {
    const ColourWordsSources sources{countryFile, analysis.countries, analysis.dxcc, analysis.settings, messages};
    return sources.Line(ColourWordsSpot{spot.dxCallsign, spot.band, spot.mode, spot.prefix, spot.reason}, width);
  }
  std::string Reason(const DxSpot& spot) {
    return ColourReasonWords(ColourWordsSpot{spot.dxCallsign, spot.band, spot.mode, spot.prefix, spot.reason}, messages);
  }

  AnalysisWorld analysis;
  CountryFile countryFile = ParseCountryFileText(kCountries);
  MessageTable messages = EnglishMessages();
};

// Every rule of the records that colours a spot, and the words it gets: the status and the words
// come from the same decision, so each case checks both.
TEST(ColourWords, TheReasonSaysWhatDecidedTheStatus) {
  // The slots lists stay valid because the table is brace-initialised in place, which makes their
  // backing arrays live as long as cases. A Case copied out of the table would still point into
  // those arrays.
  struct Case {
    const char* name;
    std::initializer_list<Slot> slots;
    const char* frequency;
    const char* comment;
    uint8_t status;
    const char* words;
    // The last three fields are filled by position, so a case that sets only the island letter
    // writes 0, 0 before it.
    char bandOff = 0;  // DXNOBEEP letter
    char modeOff = 0;  // MODENOBEEP letter
    char island = '-';
  } cases[] = {
      {"no slot worked", {}, "21025.0", "", kStatusAllTimeNew, "new one"},
      {"another band worked", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band20, 'C'}}, "21025.0", "", kStatusNotWorked,
       "new band: 15 m"},
      {"another mode worked", {{DxccSlot::Ssb, 'C'}, {DxccSlot::Band15, 'C'}}, "21025.0", "", kStatusNotWorked,
       "new mode: CW"},
      {"band worked, not confirmed", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band15, 'W'}}, "21025.0", "",
       kStatusUnconfirmed, "worked, not confirmed: 15 m"},
      {"mode worked, not confirmed", {{DxccSlot::Cw, 'W'}, {DxccSlot::Band15, 'A'}}, "21025.0", "",
       kStatusUnconfirmed, "worked, not confirmed: CW"},
      {"confirmed", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band15, 'A'}}, "21025.0", "", kStatusKnown, "confirmed"},
      {"2 m has no slot", {{DxccSlot::Band15, 'C'}}, "144300.0", "", kStatusKnown, "no award slot for 2 m"},
      {"60 m has no slot", {{DxccSlot::Band15, 'C'}}, "5370.0", "", kStatusKnown, "no award slot for 60 m"},
      {"60 m, a data mode not worked", {{DxccSlot::Band15, 'C'}}, "5358.0", "", kStatusNotWorked,
       "new mode: DATA"},
      {"160 m, no mode: its band decides", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band20, 'C'}}, "1825.0", "",
       kStatusNotWorked, "new band: 160 m"},
      {"160 m confirmed", {{DxccSlot::Band160, 'C'}}, "1825.0", "", kStatusKnown, "confirmed"},
      {"satellite", {{DxccSlot::Band15, 'C'}}, "29400.0", "", kStatusNotWorked, "new band: SAT"},
      {"the band's alarm off", {{DxccSlot::Cw, 'C'}}, "21025.0", "", kStatusMuted, "alarm off for 15 m", 'G'},
      {"the mode's alarm off, the band decides", {{DxccSlot::Band15, 'C'}}, "21025.0", "", kStatusKnown,
       "confirmed, alarm off for CW", 0, 'C'},
      {"island not worked", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band15, 'C'}}, "21025.0", "AS-007", kStatusIotaNotWorked,
       "IOTA AS-007 not worked"},
      {"island worked", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band15, 'C'}}, "21025.0", "as 007", kStatusIotaUnconfirmed,
       "IOTA AS-007 worked, not confirmed", 0, 0, 'W'},
      {"island confirmed: the country's reason stays", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band15, 'C'}}, "21025.0",
       "AS-007", kStatusKnown, "confirmed", 0, 0, 'C'},
      {"a new island", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band15, 'C'}}, "21025.0", "new iota", kStatusIotaNotWorked,
       "new IOTA"},
      {"a worked island does not hide a new band", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band20, 'C'}}, "21025.0",
       "AS-007", kStatusNotWorked, "new band: 15 m", 0, 0, 'W'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new World for each case keeps its slots, alarm flags and island letters from reaching the
    // next one.
    World w;
    w.Row("JA", "Japan", c.slots);
    if (c.bandOff) w.analysis.settings.alarmMask.band[static_cast<std::size_t>(BandFlagIndex(c.bandOff))] = false;
    if (c.modeOff) w.analysis.settings.alarmMask.mode[static_cast<std::size_t>(ModeFlagIndex(c.modeOff))] = false;
    // All islands get the same letter, so the case need not know which entry AS-007 has.
    w.analysis.iota.Fill(c.island);
    const DxSpot spot = w.Spot("JA1ABC", c.frequency, c.comment);
    EXPECT_EQ(spot.status, c.status);
    EXPECT_EQ(w.Reason(spot), c.words);
  }
}

TEST(ColourWords, TheLineNamesTheCountryItsZonesDistanceAndBearing) {
  World w;
  w.Row("JA", "Japan", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band20, 'C'}});
  w.Row("JD1", "Ogasawara", {});
  w.Row("G", "England", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band15, 'C'}});
  // The country file gives the zones as 45 25, ITU before CQ, while the line prints CQ first. The
  // last byte, F8, is the degree sign of code page 437.
  EXPECT_EQ(w.Line(w.Spot("JA1ABC", "21025.0")), "JA1ABC  new band: 15 m  Japan AS, CQ 25, ITU 45, 10008 km, 90\xF8");
  // A sought call stops the analysis before its prefix: the words look its country up themselves.
  EXPECT_EQ(w.Line(w.Spot("JA1SOU", "21025.0")),
            "JA1SOU  sought: in SEEKCALL.TXT  Japan AS, CQ 25, ITU 45, 10008 km, 90\xF8");
  // A country COUNTRY.DAT lacks (here from DXCCLINK.TXT): the records' name, no figures.
  EXPECT_EQ(w.Line(w.Spot("JD1BIC", "21025.0")), "JD1BIC  new one  Ogasawara");
  // A call of no country, and one whose country the records lack.
  EXPECT_EQ(w.Line(w.Spot("XX9XX", "21025.0")), "XX9XX  no country found");
  // This drops the G row added above, yet the country file still supplies the name and continent.
  w.analysis.dxcc = DxccTable();
  // The 35 characters end just after the continent, so zones and figures are not compared.
  EXPECT_EQ(w.Line(w.Spot("G3XYZ", "21025.0")).substr(0, 35), "G3XYZ  not in DXCC.DAT  England EU,");
}

TEST(ColourWords, ALongLineShortensTheNameFirstThenIsCut) {
  World w;
  w.Row("JA", "Japan", {{DxccSlot::Cw, 'C'}, {DxccSlot::Band20, 'C'}});
  const DxSpot spot = w.Spot("JA1ABC", "21025.0");
  CountryRecord record = ParseCountryRecord("JA Japan-and-all-its-islands-far-and-near-x 45 25 -9.0 0.00 90.00");
  // The continent is set by hand because the record line has none: in the country file it stands
  // on a heading of its own, such as #!AS#.
  record.continent = Continent::AS;
  const ColourWordsSpot words{spot.dxCallsign, spot.band, spot.mode, spot.prefix, spot.reason};
  const std::string figures = " AS, CQ 25, ITU 45, 10008 km, 90\xF8";
  const std::string head = "JA1ABC  new band: 15 m  ";
  // The record is passed in directly, since World's Line would look the prefix up and find the
  // short name.
  const std::string line = ColourWordsLine(words, nullptr, &record, w.analysis.settings, w.messages);
  // Head and figures take 24 + 33 = 57 characters, so the 40-character name keeps only its first
  // kColourWordsWidth - 57.
  EXPECT_EQ(line, head + record.name.substr(0, kColourWordsWidth - head.size() - figures.size()) + figures);
  EXPECT_EQ(line.size(), kColourWordsWidth);
  // Too narrow even without the name: the reason stays as far as it goes.
  EXPECT_EQ(ColourWordsLine(words, nullptr, &record, w.analysis.settings, w.messages, 20), "JA1ABC  new band: 15");
}

}  // namespace
}  // namespace korval
