/*
 * Checks the streaming ADIF reader on texts held in memory: a confirmation report, odd chunk
 * sizes, values with awkward bytes, a table of damaged inputs, headers and more than 2 GiB of
 * filler. Most tests go through one helper that feeds a text, finishes the reader and returns
 * copies of the records. The expected line numbers and fault texts are part of what is checked, so
 * changing a message or the line counting breaks tests here.
 */
#include "tools/kvadif/adi_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korval {
namespace {

using ::testing::HasSubstr;

// Feeds the text in pieces of the given size, 0 meaning all at once, and collects the records. The
// reader sits in a static pointer so that the one returned through keep outlives the call; the
// next ReadAll destroys it. Its sink refers to the local vector, so after the return it may be
// queried but not fed.
std::vector<AdifRecord> ReadAll(std::string_view text, std::size_t chunk = 0, AdiReader** keep = nullptr) {
  std::vector<AdifRecord> records;
  static std::unique_ptr<AdiReader> last;
  last = std::make_unique<AdiReader>([&](const AdifRecord& record) { records.push_back(record); });
  if (chunk == 0) chunk = text.size();
  for (std::size_t at = 0; at < text.size(); at += chunk) last->Feed(text.substr(at, chunk));
  last->Finish();
  if (keep != nullptr) *keep = last.get();
  return records;
}

// The shape of the confirmation report of the award sponsor's online service.
const std::string kReport =
    "ARRL Logbook of the World Status Report\r\n"
    "Generated at 2024-01-05 10:11:12\r\n"
    "for K1ABC\r\n"
    "\r\n"
    "<PROGRAMID:4>LoTW\r\n"
    "<APP_LoTW_LASTQSL:19>2023-12-30 10:11:12\r\n"
    "<eoh>\r\n"
    "\r\n"
    "<APP_LoTW_OWNCALL:5>K1ABC\r\n"
    "<MY_STATE:2>WI // Wisconsin\r\n"
    "<CALL:5>DL1AB\r\n"
    "<BAND:3>20M\r\n"
    "<MODE:4>MFSK\r\n"
    "<SUBMODE:3>FT4\r\n"
    "<APP_LoTW_MODEGROUP:4>DATA\r\n"
    "<QSO_DATE:8:D>20230415 // QSO Date\r\n"
    "<QSL_RCVD:1>Y\r\n"
    "<DXCC:3>230 // FEDERAL REPUBLIC OF GERMANY\r\n"
    "<eor>\r\n"
    "\r\n"
    "<call:4>F5XY\r\n"
    "<freq:9:n>7.0123000\r\n"
    "<mode:2>CW\r\n"
    "<Credit_Granted:24>DXCC:LOTW,DXCC_BAND:LOTW\r\n"
    "<eor>\r\n"
    "\r\n"
    "<APP_LoTW_EOF>\r\n"
    "<CALL:4>XX9X<EOR>\r\n";  // after the end of the data: not a contact

TEST(AdiReader, ReadsTheConfirmationReportAsItIsWritten) {
  AdiReader* reader = nullptr;
  const std::vector<AdifRecord> records = ReadAll(kReport, 0, &reader);
  ASSERT_EQ(records.size(), 2u);
  // The tag is written "APP_LoTW_EOF"; it is recognised because names are put in upper case as
  // they are read. The count of two above shows that the XX9X contact after it was ignored.
  EXPECT_TRUE(reader->Ended());
  EXPECT_FALSE(reader->HeaderUnclosed());
  const AdifRecord& first = records[0];
  EXPECT_FALSE(first.Malformed()) << first.fault;
  EXPECT_EQ(first.Value(AdifField::Call), "DL1AB");
  EXPECT_EQ(first.Value(AdifField::Band), "20M");
  EXPECT_EQ(first.Value(AdifField::Mode), "MFSK");
  EXPECT_EQ(first.Value(AdifField::Submode), "FT4");
  EXPECT_EQ(first.Value(AdifField::QslRcvd), "Y");
  EXPECT_EQ(first.Value(AdifField::Dxcc), "230");  // the comment after the value is not part of it
  EXPECT_FALSE(first.Has(AdifField::Freq));
  EXPECT_EQ(first.line, 9u);  // the record's first field
  const AdifRecord& second = records[1];
  EXPECT_FALSE(second.Malformed()) << second.fault;
  EXPECT_EQ(second.Value(AdifField::Call), "F5XY");
  EXPECT_EQ(second.Value(AdifField::Freq), "7.0123000");
  // The name is in mixed case in the file, and the value holds colons and a comma that must not be
  // taken for tag syntax.
  EXPECT_EQ(second.Value(AdifField::CreditGranted), "DXCC:LOTW,DXCC_BAND:LOTW");
  EXPECT_EQ(second.line, 21u);
}

TEST(AdiReader, StreamsWhateverTheChunksAre) {
  const std::vector<AdifRecord> whole = ReadAll(kReport);
  // One byte at a time splits every tag, length and value; the larger sizes move the cuts to other
  // places.
  for (std::size_t chunk : {1u, 2u, 3u, 7u, 64u}) {
    SCOPED_TRACE(chunk);
    const std::vector<AdifRecord> pieces = ReadAll(kReport, chunk);
    ASSERT_EQ(pieces.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // Compares the stored bytes rather than Value(), which would hide a difference in the blanks
      // around them.
      EXPECT_EQ(pieces[i].values, whole[i].values);
      EXPECT_EQ(pieces[i].line, whole[i].line);
      EXPECT_EQ(pieces[i].fault, whole[i].fault);
    }
  }
}

TEST(AdiReader, ValuesAreExactlyTheirLengthWhateverTheyHold) {
  // A value may hold "<", ">" and line ends; LF files count their lines as CR LF ones do.
  const auto records = ReadAll("<CALL:5>A<B>C<MODE:2>CW<COMMENT:3>\n\n\n<BAND:3>20m<eor>\n<CALL:2>G1<EOR>");
  ASSERT_EQ(records.size(), 2u);
  // The length of 5 covers "A<B>C", so the brackets inside never reach the tag states.
  EXPECT_EQ(records[0].Value(AdifField::Call), "A<B>C");
  EXPECT_EQ(records[0].Value(AdifField::Band), "20m");
  EXPECT_EQ(records[1].line, 5u);
  // UTF-8 in values and comments is carried, never taken for tags.
  const auto utf8 = ReadAll("<CALL:4>OH2X // Åland \xE2\x80\x94 ok\n<NAME:6>J\xC3\xBCrgen<MODE:2>CW<EOR>");
  // The name takes 7 bytes in UTF-8 but its length says 6, so the final "n" is left over. It is
  // passed over as text, and the MODE tag behind it is still found.
  ASSERT_EQ(utf8.size(), 1u);
  EXPECT_FALSE(utf8[0].Malformed()) << utf8[0].fault;
  EXPECT_EQ(utf8[0].Value(AdifField::Mode), "CW");
}

TEST(AdiReader, AValueKeepsItsFirstBytesOnly) {
  const std::string longCall(5000, 'K');
  const auto records = ReadAll("<CALL:5000>" + longCall + "<MODE:2>CW<EOR>");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].values[static_cast<std::size_t>(AdifField::Call)].size(), kAdifValueKept);
  // MODE can only be found if the 3976 bytes that were not stored were consumed all the same.
  EXPECT_EQ(records[0].Value(AdifField::Mode), "CW");
}

