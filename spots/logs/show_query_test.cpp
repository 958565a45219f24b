/*
 * Checks the query rules on single records first, then the search that reads a whole log
 * backwards. The rule tests build a record in memory from a text, make a rule from what a user
 * would type, and ask whether the two match. The search tests write a log into a scratch
 * directory, open it and collect pages until the search runs dry. The last test ties both halves
 * together: it takes the record-by-record answer of the rules as the truth for the block search.
 */
#include "spots/logs/show_query.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "spots/analysis/band_plan.h"

#include "spots/logs/log_test_records.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

using testing::NumberedText;
using testing::SpotText;
using testing::WriteLogFile;

// An input that yields no rule counts as no match, so a false here does not tell a refused input
// from a record that fails the rule. Tests that care about the difference call MakeQueryRule
// themselves.
bool Matches(QueryKind kind, std::string_view input, const std::string& text) {
  const std::optional<QueryRule> rule = MakeQueryRule(kind, input);
  if (!rule) return false;
  return MatchesQuery(*rule, MakeLogRecord(text));
}

struct MatchCase {
  QueryKind kind;
  std::string input;
  std::string record;
  bool match;
};

// The two records share pieces across columns: "DL1" begins the spotter of the first and the
// callsign of the second. A query that looked in the wrong columns would therefore find a hit
// where the table expects none.
TEST(ShowQuery, EachQueryMatchesItsOwnColumns) {
  const std::string k1abc = SpotText("14025.0", "K1ABC", "up 2 big signal", "DL1XYZ");
  const std::string dl1abc = SpotText("7012.5", "DL1ABC", "cq dx", "W1AW");
  const std::vector<MatchCase> cases = {
      // Callsign: exactly at the start of the callsign, or with "*" anywhere in its columns.
      {QueryKind::Callsign, "K1ABC", k1abc, true},
      {QueryKind::Callsign, "K1", k1abc, true},
      {QueryKind::Callsign, "AB", k1abc, false},
      {QueryKind::Callsign, "*AB", k1abc, true},
      {QueryKind::Callsign, "AB*", k1abc, true},
      {QueryKind::Callsign, "K1*", k1abc, true},
      // The "1" of the frequency comes first in the line; the callsign's "1" still counts.
      {QueryKind::Callsign, "*1", k1abc, true},
      {QueryKind::Callsign, "*XYZ", k1abc, false},  // that is the spotter
      {QueryKind::Callsign, "*", k1abc, false},
      // Comment: upper-cased comment columns only.
      {QueryKind::Comment, "big", k1abc, true},
      {QueryKind::Comment, "BIG SIG", k1abc, true},
      {QueryKind::Comment, "k1abc", k1abc, false},
      {QueryKind::Comment, "dl1xyz", k1abc, false},
      {QueryKind::Comment, "DX", dl1abc, true},
      // Spotter: after column 69 only.
      {QueryKind::Spotter, "DL1XYZ", k1abc, true},
      {QueryKind::Spotter, "K1ABC", k1abc, false},
      {QueryKind::Spotter, "W1AW", dl1abc, true},
      {QueryKind::Spotter, "DL1", dl1abc, false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(Matches(c.kind, c.input, c.record), c.match)
        << "query " << static_cast<int>(c.kind) << " \"" << c.input << "\" on [" << c.record << "]";
  }
}

// The input is in MHz and the edges are in kHz. A whole number also names a band that starts above
// it: "1" gives 1800-2000 although 1000 kHz lies outside, while "7.05" lies inside 7000-7300. "5"
// and "99999" name no band, and "1.2.3" is no number.
TEST(ShowQuery, BandInputNamesTheBandWhoseEdgesHoldIt) {
  struct BandCase {
    std::string input;
    double low, high;
  };
  const std::vector<BandCase> cases = {
      {"14", 14000, 14350}, {"1", 1800, 2000}, {"7.05", 7000, 7300}, {"3", 3500, 4000},
      {"10", 10100, 10150}, {"18", 18068, 18168}, {"24", 24890, 24990}, {"28.5", 28000, 29700},
      {"144", 144000, 148000},
  };
  for (const BandCase& c : cases) {
    const auto rule = MakeQueryRule(QueryKind::Band, c.input);
    ASSERT_TRUE(rule) << c.input;
    EXPECT_EQ(rule->lowKhz, c.low) << c.input;
    EXPECT_EQ(rule->highKhz, c.high) << c.input;
  }
  for (const char* nothing : {"0", ".", "5", "99999", "", "1.2.3"}) {
    EXPECT_FALSE(MakeQueryRule(QueryKind::Band, nothing)) << nothing;
  }
  // Both edges belong to the band; 14350.1, one tenth of a kHz higher, is already out.
  EXPECT_TRUE(Matches(QueryKind::Band, "14", SpotText("14000.0", "K1ABC")));
  EXPECT_TRUE(Matches(QueryKind::Band, "14", SpotText("14350.0", "K1ABC")));
  EXPECT_FALSE(Matches(QueryKind::Band, "14", SpotText("14350.1", "K1ABC")));
  EXPECT_TRUE(Matches(QueryKind::Band, "1", SpotText("1832.5", "K1ABC")));
}

// A frequency as the nine columns that the band query reads hold it: with one decimal where it
// fits, else in whole kHz.
constexpr std::size_t kQueryFrequencyColumns = 9;
// 1296200.0 takes exactly nine characters and keeps its decimal; 10368100.0 would take ten and
// becomes "10368100".
std::string LogKhz(double khz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", khz);
  if (std::string_view(text).size() > kQueryFrequencyColumns) std::snprintf(text, sizeof text, "%.0f", khz);
  return text;
}

TEST(ShowQuery, EveryBandHoldsBothItsEdgesAndNothingBeyond) {
  for (const BandEdges& band : BandTable) {
    SCOPED_TRACE(::testing::Message() << "band " << band.lowerKhz << "-" << band.upperKhz << " kHz");
    // The input at the band's upper edge, in MHz, names the band.
    char mhz[32];
    // %g drops trailing zeros, so 14350 kHz is typed as "14.35". It gives at most six significant
    // digits; an edge that needs more would be rounded and might name no band.
    std::snprintf(mhz, sizeof mhz, "%g", band.upperKhz / 1000);
    const std::optional<QueryRule> rule = MakeQueryRule(QueryKind::Band, mhz);
    ASSERT_TRUE(rule) << mhz;
    EXPECT_EQ(rule->lowKhz, band.lowerKhz);
    EXPECT_EQ(rule->highKhz, band.upperKhz);
    // Past the edges by the least step the log's columns show.
    const double step = LogKhz(band.upperKhz + 0.1).find('.') == std::string::npos ? 1.0 : 0.1;
    // The lower side needs its own step, since the two sides can differ in width. For a band of
    // 10000000-10500000 kHz, 9999999.9 still fits nine columns and steps by 0.1, but 10500000.1
    // does not. It would be written as the edge itself and match, so the upper step must be 1.0.
    const double lowStep = LogKhz(band.lowerKhz - 0.1).find('.') == std::string::npos ? 1.0 : 0.1;
    const struct {
      double khz;
      bool match;
    } spots[] = {
        {band.upperKhz, true},
        {band.upperKhz + step, false},
        {band.lowerKhz, true},
        {band.lowerKhz - lowStep, false},
        {(band.lowerKhz + band.upperKhz) / 2, true},
    };
    for (const auto& spot : spots) {
      const std::string khz = LogKhz(spot.khz);
      EXPECT_EQ(MatchesQuery(*rule, MakeLogRecord(SpotText(khz, "K1ABC"))), spot.match) << khz;
    }
  }
}

// Letters are upper-cased for a callsign but kept as typed for a comment. The star is taken by the
// callsign field and refused by the spotter field; the hyphen is the other way round.
TEST(ShowQuery, FieldsTakeOnlyTheirCharacters) {
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Callsign, 'k'), 'K');
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Callsign, '*'), '*');
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Callsign, '-'), std::nullopt);
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Band, '.'), '.');
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Band, 'a'), std::nullopt);
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Comment, 'x'), 'x');
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Comment, 200), std::nullopt);
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Spotter, '-'), '-');
  EXPECT_EQ(AcceptQueryCharacter(QueryKind::Spotter, '*'), std::nullopt);
}

