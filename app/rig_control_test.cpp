#include "app/rig_control.h"

#include <gtest/gtest.h>

#include "app/app_test_station.h"
#include "app/main_loop.h"
#include "config/added_messages.h"
#include "rig/rig_fault_text.h"
#include "tests/support/fake_rig.h"
#include "ui/status_line.h"

namespace korval {
namespace {

constexpr int kStatusRow = 24;  // LINES=25, rows from 0

// A station with a fake radio on 7010.0 kHz, CW, which has a data mode.
struct RigRun {
  StationRun run;
  FakeRig* rig = nullptr;

  explicit RigRun(bool withRig = true) {
    run.station.WriteConfig(
        "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nMOUSE=1\nMYCALL=N0CALL\nANN=1\nTALK=1\n");
    if (withRig) {
      run.openRig = [this](const Settings&, std::function<void()>) {
        auto made = std::make_unique<FakeRig>();
        made->state.frequencyHz = 7'010'000;
        made->state.mode = RigMode::Cw;
        made->state.hasDataMode = true;
        rig = made.get();
        return made;
      };
    }
    EXPECT_TRUE(run.Started());
    Pass();
  }
  Program& program() { return *run.program; }
  void Pass() { MainLoopPass(*run.program, 0); }
  void Receive(const std::string& line) {
    run.tnc->Receive(line + "\r");
    while (!run.tnc->incoming.empty()) Pass();
  }
  void Press(KeyCode key) {
    run.fake.console.PushKey(key);
    Pass();
  }
  void Click(int column, int row) {
    run.fake.console.PushClick(column, row);
    Pass();
    Pass();
  }
  std::string StatusText() { return RowText(run.program->display->screen().Cells(), kStatusRow, 0, 78); }
  // The mode word's field, columns 15 ... 32.
  std::string ModeField() { return StatusText().substr(14, 18); }
};

std::string Spot(const char* frequency, const char* call, const char* comment) {
  char text[96];
  std::snprintf(text, sizeof text, "DX de SQ5AM: %11s  %-12s %-31s1200Z", frequency, call, comment);
  return text;
}

// Row of the screen (from 0) of DX line `number` while the window is live and not full.
int RowOfLine(int number) { return number; }

TEST(RigTune, AClickOnASpotLineTunesToItsFrequencyAndAnalysedModeAndMarksTheLine) {
  struct Case {
    const char* frequency;
    const char* comment;
    TuneRequest expected;
  };
  const Case cases[] = {
      {"14025.0", "", {14'025'000, RigMode::Cw}},         // CW part of 20 m
      {"3790.0", "", {3'790'000, RigMode::Lsb}},          // SSB below 10 MHz
      {"14205.5", "", {14'205'500, RigMode::Usb}},        // SSB above
      {"14080.0", "RTTY", {14'080'000, RigMode::PktUsb}},  // data mode on a rig that has one
      {"144300.0", "", {144'300'000, RigMode::None}},     // no mode distinction: the rig keeps its mode
  };
  RigRun r;
  for (const Case& c : cases) r.Receive(Spot(c.frequency, "DL1ABC", c.comment));
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(cases[n - 1].frequency);
    r.Click(10, RowOfLine(n));
    ASSERT_EQ(r.rig->requests.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(r.rig->requests.back(), cases[n - 1].expected);
    // Only the line tuned to is marked, in swapped colours.
    for (int line = 1; line <= 5; ++line) EXPECT_EQ(r.program().dxWindow->Tuned(line), line == n);
    const uint8_t shown = AttrAt(r.program().display->screen().Cells(), RowOfLine(n), 0);
    EXPECT_NE(shown, r.program().dxWindow->Lines()[n].attr);
    EXPECT_EQ(AttrAt(r.program().display->screen().Cells(), RowOfLine(n == 1 ? 2 : 1), 0),
              r.program().dxWindow->Lines()[n == 1 ? 2 : 1].attr);
  }
  // The mark stays with its line while newer spots arrive.
  r.Receive(Spot("21010.0", "JA1XYZ", ""));
  EXPECT_TRUE(r.program().dxWindow->Tuned(5));
  // ... and goes with it when the full buffer (DXBUF=100) drops it.
  for (int n = 0; n < 100; ++n) r.Receive(Spot(std::to_string(28001 + n).c_str(), "JA1XYZ", ""));
  for (int line = 1; line <= 100; ++line) EXPECT_FALSE(r.program().dxWindow->Tuned(line)) << line;
}

TEST(RigTune, LinesWithoutAFrequencyAndEmptyRowsDoNothing) {
  RigRun r;
  // Node lines of these kinds end with two bells.
  r.Receive("WWV de K1ABC <15>:   SFI=93, A=12, K=2, Quiet\a\a");
  r.Receive("To ALL de DL2XYZ: meeting at 20 UTC on 3.720\a\a");
  r.Receive("N0CALL de DL1ABC: QSY 14.025?");
  const int others = r.program().dxWindow->Count();
  ASSERT_GE(others, 2);
  for (int row = 1; row <= others; ++row) r.Click(10, RowOfLine(row));
  r.Receive(Spot("14025.0", "DL1ABC", ""));
  r.Click(10, RowOfLine(10));  // below the last line
  EXPECT_TRUE(r.rig->requests.empty());
  EXPECT_FALSE(r.program().dxWindow->Tuned(others + 1));
  // Grab skips the lines without a frequency too.
  r.Receive("To ALL de DL3XYZ: new beacon on 50.010\a\a");
  ASSERT_EQ(r.program().dxWindow->Count(), others + 2);
  r.Press(kKeyAltT);
  ASSERT_EQ(r.rig->requests.size(), 1u);
  EXPECT_EQ(r.rig->requests[0].frequencyHz, 14'025'000);
  EXPECT_TRUE(r.program().dxWindow->Tuned(others + 1));
}

TEST(RigTune, GrabTunesToTheNewestSpotAlsoInScrollBack) {
  RigRun r;
  for (int n = 0; n < 40; ++n) r.Receive(Spot(std::to_string(14001 + n).c_str(), "DL1ABC", ""));
  r.Press(kKeyPgUp);
  ASSERT_TRUE(r.program().dxWindow->ScrollBack());
  // A click on a held line tunes to that line.
  const int held = r.program().dxWindow->LineAtRow(3);
  r.Click(10, 3);
  ASSERT_EQ(r.rig->requests.size(), 1u);
  EXPECT_EQ(r.rig->requests[0].frequencyHz, (14001 + held - 1) * 1000);
  r.Press(kKeyEsc);
  r.Press(kKeyAltT);
  ASSERT_EQ(r.rig->requests.size(), 2u);
  EXPECT_EQ(r.rig->requests[1].frequencyHz, 14'040'000);
  EXPECT_TRUE(r.program().dxWindow->Tuned(40));
  EXPECT_FALSE(r.program().dxWindow->Tuned(held));
}

TEST(RigTune, ATuneWhileTheRadioIsSilentIsDroppedWithANoticeAndTheMarkStays) {
  RigRun r;
  r.Receive(Spot("14025.0", "DL1ABC", ""));
  r.Receive(Spot("14030.0", "DL2ABC", ""));
  r.Click(10, RowOfLine(1));
  r.rig->Fail(RigFault{RigFaultKind::NotAnswering, "localhost:4532", "Communication timed out"});
  r.Pass();
  const std::string notice = ScreenDuringFirstWait(r.run, [&] { r.Click(10, RowOfLine(2)); });
  EXPECT_NE(notice.find(r.program().messages[kRigTuneDroppedMessage]), std::string::npos) << notice;
  EXPECT_EQ(r.rig->dropped, 1);
  EXPECT_EQ(r.rig->requests.size(), 1u);
  EXPECT_TRUE(r.program().dxWindow->Tuned(1));
  EXPECT_FALSE(r.program().dxWindow->Tuned(2));
}

TEST(RigTune, WithoutARigClicksOnDxLinesAndTheRigKeysDoNothing) {
  RigRun r(false);
  r.Receive(Spot("14025.0", "DL1ABC", ""));
  const std::string before = ScreenText(r.program().display->screen().Cells());
  r.Click(10, RowOfLine(1));
  r.Press(kKeyAltT);
  EXPECT_EQ(ScreenText(r.program().display->screen().Cells()), before);
  EXPECT_FALSE(r.program().dxWindow->Tuned(1));
  // Neither does the status line show a frequency.
  EXPECT_EQ(r.ModeField(), "Receive mode      ");
}

TEST(RigStatus, TheFrequencyAndTheSilentMarkFollowTheRadioInBothModes) {
  RigRun r;
  // The frequency ends before the mark's cell, the last of the field.
  EXPECT_EQ(r.ModeField(), "Receive    7010.0 ");
  r.rig->state.frequencyHz = 14'025'340;
  r.Pass();
  EXPECT_EQ(r.ModeField(), "Receive   14025.3 ");
  r.rig->Fail(RigFault{RigFaultKind::NotAnswering, "localhost:4532", "Communication timed out"});
  r.Pass();
  EXPECT_EQ(r.ModeField(), "Receive   14025.3?");
  EXPECT_EQ(r.StatusText()[kStatusRigMarkColumn - 1], kRigSilentMark);
  r.Press(kKeyAltM);
  ASSERT_TRUE(r.program().Connected());
  EXPECT_EQ(r.ModeField(), "Connected 14025.3?");
  r.rig->state.answering = true;
  r.rig->state.frequencyHz = 144'300'000;
  r.Pass();
  // No room for the whole short word: it is cut, the frequency stands whole.
  EXPECT_EQ(r.ModeField(), "Connecte 144300.0 ");
  // The mode word's click zone ends with the word: a click on the frequency switches nothing.
  r.Click(27, kStatusRow);
  EXPECT_TRUE(r.program().Connected());
  r.Click(16, kStatusRow);
  EXPECT_FALSE(r.program().Connected());
}

TEST(RigStatus, AFailureIsToldOnceInTheMonitorWindowWhenItIsOnShow) {
  RigRun r;
  const RigFault fault{RigFaultKind::NotOpened, "/dev/ttyUSB0", "IO error"};
  r.rig->Fail(fault);
  r.Pass();
  r.Press(kKeyAltM);
  r.Pass();
  const std::string text = RigFaultText(fault, r.program().messages);
  const std::string screen = ScreenText(r.program().display->screen().Cells());
  const auto first = screen.find(text);
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_EQ(screen.find(text, first + 1), std::string::npos);
}

TEST(RigSpotKey, ConnectedModePutsTheDxCommandOfTheRadiosFrequencyInTheInputLine) {
  RigRun r;
  r.Press(kKeyAltM);
  r.run.fake.console.PushText("junk");
  while (r.run.fake.console.ScriptedEvents() > 0) r.Pass();
  r.rig->state.frequencyHz = 14'025'260;
  r.Press(kKeyAltQ);
  const InputLineState& line = r.program().display->InputLineShown();
  EXPECT_EQ(line.text, "DX 14025.3 ");
  EXPECT_EQ(line.cursorIndex, 12);
  // The callsign follows at the cursor.
  r.run.fake.console.PushText("DL1ABC");
  while (r.run.fake.console.ScriptedEvents() > 0) r.Pass();
  EXPECT_EQ(r.program().display->InputLineShown().text, "DX 14025.3 DL1ABC");
  // A radio that never answered has no frequency to spot: the line stays.
  RigRun silent;
  silent.rig->state = RigState{};
  silent.Pass();
  silent.Press(kKeyAltM);
  silent.Press(kKeyAltQ);
  EXPECT_EQ(silent.program().display->InputLineShown().text, "");
}

}  // namespace
}  // namespace korval