// Each case: the file, the faults of the records read (empty for a good one), in order. The
// good record after a bad one shows that reading goes on.
TEST(AdiReader, BadInputSpoilsOnlyItsOwnRecord) {
  const std::string good = "<CALL:4>G4AB<EOR>\n";
  // An expected fault may be just a part of the message, so most cases leave out the position. The
  // binary cases give their length of 12 because the text holds zero bytes, where a plain literal
  // would stop.
  const struct {
    std::string name;
    std::string text;
    std::vector<std::string> faults;
  } cases[] = {
      {"length past the end", good + "<CALL:40>G4AB<EOR>", {"", "the file ends inside field CALL (line 2)"}},
      {"zero length", "<CALL:0><MODE:2>CW<EOR>" + good, {"", ""}},
      {"negative length", "<CALL:-4>G4AB<EOR>" + good, {"field CALL with a length that is not a number", ""}},
      {"absurd", "<NOTES:999999999>x<EOR>" + good, {"field NOTES with a length of 999999999 bytes", ""}},
      {"a billion", "<NOTES:1000000000>x<EOR>" + good, {"with a length of more than 9 digits", ""}},
      {"too many digits", "<CALL:00000000004>G4AB<EOR>" + good, {"with a length of more than 9 digits", ""}},
      {"no length", "<CALL:>G4AB<EOR>" + good, {"<CALL:> without a length", ""}},
      {"no length at all", "<CALL>G4AB<EOR>" + good, {"<CALL> without a length", ""}},
      {"name without >", "<CALL G4AB<EOR>" + good, {"a broken tag <CALL", ""}},
      {"length without >", "<CALL:4 G4AB<EOR>" + good, {"field CALL with a length that is not a number", ""}},
      {"nested < inside a record", "<MODE:2>CW<CA<CALL:4>G4AB<EOR>" + good, {"a tag that a \"<\" interrupts", ""}},
      {"nested < before a record", "<CA<CALL:4>G4AB<EOR>" + good, {"a tag that a \"<\" interrupts", "", ""}},
      {"empty name", "<:4>G4AB<EOR>" + good, {"a tag without a name", ""}},
      {"UTF-8 in a name", "<C\xC3\x84LL:4>G4AB<EOR>" + good, {"a broken tag <C", ""}},
      {"broken type", "<CALL:4:a b>G4AB<EOR>" + good, {"with a broken type", ""}},
      {"record without <EOR>", good + "<CALL:4>G4AB", {"", "no <EOR> before the end of the data"}},
      {"a field twice", "<CALL:4>G4AB<CALL:4>G4AC<EOR>" + good, {"field CALL twice, an <EOR> may be missing", ""}},
      {"stops inside a tag", good + "<CALL:4", {"", "the file ends inside a tag"}},
      {"unknown fields only", "<QSO_DATE:8>20230101<EOR>" + good, {"", ""}},
      {"empty records", "<EOR><EOR>\n<eor>" + good, {""}},
      {"binary", good + std::string("\x00\x01<\xFF\xFE>\x7F<<:\x00>", 12) + good,
       {"", "a \"<\" that begins no tag", ""}},
      {"binary before the first record", std::string("\x00\x01<\xFF\xFE>\x7F<<:\x00>", 12) + good, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto records = ReadAll(c.text);
    // The count shows how faults are grouped. A broken tag after MODE spoils that record, giving
    // two records with the good one; the same tag before any field comes out alone, giving three.
    // Empty records give none.
    ASSERT_EQ(records.size(), c.faults.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (c.faults[i].empty()) {
        EXPECT_FALSE(records[i].Malformed()) << records[i].fault;
      } else {
        EXPECT_THAT(records[i].fault, HasSubstr(c.faults[i]));
      }
    }
    // Cases that end in a fault have no good record last, so there is no call to compare.
    if (!c.faults.back().empty() || records.empty()) continue;
    EXPECT_EQ(records.back().Value(AdifField::Call), "G4AB");
  }
}

TEST(AdiReader, HeaderTextIsFreeAndAMissingEohIsNoted) {
  // A "<" in the header's text is no fault; without <EOH> the fields are read from the start.
  AdiReader* reader = nullptr;
  auto records = ReadAll("Exported <by> me\n<ADIF_VER:5>3.1.4\n<CALL:4>G4AB<MODE:2>CW<EOR>\n", 0, &reader);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FALSE(records[0].Malformed()) << records[0].fault;
  // "<by>" raised no fault because the file began with text and no record had ended yet. The
  // reader remembers that no header end came, which lets a caller tell this file from one without
  // a header.
  EXPECT_TRUE(reader->HeaderUnclosed());
  // With no header at all the file begins with "<", and a stray "<" does count, on its own.
  records = ReadAll("<CALL:4>G4AB<EOR>< <CALL:4>G4AC<EOR>", 0, &reader);
  // The lone "<" is followed by a blank, which cannot begin a name. Its fault goes out as a record
  // of its own when the next CALL tag closes, between the two good ones.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_FALSE(reader->HeaderUnclosed());
  EXPECT_TRUE(records[1].Malformed());
  EXPECT_FALSE(records[2].Malformed());
}

TEST(AdiReader, ATwoGigabyteFileCostsNoMemory) {
  // Two records around more than 2 GB of text between fields: the lines still count right.
  std::vector<AdifRecord> records;
  // Uses the reader directly, since ReadAll would need the whole text in memory; here one 1 MiB
  // buffer is fed again and again.
  AdiReader counting([&](const AdifRecord& record) { records.push_back(record); });
  counting.Feed("<CALL:4>G4AB<EOR>\n");
  std::string chunk(1 << 20, ' ');
  chunk.back() = '\n';
  // One chunk more than 2048 takes the byte count past what a signed 32-bit number can hold.
  constexpr int kChunks = 2049;  // 2 GiB + 1 MiB
  for (int i = 0; i < kChunks; ++i) counting.Feed(chunk);
  counting.Feed("<CALL:4>G4AC<EOR>");
  counting.Finish();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].line, 2u + kChunks);
  EXPECT_EQ(records[1].Value(AdifField::Call), "G4AC");
}

}  // namespace
}  // namespace korval
