#include <gtest/gtest.h>

#include <string>

#include "ui/dxcc/dxcc_test_world.h"

namespace korval::testing {
namespace {

// Edits row 1 of a two-row table with the given keys, then leaves without saving (a click on the
// Esc legend and a right click in the question: the edits stay in memory).
struct EditCase {
  const char* what;
  KeyCode startKey;      // Enter (CW field) or Ins (a new row, prefix field)
  std::string typed;     // keys as characters; "\r" accepts, "\x1b" cancels
  int count;             // rows afterwards
  std::string prefix;    // row 1 afterwards
  std::string name;
  std::string letters;
};

void EditRowOne(DxccWorld& w, const EditCase& c) {
  w.table.Clear();
  w.table.Append(Country("DL", "Germany"));
  w.table.Append(Country("K", "United States"));
  w.console().PushKey(kKeyHome);
  w.console().PushKey(c.startKey);
  w.console().PushText(c.typed);
  w.console().PushClick(76, 24);
  w.console().PushMouse(kMousePress, kMouseRight, 40, 12);
  w.Open();
}

TEST(RowEditorTest, FieldRulesAndTheOutcomeOfAcceptAndCancel) {
  const std::string blank14(14, '-');
  const EditCase cases[] = {
      {"slot letters: g ignored, c and w upper-cased", kKeyEnter, "gcw\r", 2, "DL  ", "Germany", "CW------------"},
      {"a new row sorts in; the name keeps lower case", kKeyIns, "dk9\tdenmark\r", 3, "DK9 ", "denmark", blank14},
      {"a new row without a name goes again", kKeyIns, "OZ\r", 2, "DL  ", "Germany", blank14},
      {"a new row cancelled goes again", kKeyIns, "OZ\tx\x1b", 2, "DL  ", "Germany", blank14},
      {"a new row without a prefix stays and sorts first", kKeyIns, "\r", 3, "    ", "", blank14},
      {"a prefix takes only prefix characters", kKeyIns, "a!b-\tAb\r", 3, "AB  ", "Ab", blank14},
      {"cancel puts the row back", kKeyEnter, "aaaa\x1b", 2, "DL  ", "Germany", blank14},
      {"a blank prefix removes the country", kKeyEnter, std::string(14, '\t') + "    \r", 1, "K   ", "United States",
       blank14},
  };
  for (const EditCase& c : cases) {
    DxccWorld w;
    EditRowOne(w, c);
    SCOPED_TRACE(c.what);
    ASSERT_EQ(w.table.Count(), c.count);
    if (c.count == 3) SortDxccTable(w.table);
    const DxccEntry& row = w.table.Row(1);
    EXPECT_EQ(row.prefix, c.prefix);
    EXPECT_EQ(row.name, MakeDxccEntry("", c.name).name);
    EXPECT_EQ(std::string(row.status.begin(), row.status.end()), c.letters);
  }
}

TEST(RowEditorTest, KeysMoveBetweenFieldsAndEditTheTextInPlace) {
  DxccWorld w;
  w.table.Append(Country("DL", "Germany"));
  w.console().PushKey(kKeyEnter);       // CW
  w.console().PushKey(kKeyLeft);        // to the last name character
  w.console().PushText("!");            // names take it as typed
  w.console().PushKey(kKeyHome);        // prefix start
  w.console().PushKey(kKeyDel);         // "L   "
  w.console().PushKey(kKeyRight);
  w.console().PushText("x");            // "LX  "
  w.console().PushKey(kKeyBackspace);   // "L   "
  w.console().PushKey(kKeyEnd);         // SAT
  w.console().PushText("aW");           // A stored; the cursor stays: W overwrites it
  w.console().PushKey(kKeyShiftTab);    // 6 m
  w.console().PushText("c");
  w.console().PushKey(kKeyShiftTab);
  w.console().PushKey(kKeyShiftTab);
  w.console().PushKey(kKeyRight);       // back on 6 m
  w.console().PushKey(kKeyRight);       // SAT
  w.console().PushKey(kKeyRight);       // nothing further
  w.console().PushText("-");
  w.console().PushKey(kKeyEnter);
  w.console().PushKey(kKeyEsc);
  w.console().PushText("y");
  w.WriteDxccFile();
  w.Open();
  EXPECT_EQ(w.table.Row(1).prefix, "L   ");
  EXPECT_EQ(w.table.Row(1).name, "Germany            !");
  EXPECT_EQ(std::string(w.table.Row(1).status.begin(), w.table.Row(1).status.end()), "------------C-");
}

TEST(RowEditorTest, ADoubleClickEditsTheFieldAndAnotherAccepts) {
  DxccWorld w;
  w.table.Append(Country("DL", "Germany"));
  w.table.Append(Country("K", "United States"));
  // Row 2 is on window line 2 (screen row 2); column 57 (from 1) is the 20 m field.
  w.console().PushMouse(kMousePress, kMouseLeft, 56, 2, true);
  w.console().PushText("a");
  w.console().PushMouse(kMousePress, kMouseLeft, 10, 2, true);
  w.console().PushMouse(kMousePress, kMouseRight, 10, 10);  // leave: question
  w.console().PushText("n");
  w.WriteDxccFile();
  bool sawHelp = false;
  w.onTick = [&] { sawHelp = sawHelp || w.ScreenHas("Enter = done     Esc = cancel"); };
  w.Open();
  EXPECT_TRUE(sawHelp);
  EXPECT_TRUE(w.Saw("Save the changes"));
  // "n" reloaded the file: the edit is gone again.
  EXPECT_EQ(w.table.Row(2).Letter(DxccSlot::Band20), '-');
}

}  // namespace
}  // namespace korval::testing
