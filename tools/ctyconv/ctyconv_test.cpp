/*
 * Tests the country data from two sides. The ShippedData tests read the committed files once and
 * check their layout, their agreement with each other and the answers they give to real callsigns,
 * using a separate, written-out version of the prefix search in the namespace reference. Two of
 * them also rebuild the files from the installed country package and compare the results. The
 * remaining tests feed small CTY texts through ParseCtyFile, AttachEntityNumbers and
 * BuildStationData, and check the entities, the generated texts and the messages of refused input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "country/continent.h"
#include "tools/ctyconv/cty_source.h"
#include "tools/ctyconv/station_data.h"

namespace korval {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The regeneration test skips itself when this file is absent; the entity number test looks for
// cty.csv in the same directory and skips when that is absent.
const char* const kCtyPackageFile = "/usr/share/hamradio-files/cty.dat";
// The callsign analysis reads COUNTRY.DAT lines as texts of at most 255 characters.
constexpr std::size_t kAnalysisLineMax = 255;

// Binary mode keeps CR LF as stored, which the line end checks and byte comparisons rely on. An
// unreadable file records a failure and yields an empty string, so the caller goes on running.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Without KORVAL_SOURCE_DIR the data directory is looked for below the current directory, so the
// tests must then be started from the source root.
std::filesystem::path DataDir() {
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  return std::filesystem::path(root != nullptr ? root : ".") / "data";
}

// A length beyond the end, npos included, returns the whole text.
std::string Cut(const std::string& text, std::size_t length) { return text.substr(0, length); }

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// ---------------------------------------------------------------------------------------------
// The reference: the program's prefix derivation and COUNTRY.DAT search written out step by step,
// so the shipped files are checked against the search they must answer, not against our generator.
namespace reference {

// The CR goes before the cut, so it does not count towards maxLength. A line end at the very end
// of the text adds no empty line: "a\r\nb\r\n" gives two lines.
std::vector<std::string> Lines(const std::string& text, std::size_t maxLength) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(Cut(line, maxLength));
    start = end + 1;
  }
  return lines;
}

// First prefix line holding the pattern, then the next line not beginning with "#".
// A hit on the last line, or no data line after the hit, is no hit.
std::optional<std::string> FindCountryBlock(const std::vector<std::string>& lines, const std::string& pattern) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The pattern carries a "#" on both sides, so "#K#" does not hit "#KG4#".
    if (lines[i].empty() || lines[i][0] != '#' || lines[i].find(pattern) == std::string::npos) continue;
    // The first hit decides. When nothing usable follows it, the search gives up and does not try
    // a later line with the same pattern.
    if (i + 1 == lines.size()) return std::nullopt;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      // An empty line does not begin with "#", so it counts as the data line and comes back as an
      // empty text.
      if (lines[j].empty() || lines[j][0] != '#') return lines[j];
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// First word of the data line, at most 4 characters.
std::string DataLinePrefix(const std::string& dataLine) { return Cut(dataLine.substr(0, dataLine.find(' ')), 4); }

// Four passes: "#" + first 4, 3, 2, 1 characters of W + "#", each over the whole file.
std::optional<std::string> SearchCountryFile(const std::vector<std::string>& lines, const std::string& w) {
  // The longest piece goes first, so a specific prefix beats a general one. With the rule fixture
  // below, "N1ABC" is tried as "#N1AB#", "#N1A#" and "#N1#" before "#N#" hits the United States. A
  // shorter text repeats the same pattern: "K" is looked for as "#K#" in each pass.
  for (std::size_t k = 4; k >= 1; --k) {
    if (const auto dataLine = FindCountryBlock(lines, "#" + Cut(w, k) + "#")) return DataLinePrefix(*dataLine);
  }
  return std::nullopt;
}

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool EndsWith(const std::string& text, const std::string& tail) {
  // The size test must come first: without it the start position would wrap below zero for a text
  // shorter than the tail.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// From a DX callsign to the country prefix: trailing blanks, /AM /MM /BCN, the suffix rotation,
// the FR, KG4 and SV rules, then the file search. No value: no prefix derived.
std::optional<std::string> DerivePrefix(const std::vector<std::string>& lines, const std::string& callsign) {
  std::string w = TrimRight(callsign);
  const auto slash = w.find('/');
  if (slash != std::string::npos) {
    // These endings are tested before the rotation below, which would otherwise move "MM" or "BCN"
    // to the front as if it were a country prefix.
    if (EndsWith(w, "/AM") || EndsWith(w, "/MM") || EndsWith(w, "/BCN")) return std::nullopt;
    const std::string after = w.substr(slash + 1);
    int letters = 0;
    int digits = 0;
    for (const char c : after) {
      letters += IsLetter(c) ? 1 : 0;
      digits += IsDigit(c) ? 1 : 0;
    }
    const std::size_t s = slash + 1;  // 1-based position of the first "/"
    // The suffix moves to the front when the slash lies past the middle and the suffix looks like
    // a prefix. "W1AW/KH6": slash at 5, middle (8+1)/2 = 4, two letters, so it becomes "KH6/W1AW".
    // "OH2AB/4X" passes with one letter and one digit. "DL1ABC/P" has a letter but no digit,
    // "K3Y/5" a digit but no letter, and "F/DL1ABC" has its slash at 2, so these three stay.
    if (s > (w.size() + 1) / 2 && (letters >= 2 || (letters == 1 && digits >= 1))) {
      w = after + "/" + w.substr(0, slash);
    }
  }
  // Looked up again, because the rotation may have moved the slash. Unlike s above, this position
  // counts from 0.
  const auto firstSlash = w.find('/');
  if (w.rfind("FR", 0) == 0) {
    if (firstSlash == std::string::npos) return "FR";
    // At least the two characters "FR" are present, so the subtraction cannot wrap. "FR5ZU/T" ends
    // in "/T" and gives "FR/T"; "FR5IZ/E" gives "FR/J"; other endings fall back to "FR".
    const std::string last = w.substr(w.size() - 2);
    if (last == "/G") return "FR/G";
    if (last == "/B" || last == "/E" || last == "/J") return "FR/J";
    if (last == "/T") return "FR/T";
    return "FR";
  }
  if (w.rfind("KG4", 0) == 0) {
    // Five characters decide for Guantanamo, counted up to the slash if there is one: "KG4AB" and
    // "KG4AB/P" give "KG4", while "KG4ABC" with six gives "K".
    const bool fiveLong = firstSlash == std::string::npos && w.size() == 5;
    return (fiveLong || firstSlash == 5) ? "KG4" : "K";
  }
  // Calls starting "SV5" or "SV9" are left to the file search, so "SV9ABC" can reach Crete. Of the
  // others, a call ending in "/A", such as "SV2ASP/A", gives "SY" and the rest give "SV".
  if (w.rfind("SV", 0) == 0 && w.size() >= 3 && w[2] != '5' && w[2] != '9') {
    return (firstSlash != std::string::npos && EndsWith(w, "/A")) ? "SY" : "SV";
  }
  return SearchCountryFile(lines, w);
}

}  // namespace reference
// ---------------------------------------------------------------------------------------------

struct DxccRow {
  std::string prefix;  // 4 bytes
  std::string name;    // 20 bytes
  std::string slots;   // 14 bytes
  std::string reserved;
};

std::vector<DxccRow> DxccRows(const std::string& bytes) {
  std::vector<DxccRow> rows;
  // The pieces taken are 4, 20, 14 and 6 bytes, 44 together. A partial record at the end is
  // dropped silently, which is why the table test checks the file size for a remainder.
  for (std::size_t at = 0; at + kDxccRecordSize <= bytes.size(); at += kDxccRecordSize) {
    rows.push_back({bytes.substr(at, 4), bytes.substr(at + 4, 20), bytes.substr(at + 24, 14), bytes.substr(at + 38, 6)});
  }
  return rows;
}

// First row whose prefix begins with the text.
std::optional<std::size_t> FindDxccRow(const std::vector<DxccRow>& rows, const std::string& text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Only as many characters as the text has are compared, so "FR" fits both "FR  " and "FR/G".
    // The byte order of the table settles it, because a blank sorts before "/" and puts the bare
    // prefix first. A text whose own row is missing could still hit a longer prefix, so callers
    // that need the exact row compare the full prefix afterwards.
    if (rows[i].prefix.compare(0, text.size(), text) == 0) return i;
  }
  return std::nullopt;
}

// Runs of blanks count as one separator here, so a doubled blank in a data line does not show in
// the result and needs its own check.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const auto start = line.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const auto end = line.find(' ', start);
    words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    at = end == std::string::npos ? line.size() : end;
  }
  return words;
}

// Accepts one to four characters, the most the file search ever compares.
bool IsPrefixText(const std::string& text) {
  if (text.empty() || text.size() > 4) return false;
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return false;
  }
  return true;
}

// Conversion stops at the first character it cannot use, so reaching the terminator means the
// whole text was a number: "5.5" passes as a real number but not as an integer. An empty text also
// ends at the terminator and is therefore refused separately.
bool IsNumber(const std::string& text, bool integer) {
  char* end = nullptr;
  if (integer) {
    std::strtol(text.c_str(), &end, 10);
  } else {
    std::strtod(text.c_str(), &end);
  }
  return !text.empty() && *end == '\0';
}

// The committed files, read once for the tests that check them.
class ShippedData : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, hence the static members; the tests get const
  // access, so none can change the data for the next.
  static void SetUpTestSuite() {
    countryText_ = ReadFile(DataDir() / "COUNTRY.DAT");
    dxccBytes_ = ReadFile(DataDir() / "DXCC.RAW");
  }
  const std::string& CountryText() const { return countryText_; }
  const std::string& DxccBytes() const { return dxccBytes_; }
  // The same file is cut at two lengths because its two readers take lines of different maximum
  // length; a prefix beyond a reader's cut would be invisible to that reader.
  std::vector<std::string> AnalysisLines() const { return reference::Lines(countryText_, kAnalysisLineMax); }
  std::vector<std::string> WindowLines() const { return reference::Lines(countryText_, kCountryLineMax); }
  std::vector<DxccRow> Rows() const { return DxccRows(dxccBytes_); }

 private:
  static inline std::string countryText_;
  static inline std::string dxccBytes_;
};

TEST_F(ShippedData, DxccRawIsASortedTableOfBlankRecords) {
  ASSERT_EQ(DxccBytes().size() % kDxccRecordSize, 0u);
  const auto rows = Rows();
  ASSERT_GE(rows.size(), 300u);  // the real list, not a sample
  // The capacity limits the number of rows; the generator's own refusal above it is tested further
  // down.
  ASSERT_LE(rows.size(), kDxccCapacity);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE("row " + std::to_string(i + 1) + " \"" + row.prefix + "\"");
    EXPECT_TRUE(IsPrefixText(TrimRight(row.prefix)));
    // Padding the trimmed prefix again must give the stored bytes back, which fails for a leading
    // blank or a filler other than a blank.
    EXPECT_EQ(row.prefix, PaddedDxccPrefix(TrimRight(row.prefix)));  // left-aligned, blank-filled
    EXPECT_NE(row.name[0], ' ');
    EXPECT_NE(row.name[0], '*');  // no entity starts out deleted
    EXPECT_EQ(row.slots, std::string(kDxccSlotCount, '-'));
    EXPECT_EQ(row.reserved, std::string(kDxccReservedLength, ' '));
    if (i > 0) {
      EXPECT_LT(rows[i - 1].prefix, row.prefix);  // byte order, no prefix twice
    }
  }
}

TEST_F(ShippedData, CountryDatIsBlocksOfPrefixLinesAndOneDataLine) {
  // CR LF throughout, nothing after the last line end.
  ASSERT_GE(CountryText().size(), 2u);
  EXPECT_EQ(CountryText().substr(CountryText().size() - 2), "\r\n");
  // Visits each LF in turn and asks for a CR right before it; the position test keeps an LF at
  // byte 0 from reading before the text.
  for (std::size_t at = CountryText().find('\n'); at != std::string::npos; at = CountryText().find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && CountryText()[at - 1] == '\r') << "bare LF at byte " << at;
  }
  // The lines stay uncut here, because a cut would hide the overlong lines that the length check
  // below is meant to catch.
  const auto lines = reference::Lines(CountryText(), std::string::npos);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back()[0], '#') << "a prefix on the last line would never be found";

  std::set<std::string> seen;
  bool inBlock = false;
  bool marked = false;
  // Two flags follow the block through the file: a prefix line sets inBlock, a continent line sets
  // marked, and the data line needs both and clears them for the next block.
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    ASSERT_FALSE(line.empty());
    EXPECT_LE(line.size(), kCountryLineMax) << "the country window would miss the end of this line";
    // A continent line such as "#!AS#" also begins with "#", so it must be recognised before the
    // prefix lines, or "!AS" would be checked as a prefix.
    if (line.size() > 1 && line[1] == kContinentMarkSign) {
      EXPECT_TRUE(inBlock) << "a continent before the block's prefixes";
      EXPECT_FALSE(marked) << "two continents in one block";
      EXPECT_EQ(line.size(), 5u);
      EXPECT_NE(ContinentMarkOf(line), Continent::Unknown);
      marked = true;
      continue;
    }
    if (line[0] == '#') {
      ASSERT_GE(line.size(), 3u);
      EXPECT_EQ(line.back(), '#');
      std::size_t from = 1;
      // Takes the text between neighbouring marks. "#9N#QB#" gives "9N" from positions 1 to 3 and
      // "QB" from 4 to 6; after that no mark is left and the loop ends.
      for (auto to = line.find('#', from); to != std::string::npos; from = to + 1, to = line.find('#', from)) {
        const std::string prefix = line.substr(from, to - from);
        EXPECT_TRUE(IsPrefixText(prefix)) << "\"" << prefix << "\"";
        // The set spans the whole file, so a prefix repeated in another block is caught as well as
        // one repeated within its own.
        EXPECT_TRUE(seen.insert(prefix).second) << "prefix " << prefix << " listed twice: the first block wins";
      }
      inBlock = true;
      continue;
    }
    EXPECT_TRUE(inBlock) << "data line without prefix lines";
    EXPECT_TRUE(marked) << "data line without a continent";
    inBlock = false;
    marked = false;
    const auto words = Words(line);
    // The seven words are prefix, name, ITU zone, CQ zone, time offset, latitude and longitude. A
    // name must stay one word, which is why it is written with hyphens in place of blanks.
    ASSERT_EQ(words.size(), 7u);
    EXPECT_EQ(line.find("  "), std::string::npos);
    EXPECT_TRUE(IsPrefixText(words[0]));
    EXPECT_LE(words[1].size(), kCountryNameMax);
    EXPECT_TRUE(IsNumber(words[2], true) && IsNumber(words[3], true));
    EXPECT_TRUE(IsNumber(words[4], false) && IsNumber(words[5], false) && IsNumber(words[6], false));
    EXPECT_LE(std::abs(std::stod(words[5])), 90.0);
    EXPECT_LE(std::abs(std::stod(words[6])), 180.0);
  }
}

// Every row is found from COUNTRY.DAT by its own prefix, and every block leads back to its row.
TEST_F(ShippedData, EveryDxccRowAndEveryBlockMeet) {
  const auto rows = Rows();
  const auto analysis = AnalysisLines();
  const auto window = WindowLines();
  std::vector<std::string> dataLines;
  for (const auto& line : window) {
    if (line[0] != '#') dataLines.push_back(line);
  }
  // Equal counts together with the two loops below make the match one to one: the rows have
  // distinct prefixes, and each must lead to a data line bearing its own.
  ASSERT_EQ(dataLines.size(), rows.size());

  for (const auto& row : rows) {
    const std::string prefix = TrimRight(row.prefix);
    SCOPED_TRACE(prefix);
    // The country window searches the shown prefix once; the analysis makes its four passes.
    const auto shown = reference::FindCountryBlock(window, "#" + prefix + "#");
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(Words(*shown)[0], prefix);
    // The result is an optional, so a search without a hit compares unequal to the prefix and
    // fails here.
    EXPECT_EQ(reference::SearchCountryFile(analysis, prefix), prefix);
  }
  for (const auto& line : dataLines) {
    const auto words = Words(line);
    SCOPED_TRACE(words[0]);
    const auto row = FindDxccRow(rows, words[0]);
    ASSERT_TRUE(row.has_value());
    // FindDxccRow is content with a matching beginning, so the whole prefix is compared here.
    EXPECT_EQ(TrimRight(rows[*row].prefix), words[0]);
    std::string name = words[1];
    std::replace(name.begin(), name.end(), '-', ' ');
    // Names with a hyphen of their own ("Bosnia-Herzegovina") read the same either way.
    std::string rowName = TrimRight(rows[*row].name);
    std::replace(rowName.begin(), rowName.end(), '-', ' ');
    // COUNTRY.DAT has the full name and the table the first 20 characters:
    // "United-States-of-America" becomes "United States of Ame". The cut can fall right after a
    // word and leave a blank at the end, so both sides are trimmed.
    EXPECT_EQ(rowName, TrimRight(Cut(name, kDxccNameLength)));
  }
}

// The prefixes the analysis sets by rule, and a check of the field signs on known entities.
TEST_F(ShippedData, RulePrefixesAndDataFieldsNameTheRightEntity) {
  struct Case {
    std::string prefix;
    std::string name;       // as in COUNTRY.DAT
    // ITU comes before CQ, as in the data line; the CTY file has them the other way round.
    std::string itu, waz;
    // A zone ahead of UTC is therefore negative: Japan's -9 gives UTC + 9.
    double timeOffset;      // local time = UTC - T
    // East is positive here, the reverse of the CTY file: the United States has 91.87 there and
    // -91.87 here.
    double latitude, longitude;
  };
  const std::vector<Case> cases = {
      {"FR", "Reunion-Island", "53", "39", -4, -21.12, 55.48},
      {"FR/G", "Glorioso-Islands", "53", "39", -4, -11.55, 47.28},
      {"FR/J", "Juan-de-Nova,-Europa", "53", "39", -3, -17.05, 42.72},
      {"FR/T", "Tromelin-Island", "53", "39", -4, -15.88, 54.50},
      {"KG4", "Guantanamo-Bay", "11", "8", 5, 20.00, -75.00},
      {"K", "United-States-of-America", "8", "5", 5, 37.60, -91.87},
      {"SV", "Greece", "28", "20", -2, 39.78, 21.78},
      {"SY", "Mount-Athos", "28", "20", -2, 40.00, 24.00},
      {"JA", "Japan", "45", "25", -9, 36.40, 138.38},
      {"VU", "India", "41", "22", -5.5, 22.50, 77.58},
  };
  const auto rows = Rows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    const auto dataLine = reference::FindCountryBlock(WindowLines(), "#" + c.prefix + "#");
    ASSERT_TRUE(dataLine.has_value());
    const auto words = Words(*dataLine);
    // The first four words are compared as text, which also fixes their order. The numbers after
    // them are compared by value, so "-4" and "-4.0" would pass alike.
    EXPECT_THAT(std::vector<std::string>(words.begin(), words.begin() + 4),
                ElementsAre(c.prefix, c.name, c.itu, c.waz));
    EXPECT_DOUBLE_EQ(std::stod(words[4]), c.timeOffset);
    EXPECT_DOUBLE_EQ(std::stod(words[5]), c.latitude);
    EXPECT_DOUBLE_EQ(std::stod(words[6]), c.longitude);
    const auto row = FindDxccRow(rows, c.prefix);
    ASSERT_TRUE(row.has_value());
    // Comparing the padded prefix makes sure that "FR" found its own row and not one of the longer
    // "FR/" prefixes.
    EXPECT_EQ(rows[*row].prefix, PaddedDxccPrefix(c.prefix));
  }
}

// Real callsigns as a cluster sends them, through the whole derivation, to the DXCC.RAW name.
TEST_F(ShippedData, CallsignsReachTheirEntity) {
  // Each call goes through DerivePrefix to a prefix, from there to a table row and so to a name. A
  // wrong rule, a wrong block in COUNTRY.DAT and a wrong row in DXCC.RAW all show up as a wrong
  // name.
  struct Case {
    const char* callsign;
    const char* entity;  // empty: the analysis derives no prefix
  };
  const Case cases[] = {
      // Europe
      {"G4SPY", "England"},
      {"DL1ABC/P", "Fed. Rep. of Germany"},  // one-letter suffix stays behind
      {"F/DL1ABC", "France"},                 // portable prefix in front
      {"EA2DPA/P", "Spain"},
      {"IT9ATQ/B", "Italy"},                  // Sicily counts for Italy
      {"TA1ABC", "Asiatic Turkey"},           // so does European Turkey for Turkey
      {"E79Q", "Bosnia-Herzegovina"},
      {"OH0XX", "Aland Islands"},
      {"RA3VLA", "European Russia"},
      {"UA9ABC", "Asiatic Russia"},
      {"SV3/SV1NN", "Greece"},
      {"SV2ASP/A", "Mount Athos"},
      {"SV9ABC", "Crete"},
      {"SY1ABC", "Greece"},                   // Greek, although "SY" names Mount Athos
      // North America
      {"K1NVY", "United States of America"},
      {"K3Y/5", "United States of America"},  // digit suffix stays behind
      {"W1AW/KH6", "Hawaii"},                 // suffix prefix moves to the front
      {"KG4AB", "Guantanamo Bay"},
      {"KG4AB/P", "Guantanamo Bay"},
      {"KG4ABC", "United States of America"},
      {"KL7XX", "Alaska"},
      {"VE3ABC", "Canada"},
      {"XE1RCS", "Mexico"},
      {"CM6SQ", "Cuba"},
      // South America
      {"PY1ABC", "Brazil"},
      {"PY0FF", "Fernando de Noronha"},
      {"CE0YHF", "Easter Island"},
      {"LU1ABC", "Argentina"},
      // Africa
      {"ZS6ABC", "South Africa"},
      {"5Z4ABC", "Kenya"},
      {"CN8ABC", "Morocco"},
      {"FR5ABC", "Reunion Island"},
      {"FR5ZU/T", "Tromelin Island"},
      {"FR5ZQ/G", "Glorioso Islands"},
      {"FR5IZ/E", "Juan de Nova, Europa"},
      // Asia
      {"JA1ABC", "Japan"},
      {"JD1ABC", "Ogasawara"},
      {"BY1ABC", "China"},
      {"VU2ABC", "India"},
      {"OH2AB/4X", "Israel"},
      // Oceania
      {"VK2ABC", "Australia"},
      {"VK9NS", "Norfolk Island"},
      {"ZL1ABC", "New Zealand"},
      {"3D2ABC", "Fiji"},
      {"3D2CR", "Conway Reef"},
      // Antarctica
      {"VP8ORK", "South Orkney Islands"},
      {"CE9ABC", "South Shetland Islands"},
      {"FT5YJ", "Antarctica"},
      // Maritime and aeronautical mobile, beacons: no country
      {"G3XYZ/MM", ""},
      {"N1ABC/AM", ""},
      {"DL0ABC/BCN", ""},
  };
  const auto lines = AnalysisLines();
  const auto rows = Rows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callsign);
    const auto prefix = reference::DerivePrefix(lines, c.callsign);
    // Mobile and beacon calls must end without a prefix; an empty one would not do, since
    // FindDxccRow accepts an empty text for the first row.
    if (std::string(c.entity).empty()) {
      EXPECT_FALSE(prefix.has_value());
      continue;
    }
    ASSERT_TRUE(prefix.has_value());
    const auto row = FindDxccRow(rows, *prefix);
    ASSERT_TRUE(row.has_value()) << *prefix;
    // The expected name is written in full and cut to the length of the table's name field before
    // it is compared.
    EXPECT_EQ(TrimRight(rows[*row].name), Cut(c.entity, kDxccNameLength));
  }
}

TEST_F(ShippedData, RegeneratingFromThePackageGivesTheSameBytes) {
  if (!std::filesystem::exists(kCtyPackageFile)) GTEST_SKIP() << kCtyPackageFile << " not installed";
  // No entity numbers are attached, so both files must come out right from the CTY file alone.
  const StationData data = BuildStationData(ParseCtyFile(ReadFile(kCtyPackageFile)));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files; the hint names
  // the script to run.
  EXPECT_TRUE(CountryDatText(data) == CountryText()) << "run tools/ctyconv/generate.sh";
  EXPECT_TRUE(DxccRawBytes(data) == DxccBytes()) << "run tools/ctyconv/generate.sh";
}

TEST_F(ShippedData, EntityNumbersAreThePackagesAndNameEveryRow) {
  const std::filesystem::path csv = std::filesystem::path(kCtyPackageFile).parent_path() / "cty.csv";
  if (!std::filesystem::exists(csv)) GTEST_SKIP() << csv << " not installed";
  std::vector<CtyEntity> entities = ParseCtyFile(ReadFile(kCtyPackageFile));
  // The numbers must be attached before BuildStationData, because EntityNumberText leaves out
  // entities that have none.
  AttachEntityNumbers(entities, ReadFile(csv));
  const std::string shipped = ReadFile(DataDir() / "DXCCNUM.TXT");
  EXPECT_TRUE(EntityNumberText(BuildStationData(entities)) == shipped) << "run tools/ctyconv/generate.sh";
  // Every row of DXCC.RAW has exactly one number, and a few well-known ones are right.
  std::set<std::string> numbered;
  for (const auto& line : reference::Lines(shipped, kAnalysisLineMax)) {
    if (line.empty() || line[0] == '#') continue;
    // A line is a number, one blank and a prefix, so "230 DL" puts "DL" into the set.
    numbered.insert(line.substr(line.find(' ') + 1));
  }
  EXPECT_EQ(numbered.size(), Rows().size());
  // With the sizes equal, finding each row's prefix in the set leaves no room for a number whose
  // prefix has no row.
  for (const auto& row : Rows()) EXPECT_TRUE(numbered.contains(TrimRight(row.prefix))) << row.prefix;
  // The line ends on both sides pin the whole line: without the first one, "1 VE" would also be
  // found at the end of a longer number.
  for (const char* known : {"\n230 DL\n", "\n291 K\n", "\n105 KG4\n", "\n180 SY\n", "\n124 FR/J\n", "\n1 VE\n"}) {
    EXPECT_THAT(shipped, HasSubstr(known));
  }
}

// ---------------------------------------------------------------------------------------------
// The generator on small files of the CTY format.

// The entities the analysis rules need, so that a fixture passes the generator's own checks.
const std::string kRuleEntities =
    "Reunion Island:           39:  53:  AF:  -21.12:   -55.48:    -4.0:  FR:\n"
    "    FR,=TO0R;\n"
    "Glorioso Islands:         39:  53:  AF:  -11.55:   -47.28:    -4.0:  FT/g:\n"
    "    FT0G,FT5G;\n"
    "Juan de Nova, Europa:     39:  53:  AF:  -17.05:   -42.72:    -3.0:  FT/j:\n"
    "    FT0E,FT0J;\n"
    "Tromelin Island:          39:  53:  AF:  -15.88:   -54.50:    -4.0:  FT/t:\n"
    "    FT0T;\n"
    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA,K,N,W,KA0(4)[7],=N2NL/MM(7);\n"
    "Guantanamo Bay:           08:  11:  NA:   20.00:    75.00:     5.0:  KG4:\n"
    "    KG4,=KG4AC;\n"
    "Greece:                   20:  28:  EU:   39.78:   -21.78:    -2.0:  SV:\n"
    "    J4,SV,SY;\n"
    "Mount Athos:              20:  28:  EU:   40.15:   -24.32:    -2.0:  SV/a:\n"
    "    =SV2ASP/A;\n";

// Returns a reference into data, which must outlive it. A missing prefix throws, which fails the
// running test without touching a row that is not there.
const StationEntity& Entity(const StationData& data, const std::string& prefix) {
  for (const auto& entity : data.entities) {
    if (entity.prefix == prefix) return entity;
  }
  throw std::runtime_error("no entity " + prefix);
}

// The text mixes CR LF line ends, a list running over two lines, a blank line, an exact call, the
// five kinds of override and a "*" entry.
TEST(CtySource, ReadsEntitiesAliasesAndOverrides) {
  const auto entities = ParseCtyFile(
      "Fiji:                     32:  56:  OC:  -17.78:  -177.92:   -12.0:  3D2:\r\n"
      "    3D2,=3D5X,\r\n"
      "    3D2AB(31)[55]<-1.0/2.0>{OC}~-12.0~;\r\n"
      "\r\n"
      "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\r\n"
      "    IT9;\r\n");
  ASSERT_EQ(entities.size(), 2u);
  const auto& fiji = entities[0];
  EXPECT_EQ(fiji.name, "Fiji");
  EXPECT_EQ(fiji.waz, 32);
  EXPECT_EQ(fiji.itu, 56);
  EXPECT_EQ(fiji.continent, "OC");
  EXPECT_DOUBLE_EQ(fiji.latitude, -17.78);
  EXPECT_DOUBLE_EQ(fiji.longitudeWest, -177.92);
  EXPECT_DOUBLE_EQ(fiji.timeOffset, -12.0);
  EXPECT_EQ(fiji.mainPrefix, "3D2");
  EXPECT_TRUE(fiji.dxcc);
  // The overrides after "3D2AB" are gone, and the exact call "3D5X" is kept out of the prefixes.
  EXPECT_THAT(fiji.prefixes, ElementsAre("3D2", "3D2AB"));
  EXPECT_THAT(fiji.exactCalls, ElementsAre("3D5X"));
  EXPECT_EQ(entities[1].mainPrefix, "IT9");
  EXPECT_FALSE(entities[1].dxcc);
  EXPECT_EQ(entities[1].line, 5);
}

TEST(CtySource, RejectsMalformedFilesWithTheLine) {
  const std::string header = "Fiji: 32: 56: OC: -17.78: -177.92: -12.0: 3D2:\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "line 0: no entities"},
      {"    3D2;\n", "line 1: alias line outside an entity"},
      {"Fiji: 32: 56: OC: -17.78: -177.92: -12.0:\n    3D2;\n", "line 1: entity line needs 8 fields"},
      {"Fiji: 32: 56: OC: -17.78: -177.92: -12.0: 3D2: x\n    3D2;\n", "line 1: entity line needs 8 fields"},
      {"Fiji: 3x: 56: OC: -17.78: -177.92: -12.0: 3D2:\n    3D2;\n", "line 1: CQ zone \"3x\""},
      {"Fiji: 32: 56: OC: -97.78: -177.92: -12.0: 3D2:\n    3D2;\n", "line 1: latitude \"-97.78\""},
      {"Fiji: 32: 56: OC: -17.78: -177.92: -12.0: *:\n    3D2;\n", "line 1: entity \"Fiji\" has no main prefix"},
      {header + "    3D2,\n", "line 2: alias list of \"Fiji\" is not closed"},
      {header + "    3D2\n", "line 2: alias line must end with \",\" or \";\""},
      {header + "    3D2,,3D3;\n", "line 2: empty alias"},
      {header + "    3D2(32;\n", "line 2: override in alias \"3D2(32\" is not closed"},
      {header + "    3d2;\n", "line 2: unexpected \"d\" in alias \"3d2\""},
      {header + "    3D2,(32);\n", "line 2: alias \"(32)\" has no prefix"},
      {header + "    3D2;x\n", "line 2: text after \";\""},
      {header + "    3D2,\n" + header + "    3D2;\n", "line 3: alias list of \"Fiji\" is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseCtyFile(c.text);
      // Reached when the malformed text is accepted, which is the failure. An exception of another
      // type is not caught here and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const CtyFormatError& fault) {
      EXPECT_THAT(fault.what(), HasSubstr(c.message));
    }
  }
}

TEST(CtySource, AttachesEntityNumbersOrSaysWhyNot) {
  const std::string cty =
      "Fiji: 32: 56: OC: -17.78: -177.92: -12.0: 3D2:\n    3D2;\n"
      "Sicily: 15: 28: EU: 37.50: -14.00: -1.0: *IT9:\n    IT9;\n"
      "Italy: 15: 28: EU: 42.82: -12.58: -1.0: I:\n    I;\n";
  const std::string fiji = "3D2,Fiji,176,OC,32,56,-17.78,-177.92,-12.0,3D2;\n";
  const std::string italy = "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;\n";
  // Ends in CR LF while its neighbours end in LF, so both line ends occur within one CSV text.
  const std::string sicily = "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9;\r\n";
  std::vector<CtyEntity> entities = ParseCtyFile(cty);
  // Sicily and Italy share number 248 without a clash, because the "*" line is skipped before
  // numbers are compared.
  AttachEntityNumbers(entities, fiji + sicily + italy);
  EXPECT_EQ(entities[0].dxccNumber, 176);
  EXPECT_EQ(entities[1].dxccNumber, 0);  // folded into Italy: no number of its own
  EXPECT_EQ(entities[2].dxccNumber, 248);

  const struct {
    std::string csv;
    std::string message;
  } cases[] = {
      {fiji, "no entity number for \"I\" (Italy)"},
      {fiji + italy + "FO,French Polynesia,175,OC,32,63,-17.65,149.40,10.0,FO;\n", "line 3: \"FO\" is not an entity"},
      {fiji + "I,Italy,176,EU,15,28,42.82,-12.58,-1.0,I;\n", "line 2: entity number 176 used twice"},
      {fiji + "I,Italy,x,EU,15,28,42.82,-12.58,-1.0,I;\n", "line 2: entity number \"x\""},
      {fiji + "I,Italy,248\n", "line 2: CSV line needs 10 fields"},
      {fiji + fiji + italy, "line 2: main prefix \"3D2\" listed twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csv);
    // Parsed afresh for each case, since AttachEntityNumbers writes into the entities and a
    // refused call may leave some numbers behind.
    std::vector<CtyEntity> again = ParseCtyFile(cty);
    try {
      AttachEntityNumbers(again, c.csv);
      ADD_FAILURE() << "accepted";
    } catch (const CtyFormatError& fault) {
      EXPECT_THAT(fault.what(), HasSubstr(c.message));
    }
  }
  const std::string text = EntityNumberText(BuildStationData([&] {
    std::vector<CtyEntity> all = ParseCtyFile(kRuleEntities + cty);
    // Italy and Fiji alone get a number here; the rule entities keep 0 and so must not appear in
    // the text.
    for (auto& entity : all) entity.dxccNumber = entity.mainPrefix == "I" ? 248 : entity.mainPrefix == "3D2" ? 176 : 0;
    return all;
  }()));
  EXPECT_THAT(text, HasSubstr("\n176 3D2\n248 I\n"));
  EXPECT_THAT(text, Not(HasSubstr(" K\n")));  // no number, no line
}

TEST(StationDataBuild, MapsMainPrefixesFoldsEntriesAndKeepsSearchablePrefixes) {
  const auto data = BuildStationData(ParseCtyFile(
      kRuleEntities +
      "Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
      "    I,=IK0ATK/N;\n"
      "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
      "    IT9,IW9;\n"
      "South Georgia Island:     13:  73:  SA:  -54.48:    37.08:     2.0:  VP8/g:\n"
      "    VP0G,=VP8GEO;\n"
      "Bouvet:                   38:  67:  AF:  -54.42:    -3.38:    -1.0:  3Y/b:\n"
      "    =3Y0J;\n"
      "Fernando de Noronha:      11:  13:  SA:   -3.85:    32.43:     2.0:  PY0F:\n"
      "    PY0F,PP0ZF;\n"));
  std::vector<std::string> prefixes;
  // Shows how main prefixes are mapped: "FT/g", "FT/j" and "FT/t" become "FR/G", "FR/J" and
  // "FR/T", "SV/a" becomes "SY", "3Y/b" goes to upper case, and "VP8/g", one character too long,
  // loses its slash.
  for (const auto& entity : data.entities) prefixes.push_back(entity.prefix);
  // Table order: byte order of the blank-filled prefix, so "FR" before "FR/G", "K" before "KG4".
  EXPECT_THAT(prefixes, ElementsAre("3Y/B", "FR", "FR/G", "FR/J", "FR/T", "I", "K", "KG4", "PY0F", "SV", "SY", "VP8G"));
  // Sicily is the folded entry: 13 entities go in, 12 rows come out, and its prefixes reappear
  // under Italy below.
  EXPECT_EQ(data.foldedEntries, 1);
  // Five characters are more than the search compares, so this prefix could never be hit; it is
  // counted and dropped.
  EXPECT_EQ(data.longPrefixesLeftOut, 1);  // PP0ZF
  EXPECT_THAT(Entity(data, "I").searchPrefixes, ElementsAre("I", "IT9", "IW9"));
  EXPECT_THAT(Entity(data, "FR/G").searchPrefixes, ElementsAre("FR/G", "FT0G", "FT5G"));
  // The main prefix leads although the source lists "AA" first; the others keep their order, and
  // "KA0" has lost its overrides.
  EXPECT_THAT(Entity(data, "K").searchPrefixes, ElementsAre("K", "AA", "N", "W", "KA0"));
  // Bouvet lists nothing but an exact call, and exact calls are not searchable prefixes, so the
  // table prefix stands alone.
  EXPECT_THAT(Entity(data, "3Y/B").searchPrefixes, ElementsAre("3Y/B"));
  EXPECT_THAT(Entity(data, "VP8G").searchPrefixes, ElementsAre("VP8G", "VP0G"));
  EXPECT_THAT(Entity(data, "PY0F").searchPrefixes, ElementsAre("PY0F"));
  // The sign of the longitude turns from west-positive to east-positive, while the time offset
  // below keeps the sign of the source.
  EXPECT_DOUBLE_EQ(Entity(data, "I").longitudeEast, 12.58);
  EXPECT_DOUBLE_EQ(Entity(data, "VP8G").longitudeEast, -37.08);
  EXPECT_DOUBLE_EQ(Entity(data, "VP8G").timeOffset, 2.0);
}

// Greece lists "SY", Mount Athos is "SY": Greece keeps every longer "SY" call, Athos the bare prefix.
TEST(StationDataBuild, SplitsAPrefixThatIsAnotherEntitysMainPrefix) {
  const auto data = BuildStationData(ParseCtyFile(
      kRuleEntities +
      "Greek Isle:               20:  28:  EU:   39.78:   -21.78:    -2.0:  SY7:\n"
      "    SY7;\n"));
  ASSERT_THAT(data.splitPrefixes, ElementsAre("SY"));
  const auto& greece = Entity(data, "SV").searchPrefixes;
  EXPECT_THAT(Entity(data, "SY").searchPrefixes, ElementsAre("SY"));
  // Every continuation but "SY7", which another entity already holds.
  ASSERT_EQ(greece.size(), 2u + 36u);
  // "SY" can be continued by 10 digits, 26 letters or "/", 37 in all; without "SY7" 36 are left,
  // following "SV" and "J4". Hence "SY6" at 8 is followed directly by "SY8" at 9, and "SY/" closes
  // the list.
  EXPECT_EQ(greece[0], "SV");
  EXPECT_EQ(greece[1], "J4");
  EXPECT_EQ(greece[2], "SY0");
  EXPECT_EQ(greece[8], "SY6");
  EXPECT_EQ(greece[9], "SY8");
  EXPECT_EQ(greece[11], "SYA");
  EXPECT_EQ(greece.back(), "SY/");

  const auto lines = reference::Lines(CountryDatText(data), kAnalysisLineMax);
  // Traces the split through the written file: "#SY1A#" finds nothing, then "#SY1#" hits Greece
  // before the bare "#SY#" of Mount Athos is tried. "SY/G3ABC" reaches Greece through "#SY/#",
  // "SY7AB" the isle through "#SY7#", and "SY" alone has no longer piece to hit.
  EXPECT_EQ(reference::SearchCountryFile(lines, "SY1ABC"), "SV");
  EXPECT_EQ(reference::SearchCountryFile(lines, "SY/G3ABC"), "SV");
  EXPECT_EQ(reference::SearchCountryFile(lines, "SY7AB"), "SY7");
  EXPECT_EQ(reference::SearchCountryFile(lines, "SY"), "SY");
}

// Each case adds one or two entities to a fixture that is accepted by itself, so the refusal comes
// from the addition. "J4" is no entity's main prefix, so it cannot be split as "SY" is; "Sy"
// clashes only once it is in upper case, with the "SY" made from "SV/a"; the overlong name has 45
// characters.
TEST(StationDataBuild, RefusesWhatTheSearchCouldNotAnswer) {
  const struct {
    std::string extra;
    std::string message;
  } cases[] = {
      {"Lost Isle: 15: 28: EU: 40.00: 0.00: 0.0: *QQ9:\n    QQ9;\n",
       "non-DXCC entry \"*QQ9\" (Lost Isle) has no DXCC entity"},
      {"Twin: 15: 28: EU: 40.00: 0.00: 0.0: QQ:\n    QQQQ;\nFour: 15: 28: EU: 40.00: 0.00: 0.0: QQQQ:\n    QR;\n",
       "prefix \"QQQQ\" is claimed by Twin, Four"},  // sharing a 4-character prefix leaves no room
      {"Twin: 15: 28: EU: 40.00: 0.00: 0.0: QQ:\n    J4;\n", "prefix \"J4\" is claimed by Greece, Twin"},
      {"Twin: 15: 28: EU: 40.00: 0.00: 0.0: KG4:\n    QQ;\n", "main prefix \"KG4\" used twice"},
      {"Twin: 15: 28: EU: 40.00: 0.00: 0.0: Sy:\n    QQ;\n", "main prefix \"SY\" would be used twice"},
      {"Long: 15: 28: EU: 40.00: 0.00: 0.0: QQ1/ab:\n    QQ1;\n", "no main prefix of at most 4 characters"},
      {"This name is far too long for the window fits: 15: 28: EU: 40.00: 0.00: 0.0: QQ:\n    QQ;\n",
       "must be plain ASCII of at most 40 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    try {
      BuildStationData(ParseCtyFile(kRuleEntities + c.extra));
      ADD_FAILURE() << "accepted";
    } catch (const StationDataError& fault) {
      EXPECT_THAT(fault.what(), HasSubstr(c.message));
    }
  }
  // Without Mount Athos the analysis would hand "SY" to a table that has no such row.
  const std::string withoutAthos = kRuleEntities.substr(0, kRuleEntities.find("Mount Athos"));
  // Mount Athos stands last in kRuleEntities, so cutting at its name leaves the seven entities
  // before it whole.
  EXPECT_THROW(BuildStationData(ParseCtyFile(withoutAthos)), StationDataError);
}

TEST(StationDataBuild, RefusesMoreEntitiesThanTheTableHolds) {
  auto many = [](int count) {
    std::string text = kRuleEntities;
    for (int i = 0; i < count; ++i) {
      // Counting up to 392 gives "Q0" to "Q392", which are distinct and stay within four
      // characters, so the capacity is the one limit this test can meet.
      const std::string prefix = "Q" + std::to_string(i);
      text += "Entity " + prefix + ": 15: 28: EU: 40.00: 0.00: 0.0: " + prefix + ":\n    " + prefix + ";\n";
    }
    return text;
  };
  // The fixture brings 8 entities of its own: 392 more make exactly 400, which still fits, and 393
  // make 401, which does not.
  EXPECT_EQ(BuildStationData(ParseCtyFile(many(400 - 8))).entities.size(), kDxccCapacity);
  EXPECT_THROW(BuildStationData(ParseCtyFile(many(400 - 7))), StationDataError);
}

TEST(StationDataFiles, WritesBlocksAndRecordsInTheirLayouts) {
  std::string manyPrefixes;
  // Adds "QA10" to "QA29", each ending in a comma, so the list runs on to the closing "QB".
  for (int i = 10; i < 30; ++i) manyPrefixes += "QA" + std::to_string(i) + ",";
  const auto data = BuildStationData(ParseCtyFile(
      kRuleEntities + "Nepal: 22: 42: AS: 27.70: -85.33: -5.75: 9N:\n    9N," + manyPrefixes + "QB;\n"));
  const std::string text = CountryDatText(data);
  // 20 prefixes of 4 characters and their marks do not fit one line of 80.
  const std::string nepal =
      "#9N#QA10#QA11#QA12#QA13#QA14#QA15#QA16#QA17#QA18#QA19#QA20#QA21#QA22#QA23#QA24#\r\n"
      "#QA25#QA26#QA27#QA28#QA29#QB#\r\n"
      "#!AS#\r\n"
      "9N Nepal 42 22 -5.75 27.70 85.33\r\n";
  // The first line holds "#9N#" with 4 characters and 15 prefixes of 5 each, 79 together; one more
  // would make 84. Nepal opens the file because "9N" sorts before the letters. Its data line has
  // ITU 42 before CQ 22, and the longitude has changed its sign.
  EXPECT_EQ(text.substr(0, nepal.size()), nepal);
  EXPECT_THAT(text, HasSubstr("#FR/J#FT0E#FT0J#\r\n#!AF#\r\nFR/J Juan-de-Nova,-Europa 53 39 -3.0 -17.05 42.72\r\n"));
  EXPECT_THAT(text, HasSubstr("#K#AA#N#W#KA0#\r\n#!NA#\r\nK United-States-of-America 8 5 5.0 37.60 -91.87\r\n"));

  const std::string bytes = DxccRawBytes(data);
  ASSERT_EQ(bytes.size(), data.entities.size() * kDxccRecordSize);
  // One record in full: the prefix padded to 4 bytes, the name to 20, then 14 dashes for slots not
  // worked and 6 reserved blanks.
  EXPECT_EQ(bytes.substr(0, kDxccRecordSize), "9N  Nepal               --------------      ");
  const auto k = bytes.find("K   United States of Ame");
  ASSERT_NE(k, std::string::npos);
  // A hit at a multiple of the record size proves that the text begins a record and that the
  // records before it have the right length.
  EXPECT_EQ(k % kDxccRecordSize, 0u);
}

}  // namespace
}  // namespace korval
