#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/startup_stop.h"
#include "country/country_block.h"
#include "country/country_file.h"
#include "country/country_record.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

TEST(CountryFileText, SplitsLinesAsATextFileReaderDoes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string longLine(300, 'x');
  const Case cases[] = {
      {"", {}},
      {"#A#\r\nA a 1 2 3 4 5\r\n", {"#A#", "A a 1 2 3 4 5"}},
      {"#A#\nA", {"#A#", "A"}},
      {"#A#\n\n\n", {"#A#", "", ""}},
      {"\n", {""}},
      {longLine + "\n#B#", {std::string(kCountrySearchLineMax, 'x'), "#B#"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCountryFileText(c.bytes).lines, c.lines) << c.bytes.size();
}

TEST(CountryFileText, MissingFileStopsStartUpWithMessage102) {
  ScratchDirectory dir;
  MessageTable messages;
  messages.text[kCountryFileMissingMessage] = "File not found";
  EXPECT_FALSE(ReadCountryFile(dir.path()));
  try {
    LoadCountryFile(dir.path(), messages);
    FAIL() << "no stop";
  } catch (const StartupStop& stop) {
    EXPECT_EQ(stop.lines, std::vector<std::string>{"File not found: COUNTRY.DAT"});
  }
  // A directory of that name is no file either.
  std::filesystem::create_directory(dir / "COUNTRY.DAT");
  EXPECT_FALSE(ReadCountryFile(dir.path()));

  std::filesystem::remove(dir / "COUNTRY.DAT");
  dir.Write("COUNTRY.DAT", "#G#M#\r\nG England 27 14 0 52 -1\r\n");
  EXPECT_EQ(LoadCountryFile(dir.path(), messages).lines,
            (std::vector<std::string>{"#G#M#", "G England 27 14 0 52 -1"}));
}

TEST(CountryRecordParse, FieldsNumbersAndMalformedLines) {
  struct Case {
    const char* line;
    const char* prefix;
    const char* name;
    int itu, waz;
    double t, lat, lon;
  };
  const Case cases[] = {
      {"DL Fed-Rep-of-Germany 28 14 -1.0 51.0 10.0", "DL", "Fed-Rep-of-Germany", 28, 14, -1, 51, 10},
      {"   VK0H   Heard-Island  68 39  -5  -53.1 73.5", "VK0H", "Heard-Island", 68, 39, -5, -53.1, 73.5},
      {"A6 United-Arab-Emirates 39 21 -4 24.0 +54.0", "A6", "United-Arab-Emirates", 39, 21, -4, 24, 54},
      {"VU2 India 41 22 -5.5 .5 5.", "VU2", "India", 41, 22, -5.5, 0.5, 5},
      // Missing fields.
      {"VK Australia 55", "VK", "Australia", 55, 0, 0, 0, 0},
      {"ZZ", "ZZ", "", 0, 0, 0, 0, 0},
      {"", "", "", 0, 0, 0, 0, 0},
      // Fields that are not numbers give 0 and spoil nothing else.
      {"X Name 2a 14 x 1.5.3 --4", "X", "Name", 0, 14, 0, 0, 0},
      {"X Name 3.0 1e2 inf nan 0x10", "X", "Name", 0, 0, 0, 0, 0},
      {"X Name 40000 -32768 1e400 -1e-3 2E1", "X", "Name", 0, -32768, 0, -0.001, 20},
      // The longitude is the rest of the line: anything after it spoils it.
      {"X Name 1 2 3 4 5 ", "X", "Name", 1, 2, 3, 4, 0},
      {"X Name 1 2 3 4 5 6", "X", "Name", 1, 2, 3, 4, 0},
      // Texts are cut to their maximum.
      {"ABCDEFGH 12345678901234567890123456789012345678901234 1 2 3 4 5", "ABCDEF",
       "1234567890123456789012345678901234567890", 1, 2, 3, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CountryRecord r = ParseCountryRecord(c.line);
    EXPECT_EQ(r.prefix, c.prefix);
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.ituZone, c.itu);
    EXPECT_EQ(r.wazZone, c.waz);
    EXPECT_DOUBLE_EQ(r.timeOffset, c.t);
    EXPECT_DOUBLE_EQ(r.latitude, c.lat);
    EXPECT_DOUBLE_EQ(r.longitude, c.lon);
  }
}

class FindCountryBlockTest : public ::testing::Test {
 protected:
  CountryFile File(const std::string& text) { return ParseCountryFileText(text); }
};

TEST_F(FindCountryBlockTest, FirstPrefixLineWithThePatternGivesTheNextDataLine) {
  CountryFile file = File(
      "#G#M#2E#\n"
      "#GX#\n"
      "G England 27 14 0 52 -1\n"
      "#GM#MM#\n"
      "GM Scotland 27 14 0 56 -4\n"
      "#M#\n"
      "M Second-Block 1 1 0 0 0\n");
  EXPECT_EQ(FindCountryBlock(file, "#GX#"), "G England 27 14 0 52 -1");
  EXPECT_EQ(FindCountryBlock(file, "#MM#"), "GM Scotland 27 14 0 56 -4");
  EXPECT_EQ(FindCountryBlock(file, "#M#"), "G England 27 14 0 52 -1");  // the first block wins
  EXPECT_EQ(FindCountryBlock(file, "#G"), "G England 27 14 0 52 -1");   // any text of the line
  EXPECT_EQ(FindCountryBlock(file, "#X#"), std::nullopt);
  // Data lines are never searched.
  EXPECT_EQ(FindCountryBlock(file, "England"), std::nullopt);
}

TEST_F(FindCountryBlockTest, NotFoundAtTheEndOfTheFile) {
  // A hit on the last line is no hit; a prefix line with no data line after it finds nothing.
  EXPECT_EQ(FindCountryBlock(File("G England 1 1 0 0 0\n#Z#\n"), "#Z#"), std::nullopt);
  EXPECT_EQ(FindCountryBlock(File("#Z#\n#Y#\n#X#"), "#Z#"), std::nullopt);
  EXPECT_EQ(FindCountryBlock(File(""), "#Z#"), std::nullopt);
  // The data line may be the last line; an empty line is a data line.
  EXPECT_EQ(FindCountryBlock(File("#Z#\nZ Zed 1 1 0 0 0"), "#Z#"), "Z Zed 1 1 0 0 0");
  EXPECT_EQ(FindCountryBlock(File("#Z#\n\nZ Zed 1 1 0 0 0"), "#Z#"), "");
}

TEST_F(FindCountryBlockTest, TheWindowReadsLinesOfEightyCharacters) {
  std::string longPrefixLine = "#" + std::string(78, 'Q') + "#P#";  // "#P#" starts at column 80
  CountryFile file = File(longPrefixLine + "\n" + "P Papa " + std::string(80, 'x') + " 1 1 0 0 0\n");
  EXPECT_EQ(FindCountryBlock(file, "#P#"), std::nullopt);
  std::optional<std::string> block = FindCountryBlock(file, "#Q");
  ASSERT_TRUE(block);
  EXPECT_EQ(block->size(), kCountryWindowLineMax);
}

// The continent mark: on any prefix line of the block, the one nearest the data line counting; a
// mark of the block before, an unknown code or a broken mark gives no continent; the marks never
// change which block a prefix search ends on.
TEST_F(FindCountryBlockTest, TheBlockNamesItsContinentOnAMarkLine) {
  CountryFile file = File(
      "#UA#R#\n"
      "#!eu#\n"
      "UA European-Russia 29 16 -4.0 53.65 41.37\n"
      "#UA9#\n"
      "#!AS#UA0#\n"
      "UA9 Asiatic-Russia 30 17 -7.0 55.88 84.08\n"
      "#K#W#\n"
      "K United-States 8 5 5 37 -91\n"
      "#VE#!XX#!NA#\n"
      "VE Canada 9 5 5 45 -75\n"
      "#ZL#!OC\n"
      "ZL New-Zealand 60 32 -12 -41 174\n");
  struct Case {
    const char* pattern;
    const char* prefix;
    Continent continent;
  } cases[] = {
      {"#R#", "UA", Continent::EU},  {"#UA0#", "UA9", Continent::AS}, {"#UA9#", "UA9", Continent::AS},
      {"#W#", "K", Continent::Unknown}, {"#VE#", "VE", Continent::NA}, {"#ZL#", "ZL", Continent::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::optional<CountryRecord> record = FindCountry(file, c.pattern);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->prefix, c.prefix);
    EXPECT_EQ(record->continent, c.continent);
  }
  EXPECT_EQ(FindCountry(file, "#Q#"), std::nullopt);
  EXPECT_EQ(ParseContinentCode("sa"), Continent::SA);
  EXPECT_EQ(ParseContinentCode("XX"), Continent::Unknown);
  EXPECT_EQ(ContinentCode(Continent::AN), "AN");
  EXPECT_EQ(ContinentCode(Continent::Unknown), "");
}

}  // namespace
}  // namespace korval
