#include "spots/analysis/iota_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "platform/ascii.h"
#include "spots/analysis/analysis_test_world.h"

namespace korval {
namespace {

// The search as first written, cutting the comment's front off character by character: the
// search must answer as it does.
namespace plain {

constexpr std::size_t kCommentRead = 31;
constexpr std::string_view kNewFrequency = "NEW QRG";  // "new frequency" is no new island
constexpr std::string_view kNew = "NEW";
constexpr std::string_view kIota = "IOTA";
constexpr std::size_t kNumberWindow = 4;  // characters after the continent code that hold the number
constexpr char kEmpty = '\0';              // pads the rest of the comment once it runs out
// Continents from AN on: an Italian callsign naming one of them is not on that island.
constexpr int kFirstFarContinent = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitValue(char c) { return c - '0'; }

void PadWindow(std::string& u) {
  if (u.size() < kNumberWindow) u.resize(kNumberWindow, kEmpty);
}

// The reference number in the first four characters after the continent code: " 123", "-123",
// "123", "-12" and "12" are read; a single digit is not.
std::optional<int> ReadReferenceNumber(const std::string& u) {
  const char u1 = u[0], u2 = u[1], u3 = u[2], u4 = u[3];
  if (IsDigit(u2) && IsDigit(u3)) {
    if (IsDigit(u4)) return DigitValue(u2) * 100 + DigitValue(u3) * 10 + DigitValue(u4);
    if (IsDigit(u1)) return DigitValue(u1) * 100 + DigitValue(u2) * 10 + DigitValue(u3);
    if (u1 == '-') return DigitValue(u2) * 10 + DigitValue(u3);
    return std::nullopt;
  }
  if (IsDigit(u2) && IsDigit(u1)) return DigitValue(u1) * 10 + DigitValue(u2);
  return std::nullopt;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

IotaFinding PlainSearch(std::string_view comment, std::string_view dxCallsign, uint8_t status,
                                std::string alarmIotaText, const IotaTable& table) {
  IotaFinding finding{status, std::move(alarmIotaText), kNoIotaIndex};
  std::string u(comment.substr(0, kCommentRead));
  MakeAsciiUpper(u);
  if (const std::size_t at = u.find(kNewFrequency); at != std::string::npos) u.erase(at, kNewFrequency.size());

  if (Contains(u, kNew) && Contains(u, kIota)) {
    finding.status = kStatusIotaNotWorked;
    finding.text = std::string(kNew);
    return finding;
  }

  int index = kNoIotaIndex;
  do {
    int continent = 0;
    for (int c = 1; c <= kContinentCount && continent == 0; ++c) {
      if (u.starts_with(kContinentCodes[static_cast<std::size_t>(c) - 1])) continent = c;
    }
    if (continent == 0) {
      if (!u.empty()) u.erase(0, 1);
      PadWindow(u);
      continue;
    }
    const std::string code = kContinentCodes[static_cast<std::size_t>(continent) - 1];
    if (Contains(u, kNew)) {
      finding.status = kStatusIotaNotWorked;
      finding.text = code + std::string(kNew);
      return finding;
    }
    u.erase(0, code.size());
    PadWindow(u);
    if (const std::optional<int> number = ReadReferenceNumber(u)) {
      // A number was read; only 1 ... the continent's capacity names a reference ("AF-000" is
      // none, rather than the last reference of the continent before it).
      finding.text.clear();
      index = IotaIndexOf(continent, *number);
      if (index != kNoIotaIndex) finding.text = code + std::to_string(*number);
    }
    if (index != kNoIotaIndex && !dxCallsign.empty() && dxCallsign[0] == 'I' && continent >= kFirstFarContinent) {
      index = kNoIotaIndex;
    }
  } while (index == kNoIotaIndex && u[0] != kEmpty);

  if (index != kNoIotaIndex) {
    const char letter = table.IotaStatus(index);
    if (letter == kNotWorked) {
      finding.status = kStatusIotaNotWorked;
    } else if (letter == kWorked && finding.status == kStatusKnown) {
      finding.status = kStatusIotaUnconfirmed;
    }
    finding.index = index;
  }
  return finding;
}

}  // namespace plain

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

TEST(FindIotaReference, AnswersAsThePlainSearchOnRandomComments) {
  // Pieces that every rule of the search reacts to, in any order and case.
  const std::vector<std::string> pieces = {"EU", "AF", "AN", "AS", "NA", "OC", "SA", "-", " ", "0", "1", "05", "123",
                                           "999", "NEW", "new", "QRG", "NEW QRG", "IOTA", "X", std::string(1, '\0')};
  std::mt19937 random(31);
  for (int n = 0; n < 20000; ++n) {
    std::string comment;
    for (std::size_t k = random() % 12; k > 0; --k) comment += pieces[random() % pieces.size()];
    if (random() % 2 == 0) comment.resize(std::max<std::size_t>(comment.size(), 31), ' ');  // as a field holds it
    const std::string call = DxCall(random() % 2 == 0 ? "IA5ABC" : "G3ABC");
    const uint8_t status = static_cast<uint8_t>(random() % 4);
    IotaTable table;
    table.Fill("-WC"[random() % 3]);
    const IotaFinding fast = SearchIotaReference(comment, call, status, "keep", table);
    const IotaFinding slow = plain::PlainSearch(comment, call, status, "keep", table);
    SCOPED_TRACE("'" + comment + "' / " + call + " / " + std::to_string(status));
    ASSERT_EQ(fast.status, slow.status);
    ASSERT_EQ(fast.text, slow.text);
    ASSERT_EQ(fast.index, slow.index);
  }
}

}  // namespace
}  // namespace korval