// GoogleTest builds a new fixture object for each test, so each one gets its own ScratchDirectory
// and no log carries over.
class QuerySearchTest : public ::testing::Test {
 protected:
  std::filesystem::path Dat() const { return dir.path() / "DXINFO.DAT"; }
  ScratchDirectory dir;
};

TEST_F(QuerySearchTest, NewestFirstAcrossBlocksAPageAtATime) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 250; ++i) texts.push_back(NumberedText(i));
  WriteLogFile(Dat(), texts);
  auto file = LogRecordFile::Open(Dat());
  // The search keeps a reference to the file, so the file must outlive it; declaring it first
  // ensures that.
  QuerySearch search(*file, *MakeQueryRule(QueryKind::Comment, "record"));
  std::vector<std::string> seen;
  for (;;) {
    const auto page = search.NextPage(23);
    seen.insert(seen.end(), page.begin(), page.end());
    // A short page means that the first record of the log has been examined. 250 matches give ten
    // pages of 23 and a last one of 20; with an exact multiple of 23, an empty page would end the
    // loop.
    if (page.size() < 23) break;
  }
  ASSERT_EQ(seen.size(), 250u);
  EXPECT_EQ(seen.front(), NumberedText(250));
  // Index 0 holds record 250, so index 150 holds 250 - 150 = 100.
  EXPECT_EQ(seen[150], NumberedText(100));
  EXPECT_EQ(seen.back(), NumberedText(1));
  EXPECT_TRUE(search.Finished());
}

