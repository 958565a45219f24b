#pragma once
// The F8 screen: the whole DXCC table as a list with a highlighted line and a scroll bar, a quick
// search by typed prefix letters, editing, insertion and deletion of countries, the statistics,
// search and report functions, and the save question on leaving after changes. Modal: it runs
// its own loop on the waits of the display and returns when the user leaves (or a shutdown is
// due, which leaves without saving anything).
#include <cstdint>
#include <string_view>

#include "dxcc/dxcc_table.h"
#include "ui/dxcc/dxcc_list_view.h"
#include "ui/dxcc/dxcc_screens.h"
#include "ui/scroll_bar.h"

namespace korval {

// The sixteen fields of a list line: prefix, name, then the 14 slots.
constexpr int kPrefixField = 1;
constexpr int kNameField = 2;
constexpr int kFirstSlotField = 3;
constexpr int kLastField = 16;
// Screen column (from 1) where a field starts, and the field a column belongs to (0: none).
int FieldStartColumn(int field);
int FieldAtColumn(int column);

class DxccEditor {
 public:
  explicit DxccEditor(DxccScreens& screens);

  // Opens the screen on the row of `lastSpotPrefix` (the country of the last analysed spot) and
  // runs it until the user leaves.
  void Run(std::string_view lastSpotPrefix);

  Display& display() { return screens_.display; }
  DxccTable& table() { return screens_.table; }
  DxccListView& view() { return view_; }
  const DxccListView& view() const { return view_; }

  // What the row editor changes.
  void AddChange(int delta) { changeCount_ += delta; }
  void NotePrefixTyped() { prefixTyped_ = true; }
  DxccEntry& RowCopy() { return rowCopy_; }
  // Takes a row out again (a blank prefix or name, a cancelled insertion).
  void RemoveCurrentRow();

  void DrawList();

 private:
  enum class Next { Stay, Leave };

  void Open(std::string_view lastSpotPrefix);
  void Leave();
  Next Key(KeyCode key);
  Next Mouse(const MouseEvent& mouse);
  Next StatusLineClick(int column);
  void ScrollBarPress(const MouseEvent& mouse);
  void DragThumb();
  void EditRow(int field, bool insertMode);
  void InsertRow();
  void DeleteRow();
  void QuickSearch(uint8_t letter);
  void ExpireSearch();
  int SearchTimeoutMs();
  // Esc, a right click or the Esc legend with changes: the save question and its action.
  // `leaveAnyway`: the Esc legend leaves also when the question was not answered.
  Next AskToSave(bool leaveAnyway);
  bool SaveTable();
  void ReloadTable();
  void AfterSubScreen();

  DxccScreens& screens_;
  DxccListView view_;
  ScrollBar bar_;
  int changeCount_ = 0;
  bool prefixTyped_ = false;
  DxccEntry rowCopy_;
  uint8_t searchFirst_ = 0;
  uint64_t searchStartMs_ = 0;
};

void OpenDxccEditor(DxccScreens& screens, std::string_view lastSpotPrefix);

}  // namespace korval
