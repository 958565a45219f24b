#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// The columns (from 1) at which each of the 16 fields starts, and the mouse zone that selects it.
struct FieldColumns {
  int start, zoneFirst, zoneLast;
};
constexpr FieldColumns kFields[] = {
    {2, 1, 6},    {8, 7, 29},   {32, 31, 33}, {35, 34, 36}, {38, 37, 39}, {43, 42, 44}, {46, 45, 47}, {49, 48, 50},
    {52, 51, 53}, {57, 56, 58}, {60, 59, 61}, {63, 62, 64}, {66, 65, 67}, {69, 68, 70}, {74, 73, 75}, {77, 76, 78},
};
constexpr int kFieldCount = 16;
constexpr int kCwField = 3;
constexpr int kEditedRow = 1;  // screen row (from 0) of window line 1, where table row 1 stands

// Records, whenever the editor waits, the text cursor's column (from 1) on the edited line (in
// `columns` a column that repeats the one before is left out) and, while no field is edited,
// that line.
struct CursorRecorder {
  explicit CursorRecorder(DxccWorld& w) {
    w.onTick = [this, &w] {
      if (!w.ui.d().TextCursorVisible()) {
        listLine = w.Row(kEditedRow);
        return;
      }
      const CursorState cursor = w.ui.screen().Cursor();
      if (cursor.row != kEditedRow) return;
      waits.push_back(cursor.column + 1);
      if (columns.empty() || columns.back() != cursor.column + 1) columns.push_back(cursor.column + 1);
    };
  }
  std::vector<int> columns;
  std::vector<int> waits;
  std::string listLine;
};

// A character each field takes, and the field's first byte in the row afterwards.
char TypedInto(int field) { return field == 1 ? 'X' : field == 2 ? 'x' : 'C'; }
char FirstByteOf(const DxccEntry& row, int field) {
  if (field == 1) return row.prefix[0];
  if (field == 2) return row.name[0];
  return row.status[static_cast<std::size_t>(field - kCwField)];
}

// Row 1 of a one-row table is opened with Enter, `reach` brings the cursor to a field, a
// character is typed there and the edit accepted; the editor is left keeping the edit in memory.
void EditField(DxccWorld& w, const std::function<void()>& reach, int field) {
  w.table.Append(Country("DL", "Germany"));
  w.console().PushKey(kKeyEnter);
  reach();
  w.console().PushText(std::string(1, TypedInto(field)));
  w.console().PushKey(kKeyEnter);
  w.console().PushClick(76, 24);
  w.console().PushMouse(kMousePress, kMouseRight, 40, 12);
  w.Open();
}

TEST(RowEditorTest, EachFieldIsEditedAtItsColumnAndStoredInItsPlace) {
  // Enter starts on CW; Home goes to the prefix, and Tab through every field after it.
  {
    DxccWorld w;
    CursorRecorder cursor(w);
    w.table.Append(Country("DL", "Germany"));
    w.console().PushKey(kKeyEnter);
    w.console().PushKey(kKeyHome);
    for (int i = 1; i < kFieldCount; ++i) w.console().PushKey(kKeyTab);
    w.console().PushKey(kKeyEsc);
    w.console().PushKey(kKeyEsc);
    w.Open();
    std::vector<int> want = {kFields[kCwField - 1].start};
    for (const FieldColumns& field : kFields) want.push_back(field.start);
    EXPECT_EQ(cursor.columns, want);
  }

  for (int field = 1; field <= kFieldCount; ++field) {
    const FieldColumns& columns = kFields[field - 1];
    SCOPED_TRACE(::testing::Message() << "field " << field << " at column " << columns.start);
    // By the keys: what is typed there lands in that field, and the list shows it at its column.
    {
      DxccWorld w;
      CursorRecorder cursor(w);
      EditField(w, [&] {
        w.console().PushKey(kKeyHome);
        for (int i = 1; i < field; ++i) w.console().PushKey(kKeyTab);
      }, field);
      EXPECT_EQ(FirstByteOf(w.table.Row(1), field), TypedInto(field));
      ASSERT_EQ(cursor.listLine.size(), static_cast<std::size_t>(kScreenColumns));
      EXPECT_EQ(cursor.listLine[static_cast<std::size_t>(columns.start - 1)], TypedInto(field));
    }
    // By the mouse, at either end of the field's zone: the cursor goes to the field's start.
    for (const int column : {columns.zoneFirst, columns.zoneLast}) {
      SCOPED_TRACE(::testing::Message() << "a press at column " << column);
      DxccWorld w;
      CursorRecorder cursor(w);
      EditField(w, [&] { w.console().PushMouse(kMousePress, kMouseLeft, column - 1, kEditedRow); }, field);
      EXPECT_EQ(FirstByteOf(w.table.Row(1), field), TypedInto(field));
      // The editor waits on CW first, then, after the press, on the field's start.
      ASSERT_GE(cursor.waits.size(), 2u);
      EXPECT_EQ(cursor.waits[0], kFields[kCwField - 1].start);
      EXPECT_EQ(cursor.waits[1], columns.start);
    }
  }
}

TEST(RowEditorTest, APressBetweenTheFieldsKeepsTheField) {
  for (const int column : {30, 40, 41, 54, 55, 71, 72, 79}) {
    SCOPED_TRACE(::testing::Message() << "a press at column " << column);
    DxccWorld w;
    EditField(w, [&] { w.console().PushMouse(kMousePress, kMouseLeft, column - 1, kEditedRow); }, kCwField);
    EXPECT_EQ(std::string(w.table.Row(1).status.begin(), w.table.Row(1).status.end()), "C-------------");
  }
}

}  // namespace
}  // namespace korval::testing