// Every tenth of 300 records matches, which fills one page of 30 exactly. The oldest match is
// record 10, so nine records that do not match are still left for the second call, which must
// return an empty page rather than repeat or fail.
TEST_F(QuerySearchTest, ExactlyOnePageOfMatchesThenNothing) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 300; ++i) texts.push_back(SpotText("14025.0", i % 10 == 0 ? "VK0XX" : "K1ABC"));
  WriteLogFile(Dat(), texts);
  auto file = LogRecordFile::Open(Dat());
  QuerySearch search(*file, *MakeQueryRule(QueryKind::Callsign, "VK0"));
  EXPECT_EQ(search.NextPage(30).size(), 30u);
  EXPECT_TRUE(search.NextPage(30).empty());
}

// The smallest log that can match: its newest record is also its first, and the search must stop
// after it with a page of one.
TEST_F(QuerySearchTest, LogOfOneRecord) {
  WriteLogFile(Dat(), {SpotText("14025.0", "K1ABC")});
  auto file = LogRecordFile::Open(Dat());
  QuerySearch search(*file, *MakeQueryRule(QueryKind::Callsign, "K1ABC"));
  EXPECT_EQ(search.NextPage(23).size(), 1u);
  EXPECT_TRUE(search.Finished());
}

// The block search finds its candidates by the query's fixed text over the whole block; it must
// give exactly the records the column rules give one by one, newest first, across block ends, for
// texts that also stand in other columns, run over a record's end, or differ only in case.
TEST_F(QuerySearchTest, BlockSearchGivesWhatTheRulesGiveRecordByRecord) {
  // A fixed seed keeps the records the same from run to run. The three draws below are arguments
  // of one call, whose order the compiler may choose; that does no harm, as both sides of the
  // comparison use the same texts.
  std::mt19937 random(20261226);
  // The same texts recur in several columns and in mixed case. "XVK0X" holds VK0 away from its
  // start, so "*VK0" must find it and "VK0" must not.
  const char* calls[] = {"K1ABC", "VK0XX", "DL1ABC", "XVK0X", "W1AW"};
  const char* comments[] = {"cq", "up 2 vk0", "VK0 big", "tnx Dl1abc", "", "k1abc k1abc"};
  const char* spotters[] = {"DL1ABC", "VK0XX", "W1AW-#", "K1ABC"};
  std::vector<std::string> texts;
  // 2 * 4096 + 517 = 8709 records: more than two blocks, so matches have to be carried over block
  // ends and one block is only partly filled.
  const int count = 2 * QuerySearch::kBlockRecords + 517;
  for (int i = 0; i < count; ++i) {
    texts.push_back(SpotText(i % 7 == 0 ? "7012.5" : "14025.0", calls[random() % 5], comments[random() % 6],
                             spotters[random() % 4]));
  }
  // A text that runs over the end of a record into the next one's length byte and text.
  texts[100].resize(kLogRecordTextMax, ' ');
  // Replaces the last three characters and keeps the length, so the text stands right against the
  // end of the record.
  texts[100].replace(kLogRecordTextMax - 3, 3, "VK0");
  WriteLogFile(Dat(), texts);
  auto file = LogRecordFile::Open(Dat());
  // Besides ordinary texts, the list has a band query, which has no fixed text to look for, a
  // callsign that no record holds, and an empty comment.
  const struct {
    QueryKind kind;
    const char* input;
  } queries[] = {{QueryKind::Callsign, "VK0"},   {QueryKind::Callsign, "*VK0"}, {QueryKind::Callsign, "K1ABC"},
                 {QueryKind::Comment, "vk0"},    {QueryKind::Comment, "DL1ABC"}, {QueryKind::Spotter, "VK0XX"},
                 {QueryKind::Spotter, "-#"},     {QueryKind::Band, "7"},         {QueryKind::Callsign, "ZZ9ZZ"},
                 {QueryKind::Comment, ""}};
  for (const auto& q : queries) {
    SCOPED_TRACE(q.input);
    // Both sides use this one rule, so the loop tests the searching and not how an input is read.
    const QueryRule rule = *MakeQueryRule(q.kind, q.input);
    std::vector<std::string> expected;
    // Counts down because the search returns the newest record first; the order is compared as
    // well as the content.
    for (int i = count - 1; i >= 0; --i) {
      const LogRecord record = MakeLogRecord(texts[static_cast<std::size_t>(i)]);
      if (MatchesQuery(rule, record)) expected.push_back(RecordText(record));
    }
    QuerySearch search(*file, rule);
    std::vector<std::string> seen;
    for (;;) {
      const auto page = search.NextPage(23);
      seen.insert(seen.end(), page.begin(), page.end());
      if (page.size() < 23) break;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(search.Finished());
    // Two empty lists would also be equal, so the queries meant to find something must have more
    // than 50 matches. The band query, "ZZ9ZZ" and the empty input are left out; for the empty
    // one, q.input[0] is the terminating zero.
    if (q.kind != QueryKind::Band && q.input[0] != 'Z' && q.input[0] != '\0') {
      EXPECT_GT(expected.size(), 50u);
    }
  }
}

}  // namespace
}  // namespace korval
