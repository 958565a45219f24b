#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxcc/dxcc_counts.h"

namespace korval {
namespace {

// Columns: MIX, CW, SSB, RTTY, 160, 80, 40, 30, 20, 17, 15, 12, 10, 6, SAT.
constexpr int kCw = 1, kSsb = 2, kRtty = 3, k20 = 8, kSat = 14;

DxccEntry Country(std::string_view prefix, std::string_view name, std::string_view letters) {
  DxccEntry entry = MakeDxccEntry(prefix, name);
  for (std::size_t i = 0; i < letters.size() && i < entry.status.size(); ++i) entry.status[i] = letters[i];
  return entry;
}

// The cases that decide MIX, each once.
DxccTable MixTable() {
  DxccTable table;
  table.Append(Country("A1", "Cw worked rtty cred", "W-A-----------"));   // MIX A
  table.Append(Country("B1", "Band only", "-------W------"));             // MIX -, 20 m W
  table.Append(Country("C1", "Confirmed ssb", "-CW-----------"));        // MIX C
  table.Append(Country("D1", "*Deleted", "AAAAAAAAAAAAAA"));             // counts nowhere
  table.Append(Country("E1", "Odd bytes", "x\x01\xB0----------Z?"));    // MIX -, nothing counted
  table.Append(Country("F1", "Worked only", "--W-----------"));          // MIX W
  return table;
}

TEST(CountDxccTest, MixJudgesTheThreeModeSlotsAndSkipsDeletedRows) {
  const DxccCounts counts = CountDxcc(MixTable());
  EXPECT_EQ(counts.total, 5);
  EXPECT_EQ(counts.credited[kMixColumn], 1);
  EXPECT_EQ(counts.confirmed[kMixColumn], 1);
  EXPECT_EQ(counts.worked[kMixColumn], 1);
  EXPECT_EQ(counts.Needed(kMixColumn), 2);  // the band-only country and the odd bytes
  EXPECT_EQ(counts.worked[kCw], 1);
  EXPECT_EQ(counts.credited[kRtty], 1);
  EXPECT_EQ(counts.confirmed[kSsb], 1);
  EXPECT_EQ(counts.worked[kRtty], 2);
  EXPECT_EQ(counts.worked[k20], 1);
  // Bytes other than the four letters count in none of the three.
  EXPECT_EQ(counts.worked[kSat] + counts.confirmed[kSat] + counts.credited[kSat], 0);
  EXPECT_EQ(counts.Needed(kSat), 5);
}

TEST(CountDxccTest, EmptyTableCountsNothing) {
  const DxccCounts counts = CountDxcc(DxccTable());
  EXPECT_EQ(counts.total, 0);
  for (int k = 0; k < kDxccColumnCount; ++k) EXPECT_EQ(counts.Needed(k), 0);
}

TEST(CountryListTest, ListsFollowTheLettersAndLeaveOutDeletedCountries) {
  const DxccTable table = MixTable();
  struct Case {
    int column;
    char letter;
    std::vector<std::string> prefixes;
  };
  const std::vector<Case> cases = {
      {kMixColumn, 'A', {"A1  "}},
      {kMixColumn, 'C', {"C1  "}},
      {kMixColumn, 'W', {"F1  "}},
      // All three mode slots "-": the odd bytes are not in it although they count as needed.
      {kMixColumn, '-', {"B1  "}},
      {k20, 'W', {"B1  "}},
      {kCw, '-', {"B1  ", "C1  ", "F1  "}},
      {kSat, 'A', {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountryListPrefixes(table, c.column, c.letter), c.prefixes) << c.column << " " << c.letter;
  }
}

}  // namespace
}  // namespace korval
