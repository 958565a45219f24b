/*
 * Tests of the two watch-file readers, first on text in memory and then on files in a directory.
 * The helpers feed a string through a stream and return plain containers, so one comparison checks
 * the content, order and number of entries. The cases pin the padding and cutting of entries, the
 * capacity limits, and the empty result for a missing file.
 */
#include "spots/analysis/watch_lists.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

std::vector<std::string> SeekCalls(const std::string& text) {
  std::istringstream in(text);
  return ReadSeekList(in).calls;
}

std::vector<std::pair<std::string, std::string>> Links(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::pair<std::string, std::string>> links;
  // The loop's range binds to a member of the temporary LinkList, which keeps the whole list alive
  // until the loop ends.
  for (const LinkEntry& e : ReadLinkList(in).entries) links.emplace_back(e.callsign, e.prefix);
  return links;
}

// An empty line is not skipped: it becomes an entry of twelve blanks and takes up one of the ten
// places.
TEST(LoadSeekList, LinesBecomeUpperCasePaddedEntries) {
  EXPECT_EQ(SeekCalls("# wanted\n3y0j\r\n\nVP8/G3ABCDEFGHIJ\n#K1ABC\n"),
            (std::vector<std::string>{"3Y0J        ", "            ", "VP8/G3ABCDEF"}));
  // The comment mark counts only in the first column.
  EXPECT_EQ(SeekCalls(" #ABC\nABC#\n"), (std::vector<std::string>{" #ABC       ", "ABC#        "}));
}

TEST(LoadSeekList, StopsAfterTenEntriesCommentsNotCounted) {
  std::string text = "#a\n#b\n";
  for (int i = 0; i < 15; ++i) text += "K" + std::to_string(i) + "A\n";
  const std::vector<std::string> calls = SeekCalls(text);
  ASSERT_EQ(calls.size(), kSeekListCapacity);
  // The tenth call of K0A to K14A; if the two comments counted, the last would be K7A.
  EXPECT_EQ(calls.back(), "K9A         ");
}

TEST(LoadLinkList, CallsignSpacePrefix) {
  EXPECT_EQ(Links("# call prefix\n4u1itu hb\nKC4AAA CE9\r\nNOSPACE\nVK2ABC/MM VK9NXYZ\n"
                  "K1ABCDEFGHIJKLMN W\nK1ABCDEFGHIJKLMNOPQR W\n A1\n"),
            (std::vector<std::pair<std::string, std::string>>{
                {"4U1ITU      ", "HB"},
                {"KC4AAA      ", "CE9"},
                {"VK2ABC/MM   ", "VK9N"},  // the prefix is cut to four characters
                {"K1ABCDEFGHIJ", "W"},     // the callsign to twelve
                // the next line's space lies beyond the 20 characters read: skipped
                {"            ", "A1"}}));  // a leading space: an empty callsign
}

TEST(LoadLinkList, StopsAfterAHundredEntries) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += "K" + std::to_string(i) + " W\n";
  std::istringstream in(text);
  EXPECT_EQ(ReadLinkList(in).entries.size(), kLinkListCapacity);
}

TEST(WatchLists, LongAndOddLinesCostNothing) {
  // One line of 5 MB without a line end, control characters and bytes above 127.
  std::string huge(5'000'000, 'X');
  EXPECT_EQ(SeekCalls(huge), (std::vector<std::string>{"XXXXXXXXXXXX"}));
  EXPECT_TRUE(Links(huge).empty());
  // The carriage return ends the text without a line feed and is still dropped; upper-casing
  // changes only the k and leaves the bytes above 127 alone.
  EXPECT_EQ(SeekCalls(std::string("\x01\xff\x80k\r", 5)), (std::vector<std::string>{std::string("\x01\xff\x80K        ", 12)}));
}

TEST(WatchLists, ReadFromTheStationDirectoryAndMissingFilesAreEmpty) {
  ScratchDirectory dir;
  EXPECT_TRUE(LoadSeekList(dir.path()).calls.empty());
  EXPECT_TRUE(LoadLinkList(dir.path()).entries.empty());
  dir.Write(kSeekListFileName, "k1abc\n");
  dir.Write(kLinkListFileName, "r1fjl r1fj\n");
  EXPECT_TRUE(LoadSeekList(dir.path()).Contains("K1ABC       "));
  // Find returns a pointer into this list's entries, so the list needs a name that outlives the
  // pointer.
  const LinkList links = LoadLinkList(dir.path());
  const LinkEntry* link = links.Find("R1FJL       ");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->prefix, "R1FJ");
}

TEST(WatchLists, ShippedSamplesAreOnlyComments) {
  const char* root = std::getenv("KORVAL_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path data = std::filesystem::path(root) / "data";
  // A missing file also loads as an empty list, so without these checks the test would pass with
  // no samples there.
  ASSERT_TRUE(std::filesystem::exists(data / kSeekListFileName));
  ASSERT_TRUE(std::filesystem::exists(data / kLinkListFileName));
  EXPECT_TRUE(LoadSeekList(data).calls.empty());
  EXPECT_TRUE(LoadLinkList(data).entries.empty());
}

}  // namespace
}  // namespace korval
