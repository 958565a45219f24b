#include "tools/kvadif/country_resolver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "country/country_file.h"
#include "tools/kvadif/kvadif_test_station.h"

namespace korval {
namespace {

class CountryResolverTest : public ::testing::Test {
 protected:
  CountryResolverTest() {
    std::ifstream in(station_.path() / kEntityNumberFileName);
    numbers_ = EntityNumbers::Read(in);
    std::istringstream links("G4ABC KG4\n");
    links_ = ReadLinkList(links);
    table_ = station_.Dxcc();
    countries_ = CountryIndex(*ReadCountryFile(station_.path()));
  }

  // The prefix of the row a record lands on, or "-" and the reason.
  std::string PrefixOf(std::string_view call, std::string_view dxcc, bool withNumbers = true) {
    AdifRecord record;
    record.values[static_cast<std::size_t>(AdifField::Call)] = call;
    record.present[static_cast<std::size_t>(AdifField::Call)] = true;
    if (!dxcc.empty()) {
      record.values[static_cast<std::size_t>(AdifField::Dxcc)] = dxcc;
      record.present[static_cast<std::size_t>(AdifField::Dxcc)] = true;
    }
    CountryResolver resolver(table_, withNumbers ? &numbers_ : nullptr, countries_, links_);
    const CountryVerdict verdict = resolver.RowOf(record);
    if (!verdict.row) return "- " + verdict.detail;
    std::string prefix = table_.Row(*verdict.row).prefix;
    while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    return prefix;
  }

  TestStation station_;
  EntityNumbers numbers_;
  LinkList links_;
  DxccTable table_;
  CountryIndex countries_;
};

TEST_F(CountryResolverTest, TheEntityNumberDecides) {
  EXPECT_EQ(numbers_.Count(), static_cast<std::size_t>(table_.Count()));
  EXPECT_EQ(PrefixOf("DL1AB", "230"), "DL");
  EXPECT_EQ(PrefixOf("KG4AB", "291"), "K");     // the exact row, not the first that begins with "K"
  EXPECT_EQ(PrefixOf("DL1AB", "105"), "KG4");   // the number outranks the callsign
  EXPECT_EQ(PrefixOf("SV2ASP/A", "180"), "SY");
  EXPECT_EQ(PrefixOf("DL1AB", "999"), "- DXCC 999 is no entity of DXCCNUM.TXT");
  EXPECT_EQ(PrefixOf("DL1AB", "0"), "- DXCC 0: in no DXCC entity");
  EXPECT_EQ(PrefixOf("DL1AB", "DL"), "- DXCC DL is not an entity number");
  // Without the number file, the callsign decides.
  EXPECT_EQ(PrefixOf("DL1AB", "105", false), "DL");
}

TEST_F(CountryResolverTest, WithoutANumberTheCallsignDecidesAsForSpots) {
  EXPECT_EQ(PrefixOf("dl1ab", ""), "DL");
  EXPECT_EQ(PrefixOf("DL1AB/HB9", ""), "HB");     // a portable call abroad: the suffix is the country
  EXPECT_EQ(PrefixOf("HB9/DL1AB", ""), "HB");
  EXPECT_EQ(PrefixOf("DL1AB/P", ""), "DL");       // a single letter is no country
  EXPECT_EQ(PrefixOf("G4ABC", ""), "KG4");        // the link list first
  EXPECT_EQ(PrefixOf("G4ABD", ""), "G");
  EXPECT_EQ(PrefixOf("KG4AB", ""), "KG4");
  EXPECT_EQ(PrefixOf("KG4ABC", ""), "K");
  EXPECT_EQ(PrefixOf("DL1AB/MM", ""), "- CALL DL1AB/MM has no prefix in COUNTRY.DAT");
}

TEST_F(CountryResolverTest, ACountryWithoutARowIsReportedNotGuessed) {
  // The operator's table lacks Germany: neither way finds a row that merely begins alike.
  DxccTable table;
  for (int row = 1; row <= table_.Count(); ++row) {
    if (table_.Row(row).prefix != "DL  ") table.Append(table_.Row(row));
  }
  table_ = table;
  EXPECT_EQ(PrefixOf("DL1AB", "230"), "- DXCC 230 = DL, which has no row in DXCC.DAT");
  EXPECT_EQ(PrefixOf("DL1AB", ""), "- CALL DL1AB: prefix DL has no row in DXCC.DAT");
}

}  // namespace
}  // namespace korval
