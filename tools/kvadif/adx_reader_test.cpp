/*
 * Runs AdxReader over ADX text held in memory and checks the records its sink receives and the
 * fault it ends with. ReadAll drives the reader in the order it expects: build it with a sink,
 * Feed the text piece by piece, Finish, then ask for Fault. One test reads a good log at several
 * piece sizes; the other runs a table of broken inputs, each with the number of records and a
 * fragment of the fault it must give.
 */
#include "tools/kvadif/adx_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace korval {
namespace {

using ::testing::HasSubstr;

struct Result {
  std::vector<AdifRecord> records;
  std::string fault;
};

// A chunk of 0 means the whole text in one Feed. Empty text never enters the loop, so its fault
// can only come from Finish.
Result ReadAll(std::string_view text, std::size_t chunk = 0) {
  Result result;
  // The sink is handed a const reference, so each record is copied into the result, which outlives
  // the reader.
  AdxReader reader([&](const AdifRecord& record) { result.records.push_back(record); });
  if (chunk == 0) chunk = text.size() == 0 ? 1 : text.size();
  for (std::size_t at = 0; at < text.size(); at += chunk) reader.Feed(text.substr(at, chunk));
  reader.Finish();
  result.fault = reader.Fault();
  return result;
}

const std::string kLog =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ADX>\n"
    "  <HEADER><ADIF_VER>3.1.4</ADIF_VER><PROGRAMID>Logger</PROGRAMID></HEADER>\n"
    "  <RECORDS>\n"
    "    <RECORD>\n"
    "      <CALL>DL1AB</CALL><BAND>20m</BAND><MODE>CW</MODE>\n"
    "      <LOTW_QSL_RCVD>Y</LOTW_QSL_RCVD><IOTA>EU-005</IOTA>\n"
    "      <APP PROGRAMID=\"Logger\" FIELDNAME=\"CALL\" TYPE=\"S\">XX1XX</APP>\n"
    "      <USERDEF FIELDNAME=\"MODE\">SSB</USERDEF>\n"
    "      <COMMENT>J&#252;rgen &amp; co</COMMENT>\n"
    "    </RECORD>\n"
    "    <RECORD><call>G4AB</call><freq>14.2</freq><mode>ssb</mode></RECORD>\n"
    "  </RECORDS>\n"
    "</ADX>\n";

TEST(AdxReader, ReadsRecordsAndLeavesApplicationFieldsAlone) {
  // Pieces of one byte split every tag, value and character reference, so state has to carry over
  // between Feed calls.
  for (std::size_t chunk : {0u, 1u, 13u}) {
    SCOPED_TRACE(chunk);
    const Result result = ReadAll(kLog, chunk);
    EXPECT_EQ(result.fault, "");
    ASSERT_EQ(result.records.size(), 2u);
    const AdifRecord& first = result.records[0];
    EXPECT_FALSE(first.Malformed()) << first.fault;
    EXPECT_EQ(first.Value(AdifField::Call), "DL1AB");  // not the APP element's value
    EXPECT_EQ(first.Value(AdifField::Mode), "CW");     // nor the USERDEF one
    EXPECT_EQ(first.Value(AdifField::LotwQslRcvd), "Y");
    EXPECT_EQ(first.Value(AdifField::Iota), "EU-005");
    // The line is that of the opening RECORD tag, counted from 1 at the XML declaration.
    EXPECT_EQ(first.line, 5u);
    EXPECT_EQ(result.records[1].Value(AdifField::Call), "G4AB");  // element names in any case
    EXPECT_EQ(result.records[1].Value(AdifField::Freq), "14.2");
  }
}

TEST(AdxReader, AFileThatIsNotWellFormedEndsAtItsFault) {
  const std::string start = "<ADX><RECORDS><RECORD><CALL>G4AB</CALL><MODE>CW</MODE></RECORD>\n";
  const struct {
    std::string name;
    std::string text;
    std::size_t records;  // the last one malformed when more than the good one
    std::string fault;
  } cases[] = {
      {"mismatched tag", start + "<RECORD><CALL>G4AC</MODE></RECORD></RECORDS></ADX>", 2, "line 2: mismatched tag"},
      {"cut short", start + "<RECORD><CALL>G4A", 2, "line 2"},
      {"ADIF text", "<CALL:4>G4AB<EOR>", 0, "not <ADX>"},
      {"not XML", "CALL G4AB", 0, "not well-formed XML at line 1"},
      {"empty", "", 0, "line 1"},
      {"another root", "<LOG><RECORDS><RECORD><CALL>G4AB</CALL></RECORD></RECORDS></LOG>", 0, "not <ADX>"},
      {"entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE ADX [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
       "<ADX><RECORDS><RECORD><CALL>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</CALL></RECORD></RECORDS></ADX>",
       1, "not well-formed XML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = ReadAll(c.text);
    EXPECT_THAT(result.fault, HasSubstr(c.fault));
    // This stops the test before back() and front() can touch an empty vector.
    ASSERT_EQ(result.records.size(), c.records);
    if (c.records > 0) {
      EXPECT_TRUE(result.records.back().Malformed());
    }
    // With two records the good one has to survive the fault; with one, as in the entity case, the
    // interrupted record is the only one.
    if (c.records > 1) {
      EXPECT_FALSE(result.records.front().Malformed());
    }
  }
}

}  // namespace
}  // namespace korval
