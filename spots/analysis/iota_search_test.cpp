#include "spots/analysis/iota_search.h"

#include <gtest/gtest.h>

#include "spots/analysis/analysis_test_world.h"

namespace korval {
namespace {

using testing::DxCall;

constexpr int kOc136 = 951;  // EU 180 + AF 135 + AN 50 + AS 200 + NA 250 + 136
constexpr int kNa123 = 688;
constexpr int kEu5 = 5;

struct IotaCase {
  const char* comment;
  const char* call;
  uint8_t statusBefore;
  char letter;  // the table's letter of every reference
  uint8_t status;
  const char* text;
  int index;
};

TEST(FindIotaReference, CommentsToStatusTextAndIndex) {
  const IotaCase cases[] = {
      {"oc-136 new one", "VK9ABC", 1, '-', 11, "OCNEW", kNoIotaIndex},
      {"OC-136", "VK9ABC", 1, '-', 11, "OC136", kOc136},
      {"OC-136", "VK9ABC", 1, 'W', 10, "OC136", kOc136},
      {"OC-136", "VK9ABC", 1, 'C', 1, "OC136", kOc136},
      {"OC-999", "VK9ABC", 1, '-', 1, "", kNoIotaIndex},  // above the capacity 285
      {"New IOTA", "VK9ABC", 1, '-', 11, "NEW", kNoIotaIndex},
      {"iota new? EU-005", "VK9ABC", 1, '-', 11, "NEW", kNoIotaIndex},
      {"na123", "K1ABC", 1, '-', 11, "NA123", kNa123},
      {"QSL via EU-005", "G3ABC", 2, '-', 11, "EU5", kEu5},
      // the forms of the number: three digits, hyphen or blank with three, hyphen with two, two
      {"EU005", "G3ABC", 1, '-', 11, "EU5", kEu5},   {"EU 005", "G3ABC", 1, '-', 11, "EU5", kEu5},
      {"EU-05", "G3ABC", 1, '-', 11, "EU5", kEu5},   {"EU05", "G3ABC", 1, '-', 11, "EU5", kEu5},
      {"EU-5", "G3ABC", 1, '-', 1, "keep", kNoIotaIndex}, {"EU 05", "G3ABC", 1, '-', 1, "keep", kNoIotaIndex},
      {"EU-000", "G3ABC", 1, '-', 1, "", kNoIotaIndex},
      {"AF-000", "G3ABC", 1, '-', 1, "", kNoIotaIndex},  // no reference, not the last one of EU
      // "new frequency" is no new island
      {"NEW QRG EU-005", "G3ABC", 1, '-', 11, "EU5", kEu5},
      {"EU-005 NEW ONE", "G3ABC", 1, '-', 11, "EUNEW", kNoIotaIndex},
      // Italian callsigns name their own islands only in Europe and Africa
      {"AS-123", "IA5ABC", 1, '-', 1, "AS123", kNoIotaIndex},
      {"EU-123", "IA5ABC", 1, '-', 11, "EU123", 123},
      {"AS-123 EU-005", "IA5ABC", 1, '-', 11, "EU5", kEu5},
      // a worked reference does not lower status 2 or 3 or raise 0; a new one raises 0 and 2
      {"EU-005", "G3ABC", 2, 'W', 2, "EU5", kEu5},   {"EU-005", "G3ABC", 3, 'W', 3, "EU5", kEu5},
      {"EU-005", "G3ABC", 0, 'W', 0, "EU5", kEu5},   {"EU-005", "G3ABC", 0, '-', 11, "EU5", kEu5},
      {"up 2", "G3ABC", 1, '-', 1, "keep", kNoIotaIndex},
      {"NEW QRG", "G3ABC", 1, '-', 1, "keep", kNoIotaIndex},
      {"sa", "G3ABC", 1, '-', 1, "keep", kNoIotaIndex},
  };
  for (const IotaCase& c : cases) {
    IotaTable table;
    table.Fill(c.letter);
    const IotaFinding f = SearchIotaReference(c.comment, DxCall(c.call), c.statusBefore, "keep", table);
    SCOPED_TRACE(std::string(c.comment) + " / " + c.call);
    EXPECT_EQ(f.status, c.status);
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.index, c.index);
  }
}

TEST(FindIotaReference, OnlyTheFirst31CharactersAndNothingAfterANulByte) {
  IotaTable table;
  EXPECT_EQ(SearchIotaReference(std::string(28, '.') + "EU-005", DxCall("G3ABC"), 1, "", table).index, kNoIotaIndex);
  EXPECT_EQ(SearchIotaReference(std::string(25, '.') + "EU-005", DxCall("G3ABC"), 1, "", table).index, kEu5);
  EXPECT_EQ(SearchIotaReference(std::string("ab\0EU-005", 9), DxCall("G3ABC"), 1, "", table).index, kNoIotaIndex);
}

TEST(FindIotaReference, TheAnalyserKeepsTextAndLastIndex) {
  testing::AnalysisWorld world;
  DxSpot spot;
  spot.dxCallsign = DxCall("VK9ABC");
  spot.comment = "OC-136";
  world.analyser->FindIotaReference(spot);
  EXPECT_EQ(spot.status, kStatusIotaNotWorked);
  EXPECT_EQ(world.analyser->Alarms().iota, "OC136");
  EXPECT_EQ(world.iota.lastIotaIndex, kOc136);
  // A comment without a reference leaves both.
  spot.status = kStatusKnown;
  spot.comment = "tnx qso";
  world.analyser->FindIotaReference(spot);
  EXPECT_EQ(spot.status, kStatusKnown);
  EXPECT_EQ(world.analyser->Alarms().iota, "OC136");
  EXPECT_EQ(world.iota.lastIotaIndex, kOc136);
}

}  // namespace
}  // namespace korval
