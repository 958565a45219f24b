#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "country/country_file.h"
#include "country/country_index.h"
#include "country/literal_prefix_search.h"

namespace korval {
namespace {

// Every text of at most `maxLength` characters that stands between two "#" marks of a line.
std::set<std::string> KeysBetweenMarks(const std::vector<std::string>& lines, std::size_t maxLength) {
  std::set<std::string> keys;
  for (const std::string& line : lines) {
    for (std::size_t open = 0; open < line.size(); ++open) {
      if (line[open] != '#') continue;
      for (std::size_t close = open + 1; close < line.size() && close - open - 1 <= maxLength; ++close) {
        if (line[close] == '#') keys.insert(line.substr(open + 1, close - open - 1));
      }
    }
  }
  return keys;
}

// Callsigns that reach the index with each key at every search length: the key itself, longer
// calls that begin with it, and each of its shorter beginnings.
std::set<std::string> CallsignsFor(const std::set<std::string>& keys) {
  std::set<std::string> calls;
  for (const std::string& key : keys) {
    calls.insert(key);
    calls.insert(key + "1");
    calls.insert(key + "1AB");
    calls.insert(key + "/P");
    for (std::size_t n = 1; n < key.size(); ++n) calls.insert(key.substr(0, n));
  }
  return calls;
}

// Holds the index against the literal search for every callsign; returns the number compared.
std::size_t ExpectSameAnswers(const std::string& fileBytes, const std::set<std::string>& callsigns) {
  const std::vector<std::string> lines = literal::FileLines(fileBytes);
  const CountryIndex index(ParseCountryFileText(fileBytes));
  EXPECT_EQ(ParseCountryFileText(fileBytes).lines, lines);
  // The four passes, with each pass's answer remembered: many callsigns share their searches.
  std::map<std::string, std::optional<std::string>> passes;
  auto literalSpotPrefix = [&](const std::string& call) -> std::optional<std::string> {
    for (std::size_t k = 4; k >= 1; --k) {
      std::string key = call.substr(0, k);
      auto [pass, fresh] = passes.try_emplace(key);
      if (fresh) pass->second = literal::SearchOnce(lines, key);
      if (pass->second) return pass->second;
    }
    return std::nullopt;
  };
  for (const std::string& call : callsigns) {
    std::optional<std::string> expected = literalSpotPrefix(call);
    std::optional<std::string_view> actual = index.SpotPrefix(call);
    EXPECT_EQ(actual.has_value(), expected.has_value()) << "callsign '" << call << "'";
    if (actual && expected) {
      EXPECT_EQ(std::string(*actual), *expected) << "callsign '" << call << "'";
    }
  }
  return callsigns.size();
}

// Blocks that exercise the rules of the scan: several prefix lines per block, a prefix in two
// blocks, data lines without a space, with a leading space or empty, prefixes containing "/" and
// "#"-runs, a line longer than 255 characters, CR LF ends, and a prefix line last in the file.
const char kTrickyFile[] =
    "#G#M#2E#\r\n"
    "#GX#GB#\r\n"
    "G England 27 14 0 52 -1\r\n"
    "#GM#MM#G#\r\n"
    "GM Scotland 27 14 0 56 -4\r\n"
    "#VP9/#VP9#\r\n"
    "VP9 Bermuda 11 5 4 32.3 -64.7\r\n"
    "#KG4#\r\n"
    "KG4LONGWORD Guantanamo 11 8 5 20 -75\r\n"
    "#NOSPACE#\r\n"
    "NOSP\r\n"
    "#LEAD#\r\n"
    " LEAD Leading-blank 1 1 0 0 0\r\n"
    "#EMPTY#EM#\r\n"
    "\r\n"
    "##A##B#C#D#\r\n"
    "A Alpha 1 1 0 0 0\r\n"
    "not#a#prefix#line\r\n"
    "#LATE#\r\n"
    "#LAST#G#\r\n";

TEST(CountryIndex, AnswersAsTheScanOnTrickyBlocks) {
  std::string file = kTrickyFile;
  // A prefix line of 300 characters: the marks beyond character 255 are never seen.
  file.insert(0, "#" + std::string(248, 'Z') + "#CUT#AT#\r\nCUT Cut-line 1 1 0 0 0\r\n");
  std::set<std::string> keys = KeysBetweenMarks(literal::FileLines(file), 6);
  keys.insert({"CUT", "AT", "ZZZZ", "X", "", "LAST", "LATE"});
  EXPECT_GT(ExpectSameAnswers(file, CallsignsFor(keys)), 100u);

  const CountryIndex index(ParseCountryFileText(file));
  EXPECT_EQ(index.Search("G"), "G");       // the first block that lists it
  EXPECT_EQ(index.Search("VP9/"), "VP9");
  EXPECT_EQ(index.Search("KG4"), "KG4L");  // the first word, cut to four
  EXPECT_EQ(index.Search("NOSPACE"), std::nullopt);  // longer than any search
  EXPECT_EQ(index.Search("NOSP"), std::nullopt);
  EXPECT_EQ(index.Search("LEAD"), "");      // a leading blank gives an empty first word
  EXPECT_EQ(index.Search("EM"), "");        // an empty data line
  EXPECT_EQ(index.Search("A##B"), "A");     // patterns may span marks
  EXPECT_EQ(index.Search(""), "A");         // "##"
  EXPECT_EQ(index.Search("CUT"), "CUT");
  EXPECT_EQ(index.Search("AT"), std::nullopt);  // beyond character 255
  EXPECT_EQ(index.Search("LATE"), std::nullopt);  // no data line follows
  EXPECT_EQ(index.Search("LAST"), std::nullopt);  // a hit on the last line
  EXPECT_EQ(index.SpotPrefix("GM3ABC"), "GM");
  EXPECT_EQ(index.SpotPrefix("G4ABC"), "G");
  EXPECT_EQ(index.SpotPrefix("VP9/W1AW"), "VP9");
  EXPECT_EQ(index.SpotPrefix("Q1Q"), std::nullopt);
}

TEST(CountryIndex, AnswersAsTheScanOnRandomFiles) {
  // Random files over the characters that matter to the scan, each held against the literal
  // search for every key it contains.
  std::mt19937 random(20240611);
  const std::string alphabet = "##AB1/ \n\n\r";
  std::size_t compared = 0;
  for (int round = 0; round < 300; ++round) {
    std::string file;
    std::size_t length = random() % 200;
    for (std::size_t i = 0; i < length; ++i) file += alphabet[random() % alphabet.size()];
    std::set<std::string> keys = KeysBetweenMarks(literal::FileLines(file), 5);
    keys.insert({"A", "B", "AB", "1"});
    compared += ExpectSameAnswers(file, CallsignsFor(keys));
    if (HasFailure()) {
      ADD_FAILURE() << "file: '" << file << "'";
      break;
    }
  }
  EXPECT_GT(compared, 3000u);
}

TEST(CountryIndex, AnswersAsTheScanForEveryPrefixOfTheShippedFile) {
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "KORVAL_SOURCE_DIR is not set";
  const std::filesystem::path path = std::filesystem::path(root) / "data" / kCountryFileName;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not there yet";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> lines = literal::FileLines(bytes);
  std::set<std::string> keys = KeysBetweenMarks(lines, 4);
  ASSERT_GT(keys.size(), 300u);
  EXPECT_GT(ExpectSameAnswers(bytes, CallsignsFor(keys)), keys.size());
  // Every listed prefix finds a country.
  const CountryIndex index(ParseCountryFileText(bytes));
  for (const std::string& key : keys) {
    if (!key.empty() && key.find('#') == std::string::npos) {
      EXPECT_TRUE(index.Search(key)) << key;
    }
  }
  // Every country of the shipped file names its continent, and the index gives the block's.
  const CountryFile file = ParseCountryFileText(bytes);
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    if (!file.lines[i].empty() && file.lines[i].front() != '#') {
      EXPECT_TRUE(i > 0 && ContinentMarkOf(file.lines[i - 1]) != Continent::Unknown) << file.lines[i];
    }
  }
  struct Case {
    const char* call;
    Continent continent;
  } cases[] = {
      {"DL1ABC", Continent::EU}, {"UA9AA", Continent::AS},  {"UA3AA", Continent::EU},  {"K1ABC", Continent::NA},
      {"PY2XX", Continent::SA},  {"ZS6AA", Continent::AF},  {"VK2AB", Continent::OC},  {"JA1XYZ", Continent::AS},
      {"TA2AA", Continent::AS},  {"5B4AA", Continent::AS},  {"Q1Q", Continent::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(index.SpotContinent(c.call), c.continent) << c.call;
}

TEST(CountryIndex, TheContinentIsTheBlocksNearestMark) {
  const CountryIndex index(ParseCountryFileText(
      "#!EU#\n#G#M#\nG England 27 14 0 52 -1\n#GM#\n#!EU#\nGM Scotland 27 14 0 56 -4\n#VE#\n"
      "VE Canada 9 5 5 45 -75\n#!XX#K#\n#!NA#\nK United-States 8 5 5 37 -91\n"));
  EXPECT_EQ(index.SpotContinent("G4ABC"), Continent::EU);
  EXPECT_EQ(index.SpotContinent("GM3ABC"), Continent::EU);
  EXPECT_EQ(index.SpotContinent("VE3ABC"), Continent::Unknown);  // the mark above is another block's
  EXPECT_EQ(index.SpotContinent("K1ABC"), Continent::NA);
  EXPECT_EQ(index.SpotPrefix("K1ABC"), "K");  // marks change no search
}

}  // namespace
}  // namespace korval
