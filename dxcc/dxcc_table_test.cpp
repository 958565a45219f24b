/*
 * Checks the table of countries: how entries are padded and cut, how rows are edited and sorted,
 * and how FindDxccRow picks a row from typed text. TableOf builds a small table and Prefixes reads
 * one back in row order, so a test can state the rows it expects as a list. The look-up is held
 * against hand-written answers and against ScannedRow, a plain scan that needs no index.
 * ExpectIndexMatchesScan compares the two and runs before and after edits, since an answer kept
 * from before an edit is the error to catch.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dxcc/dxcc_file.h"
#include "dxcc/dxcc_table.h"

namespace korval {
namespace {

// Rows are numbered from 1 in the order of the list, and the row numbers expected by the tests
// rely on that.
DxccTable TableOf(const std::vector<std::pair<std::string, std::string>>& rows) {
  DxccTable table;
  for (const auto& [prefix, name] : rows) EXPECT_TRUE(table.Append(MakeDxccEntry(prefix, name)));
  return table;
}

std::vector<std::string> Prefixes(const DxccTable& table) {
  std::vector<std::string> prefixes;
  for (int row = 1; row <= table.Count(); ++row) prefixes.push_back(table.Row(row).prefix);
  return prefixes;
}

TEST(DxccEntryTest, FixedLengthsAndBlankTemplate) {
  DxccEntry blank = BlankDxccEntry();
  EXPECT_EQ(blank.prefix, "    ");
  EXPECT_EQ(blank.name, std::string(20, ' '));
  EXPECT_EQ(std::string(blank.status.begin(), blank.status.end()), std::string(14, '-'));
  // The name is cut after 20 characters, here in the middle of "America", and the prefix is filled
  // up with spaces to four.
  DxccEntry k = MakeDxccEntry("K", "United States of America and more");
  EXPECT_EQ(k.prefix, "K   ");
  EXPECT_EQ(k.name, "United States of Ame");
  k.Letter(DxccSlot::Satellite) = kWorked;
  k.Letter(DxccSlot::Cw) = kCredited;
  // Cw is the first of the 14 status letters and Satellite the last, so the two marks pin both
  // ends of the slot order.
  EXPECT_EQ(std::string(k.status.begin(), k.status.end()), "A------------W");
  EXPECT_FALSE(k.Deleted());
  EXPECT_TRUE(MakeDxccEntry("Y2", "*German Dem. Rep.").Deleted());
  for (char letter : std::string("-WCA")) EXPECT_TRUE(IsDxccStatusLetter(letter));
  for (char letter : std::string("wc X")) EXPECT_FALSE(IsDxccStatusLetter(letter));
}

TEST(FindDxccRowTest, FirstRowWhosePrefixBeginsWithTheText) {
  DxccTable table = TableOf({{"CE", "Chile"}, {"K", "United States"}, {"KG4", "Guantanamo Bay"},
                             {"KH6", "Hawaii"}, {"SV", "Greece"}, {"SV/A", "Mount Athos"}, {"Y2", "*German Dem. Rep."}});
  struct Case {
    const char* text;
    std::optional<int> row;
  };
  const Case cases[] = {
      {"K", 2},          // "K   " comes before "KG4 "
      {"KG4", 3},
      {"KG4 ", 3},       // the editor's padded form: only the exact row
      {"K   ", 2},
      {"KH", 4},
      {"KG", 3},
      {"KG5", std::nullopt},
      {"KG4X", std::nullopt},
      {"SV/A", 6},
      {"SV", 5},
      {"Y2", 7},         // a deleted country is still found
      {"k", std::nullopt},  // case counts
      {"", std::nullopt},
      {"KG4  ", std::nullopt},  // longer than a prefix
      {"Z", std::nullopt},
  };
  // The quotes in the message make trailing spaces visible, which are all that tells "KG4" from
  // "KG4 ".
  for (const Case& c : cases) EXPECT_EQ(FindDxccRow(table, c.text), c.row) << "'" << c.text << "'";
  EXPECT_EQ(FindDxccRow(DxccTable{}, "K"), std::nullopt);
}

// The look-up as a scan of the rows from the first: what the index must answer.
std::optional<int> ScannedRow(const DxccTable& table, std::string_view text) {
  // The empty text begins every prefix, so without this test the scan would answer row 1 for it.
  if (text.empty() || text.size() > kDxccPrefixLength) return std::nullopt;
  for (int row = 1; row <= table.Count(); ++row) {
    if (std::string_view(table.Row(row).prefix).substr(0, text.size()) == text) return row;
  }
  return std::nullopt;
}

// Every beginning of every row's prefix, and texts that no row begins with.
void ExpectIndexMatchesScan(const DxccTable& table, const std::string& when) {
  // The last text is a byte above 127, which is negative where char is signed and so a hard case
  // for an index keyed by bytes.
  std::vector<std::string> texts = {"", "Q", "ZZZZ", "KG4  ", "\x81"};
  for (int row = 1; row <= table.Count(); ++row) {
    const std::string& prefix = table.Row(row).prefix;
    for (std::size_t length = 1; length <= prefix.size(); ++length) {
      texts.push_back(prefix.substr(0, length));
      // The same beginning with its last character replaced: "KG4 " gives "#", "K#", "KG#" and
      // "KG4#", near misses at each length.
      texts.push_back(prefix.substr(0, length - 1) + "#");
    }
  }
  for (const std::string& text : texts) {
    // A failed ASSERT leaves this helper but not the test that called it, so a later call can
    // still report its own mismatch.
    ASSERT_EQ(FindDxccRow(table, text), ScannedRow(table, text)) << "'" << text << "' " << when;
  }
}

TEST(FindDxccRowTest, IndexAnswersAsTheScanOverTheShippedTable) {
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "KORVAL_SOURCE_DIR is not set";
  // Opened as binary so that no byte of the records is translated on the way in.
  std::ifstream in(std::filesystem::path(root) / "data" / kDxccFreshFileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DxccTable table;
  ASSERT_TRUE(DecodeDxccTable(bytes, table).Loaded());
  // The shuffle below picks rows from 1 to 300, so the table must hold at least that many.
  ASSERT_GT(table.Count(), 300);
  ExpectIndexMatchesScan(table, "after loading");
  // Out of order, the first row still wins over a later one with the same beginning.
  std::mt19937 random(21);
  for (int swap = 0; swap < 50; ++swap) {
    // The rows are exchanged through the references that Row hands out, without a call that tells
    // the table of a change.
    std::swap(table.Row(1 + static_cast<int>(random() % 300)), table.Row(1 + static_cast<int>(random() % 300)));
  }
  ExpectIndexMatchesScan(table, "after shuffling");
}

// Each edit comes after a look-up, so that an index that misses an edit answers from before it.
TEST(FindDxccRowTest, IndexFollowsEveryEditOfTheRows) {
  // The edits all work on this one table, one after the other, so their order matters. Typing "KH6
  // " into the new first row, for example, makes a second KH6 ahead of the old one, and the
  // look-up must then answer row 1.
  DxccTable table = TableOf({{"K", "United States"}, {"KG4", "Guantanamo Bay"}, {"KH6", "Hawaii"}, {"DL", "Germany"}});
  using Edit = std::pair<const char*, void (*)(DxccTable&)>;
  const Edit edits[] = {
      {"typing over a byte", [](DxccTable& t) { t.Row(2).prefix[2] = '5'; }},
      {"deleting a byte", [](DxccTable& t) {
         std::string& text = t.Row(1).prefix;
         // One character goes at the front and a space comes in at the end, so the prefix keeps
         // its four characters; "K   " becomes blank.
         text.erase(0, 1);
         text.push_back(' ');
       }},
      {"restoring a row", [](DxccTable& t) { t.Row(1) = MakeDxccEntry("K", "United States"); }},
      {"inserting a blank row", [](DxccTable& t) { t.InsertBlankRow(1); }},
      {"typing into the blank row", [](DxccTable& t) { t.Row(1).prefix = "KH6 "; }},
      {"sorting", [](DxccTable& t) { SortDxccTable(t); }},
      {"removing a row", [](DxccTable& t) { t.RemoveRow(1); }},
      {"appending", [](DxccTable& t) { t.Append(MakeDxccEntry("D", "D")); }},
      {"a status letter", [](DxccTable& t) { t.SetStatus(1, DxccSlot::Cw, kWorked); }},
      {"assigning another table", [](DxccTable& t) { t = TableOf({{"JA", "Japan"}, {"J", "J"}}); }},
      {"clearing", [](DxccTable& t) { t.Clear(); }},
  };
  for (const auto& [what, edit] : edits) {
    ExpectIndexMatchesScan(table, std::string("before ") + what);
    edit(table);
    ExpectIndexMatchesScan(table, std::string("after ") + what);
  }
  // A copy taken with a built index answers for its own rows.
  DxccTable original = TableOf({{"VK", "Australia"}});
  // This look-up comes before the copy so that there is an index to be copied along with the rows.
  ASSERT_EQ(FindDxccRow(original, "VK"), 1);
  DxccTable copy = original;
  copy.Row(1).prefix = "VK9 ";
  EXPECT_EQ(FindDxccRow(copy, "VK9"), 1);
  EXPECT_EQ(FindDxccRow(original, "VK9"), std::nullopt);
}

TEST(SortDxccTableTest, ByteOrderOfThePrefixes) {
  DxccTable table = TableOf({{"ZS", "South Africa"}, {"KG4", "Guantanamo Bay"}, {"\x81X", "high byte"},
                             {"K", "United States"}, {"9A", "Croatia"}, {"", "blank"}, {"K2", "odd"}});
  // ZS starts as row 1 and sorts to row 6, where its name and this status letter are looked for
  // afterwards.
  table.SetStatus(1, DxccSlot::Band20, kConfirmed);  // whole rows move
  SortDxccTable(table);
  // A space sorts before digits and digits before letters, hence K, K2, KG4. The byte 0x81 comes
  // last because bytes compare as unsigned; as a signed char it would come first.
  EXPECT_EQ(Prefixes(table), (std::vector<std::string>{"    ", "9A  ", "K   ", "K2  ", "KG4 ", "ZS  ", "\x81X  "}));
  EXPECT_EQ(table.Row(6).name, MakeDxccEntry("", "South Africa").name);
  EXPECT_EQ(table.Status(6, DxccSlot::Band20), kConfirmed);
  DxccTable empty;
  SortDxccTable(empty);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(DxccTableTest, InsertAndRemoveShiftRowsAndAFullTableRefuses) {
  DxccTable table = TableOf({{"A", "a"}, {"B", "b"}, {"C", "c"}});
  EXPECT_TRUE(table.InsertBlankRow(2));
  EXPECT_EQ(Prefixes(table), (std::vector<std::string>{"A   ", "    ", "B   ", "C   "}));
  EXPECT_TRUE(table.InsertBlankRow(5));  // after the last row
  // With five rows the highest place for a new one is row 6, directly after the last, so 7 would
  // leave a gap.
  EXPECT_FALSE(table.InsertBlankRow(7));
  EXPECT_FALSE(table.InsertBlankRow(0));
  EXPECT_TRUE(table.RemoveRow(2));
  EXPECT_TRUE(table.RemoveRow(4));
  EXPECT_FALSE(table.RemoveRow(4));
  EXPECT_EQ(Prefixes(table), (std::vector<std::string>{"A   ", "B   ", "C   "}));
  EXPECT_EQ(table.Row(4), BlankDxccEntry());  // nothing left behind above the count

  while (!table.Full()) ASSERT_TRUE(table.Append(MakeDxccEntry("Q", "filler")));
  EXPECT_EQ(table.Count(), DxccTable::kCapacity);
  // A copy, not a reference, so that the comparison at the end would notice a change to the last
  // row.
  const DxccEntry last = table.Row(DxccTable::kCapacity);
  // Making room at row 1 would push the last country out of the full table, so the insertion must
  // be refused with the rows untouched.
  EXPECT_FALSE(table.InsertBlankRow(1));
  EXPECT_FALSE(table.Append(MakeDxccEntry("R", "one too many")));
  EXPECT_EQ(table.Count(), DxccTable::kCapacity);
  EXPECT_EQ(table.Row(1).prefix, "A   ");
  EXPECT_EQ(table.Row(DxccTable::kCapacity), last);
}

}  // namespace
}  // namespace korval
