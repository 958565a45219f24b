/*
 * Drives the main loop one pass at a time on a station with a scripted console, clock, speaker and
 * TNC, and checks what the user, the node and the logs get from it. Small helpers queue keys or
 * received lines and then run passes; Outcome turns the difference an action made into a short
 * phrase, so that tables of keys and mouse clicks can state what they expect. The table tests
 * build a new station for each case, because an action leaves settings, mode and windows changed.
 * Later tests move the clock by hand to check the minute tick, the screen saver, the pacing of
 * presents and the bounds of a turn.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/app_test_station.h"
#include "app/shutdown.h"

namespace korval {
namespace {

constexpr int kStatusRow = 24;  // LINES=25, rows from 0
// The DX window of receive mode fills rows 1 to 23. In connected mode the monitor ends at row 22,
// as row 23 is the input line.
constexpr int kH = 23;          // MainBottom

// The call carries n, so a test can look for one particular spot on the screen. The frequency
// repeats after 300 spots and the time field after 1000. A line has 13 + 11 + 2 + 44 + 4 + 2 = 76
// characters, which fits the buffer with its closing null.
std::string SpotLine(int n) {
  char text[96];
  std::snprintf(text, sizeof text, "DX de SQ5AM: %11.1f  %-44s%04dZ\r", 14001.0 + n % 300,
                ("DL" + std::to_string(n) + "AB").c_str(), 1000 + n % 1000);
  return text;
}

// A wait of 0 keeps an idle pass from blocking; the default of -1 would wait for the next clock
// minute. The result is dropped, so a test that expects Quit calls MainLoopPass itself.
void Pass(StationRun& run) { MainLoopPass(*run.program, 0); }

// Spots of SpotLine for a burst that takes several passes (some 78 bytes each).
constexpr int kSeveralPasses = static_cast<int>(5 * kReceivePassBytes / 78);

// One pass takes a bounded number of bytes, so a long fill needs several. The TNC queue is empty
// on return.
void FillDx(StationRun& run, int count) {
  for (int n = 0; n < count; ++n) run.tnc->Receive(SpotLine(n));
  while (!run.tnc->incoming.empty()) Pass(run);
}

// Alt-M toggles the mode, so the station must be in receive mode here. A failed assertion leaves
// only this helper, not the test that called it.
void GoConnected(StationRun& run) {
  run.fake.console.PushKey(kKeyAltM);
  Pass(run);
  ASSERT_TRUE(run.program->Connected());
}

// One pass is enough for one key, as a pass reads a single input event.
void Press(StationRun& run, KeyCode key) {
  run.fake.console.PushKey(key);
  Pass(run);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The column counts from 1, as the status constants do, while the row text counts from 0. It reads
// the screen being drawn, not the last one presented.
char StatusCell(StationRun& run, int column) {
  return RowText(run.program->display->screen().Cells(), kStatusRow)[static_cast<std::size_t>(column - 1)];
}

TEST(MainLoopMarks, LostReceivedBytesShowInTheStatusLineForAMinuteAfterTheLastLoss) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Pass(run);
  EXPECT_EQ(StatusCell(run, kStatusBytesLostColumn), ' ');
  // The mark follows a change of the total, not its being above zero. The step from 700 to 900
  // restarts the minute, and the unchanged 900 later lets the mark lapse.
  run.tnc->lost = 700;
  Pass(run);
  EXPECT_EQ(StatusCell(run, kStatusBytesLostColumn), kBytesLostMark);
  run.fake.clock.Advance(30'000);
  run.tnc->lost = 900;
  Pass(run);
  run.fake.clock.Advance(59'000);
  Pass(run);
  EXPECT_EQ(StatusCell(run, kStatusBytesLostColumn), kBytesLostMark) << "the second loss started the minute again";
  GoConnected(run);
  EXPECT_EQ(StatusCell(run, kStatusBytesLostColumn), kBytesLostMark) << "connected mode shows it too";
  // 59 s and this 1 s make 60 s since the second loss, so the mark goes; entering connected mode
  // in between took no time on the test's clock.
  run.fake.clock.Advance(1'000);
  Pass(run);
  EXPECT_EQ(StatusCell(run, kStatusBytesLostColumn), ' ');
}

// What one action did, in words a table of cases can name.
std::string Outcome(StationRun& run, const std::function<void()>& action) {
  // Everything compared below is noted before the action runs. The first difference found gives
  // the answer, so the order of the checks decides which name wins when an action changes several
  // things at once.
  Program& program = *run.program;
  // A copy, because the action draws into the same buffer.
  const CellBuffer before = program.display->screen().Cells();
  const bool connected = program.Connected();
  const bool sound = program.settings.soundOn;
  const int alarm = program.settings.alarmLevel;
  const uint8_t printer = program.display->Status().printerIndicator;
  const bool dxHeld = program.dxWindow->ScrollBack();
  const int dxTop = program.dxWindow->Top();
  const bool monitorHeld = program.monitor->ScrollBack();
  const int monitorTop = program.monitor->Top();
  const std::string input = program.display->InputLineShown().text;
  const std::size_t sent = run.tnc->Accepted().size();

  // Runs the action. The text is that of the screen at its first wait for the user, and empty when
  // it never waited, which is how a dialog is told from an action that is done at once.
  const std::string dialog = ScreenDuringFirstWait(run, action);
  if (!dialog.empty()) {
    // Dialogs are recognised by the station's own message texts, so the checks follow the message
    // table rather than fixed wording.
    const MessageTable& m = program.messages;
    // Both help screens share the title; the Alt-W entry tells them apart.
    if (Contains(dialog, " H e l p ")) return Contains(dialog, "Alt-W   :") ? "connected help" : "receive help";
    if (Contains(dialog, m[25])) return "exit question";
    if (Contains(dialog, m[73])) return "clear dx question";
    if (Contains(dialog, m[74])) return "clear monitor question";
    if (Contains(dialog, m[109])) return "busy notice";
    if (Contains(dialog, m[98])) return "capture dialog";
    if (Contains(dialog, m[99])) return "send dialog";
    if (Contains(dialog, m[100])) return "save dialog";
    if (Contains(dialog, m[110]) || Contains(dialog, m[111])) return "password notice";
    if (Contains(dialog, m[71])) return "country window";
    if (Contains(dialog, " I O T A ")) return "iota screen";
    if (Contains(dialog, m[52])) return "log notice";
    if (Contains(dialog, "SH/DX")) return "macro list";
    if (Contains(dialog, " Pfx   " + m.countryHeading)) return "dxcc list";
    // An unknown dialog returns its whole screen, so that a failed comparison shows what came up.
    return "other dialog:\n" + dialog;
  }
  // Looked at before the bytes sent: leaving connected mode also sends a Ctrl-X, and the case
  // tables expect the word "receive" for it.
  if (program.Connected() != connected) return program.Connected() ? "connected" : "receive";
  if (program.settings.soundOn != sound) return "sound";
  if (program.settings.alarmLevel != alarm) return "alarm";
  if (program.display->Status().printerIndicator != printer) return "printing";
  if (program.dxWindow->ScrollBack() != dxHeld || program.dxWindow->Top() != dxTop) {
    return "dx " + std::string(program.dxWindow->ScrollBack() ? "held" : "live") + " at " +
           std::to_string(program.dxWindow->Top());
  }
  if (run.tnc->Accepted().size() != sent) return "sent '" + run.tnc->Accepted().substr(sent) + "'";
  if (program.monitor->ScrollBack() != monitorHeld || program.monitor->Top() != monitorTop) {
    return "monitor " + std::string(program.monitor->ScrollBack() ? "held" : "live") + " at " +
           std::to_string(program.monitor->Top());
  }
  if (program.display->InputLineShown().text != input) return "input '" + program.display->InputLineShown().text + "'";
  // The last resort catches drawing that none of the named checks explains, so "nothing" also
  // means that no cell of the screen changed.
  if (program.display->screen().Cells() != before) return "screen changed:\n" + ScreenText(program.display->screen().Cells());
  return "nothing";
}

struct KeyCase {
  // A failing case prints this code in hexadecimal.
  KeyCode key;
  // A phrase exactly as Outcome builds it.
  std::string expected;
};

TEST(ReceiveKeys, EachKeyRunsItsAction) {
  const int spots = 60;
  const std::vector<KeyCase> cases = {
      {kKeyAltP, "printing"},          {kKeyAltD, "nothing"},
      {kKeyAltG, "sound"},             {kKeyAltX, "exit question"},
      {kKeyAltB, "alarm"},             {kKeyAltN, "clear dx question"},
      {kKeyAltM, "connected"},         {kKeyF1, "receive help"},
      {kKeyF2, "log notice"},          {kKeyF3, "log notice"},
      {kKeyF4, "log notice"},          {kKeyF5, "log notice"},
      {kKeyF6, "log notice"},          {kKeyF7, "log notice"},
      {kKeyF8, "dxcc list"},           {kKeyF9, "iota screen"},
      {kKeyF10, "country window"},     {kKeyHome, "dx held at 1"},
      {kKeyCtrlHome, "dx held at 1"},  {kKeyUp, "dx held at " + std::to_string(spots - kH)},
      {kKeyPgUp, "dx held at " + std::to_string(spots - 2 * kH + 1)},
      {kKeyAltW, "nothing"},           {kKeyAltF1, "nothing"},
      {kKeyEsc, "nothing"},            {static_cast<KeyCode>('a'), "nothing"},
      {kKeyDown, "nothing"},           {kKeyEnd, "nothing"},
  };
  for (const KeyCase& c : cases) {
    StationRun run;
    ASSERT_TRUE(run.Started());
    FillDx(run, spots);
    EXPECT_EQ(Outcome(run, [&] { Press(run, c.key); }), c.expected) << std::hex << c.key;
  }
}

TEST(ReceiveKeys, WhileTheDxWindowIsHeldOnlyTheScrollKeysWork) {
  const int spots = 60;
  // The top line of the live window: 60 - 22 = 38, which puts spots 38 to 60 on the 23 rows.
  const int live = spots - (kH - 1);
  const int heldAt = 20;
  const std::vector<KeyCase> cases = {
      {kKeyEsc, "dx live at " + std::to_string(live)},     {kKeyEnd, "dx live at " + std::to_string(live)},
      {kKeyCtrlEnd, "dx live at " + std::to_string(live)}, {kKeyHome, "dx held at 1"},
      {kKeyCtrlHome, "dx held at 1"},                      {kKeyUp, "dx held at 19"},
      {kKeyPgUp, "dx held at 1"},                          {kKeyDown, "dx held at 21"},
      {kKeyPgDn, "dx live at " + std::to_string(live)},  // a page down, no further than live
      {kKeyF1, "nothing"},  {kKeyF8, "nothing"},  {kKeyF9, "nothing"},  {kKeyF10, "nothing"}, {kKeyAltX, "nothing"},
      {kKeyAltM, "nothing"}, {kKeyAltG, "nothing"}, {kKeyAltN, "nothing"}, {kKeyAltP, "nothing"},
  };
  for (const KeyCase& c : cases) {
    StationRun run;
    ASSERT_TRUE(run.Started());
    FillDx(run, spots);
    Press(run, kKeyHome);
    for (int i = 1; i < heldAt; ++i) Press(run, kKeyDown);
    ASSERT_EQ(run.program->dxWindow->Top(), heldAt);
    EXPECT_EQ(Outcome(run, [&] { Press(run, c.key); }), c.expected) << std::hex << c.key;
  }
}

TEST(ConnectedKeys, EachKeyRunsItsAction) {
  const int lines = 60;
  // The monitor has 22 rows, and a page is one row less, 21 lines, so one line stays in view from
  // page to page.
  const int page = kH - 2;
  // Alt-F1 is set in lower case in the configuration below and is expected at the TNC in capitals
  // with a carriage return. Esc has no action of its own in this mode: it lands in the input line
  // as a character.
  const std::vector<KeyCase> cases = {
      {kKeyAltW, "save dialog"},   {kKeyAltR, "capture dialog"},
      {kKeyAltP, "password notice"},
      {kKeyAltS, "send dialog"},   {kKeyAltD, "nothing"},  // no shell in this station
      {kKeyAltG, "sound"},         {kKeyAltX, "exit question"},
      {kKeyAltB, "alarm"},         {kKeyAltN, "clear monitor question"},
      {kKeyAltM, "receive"},       {kKeyF1, "connected help"},
      {kKeyF2, "nothing"},         {kKeyF7, "nothing"},
      {kKeyF8, "dxcc list"},       {kKeyF9, "iota screen"},
      {kKeyF10, "country window"},
      {kKeyPgUp, ""},  // two pages above the newest line: set once the count is known
      {kKeyHome, "monitor held at 1"}, {kKeyCtrlHome, "monitor held at 1"},
      {kKeyUp, "input 'ABC'"},     {kKeyDown, "nothing"},
      {kKeyPgDn, "nothing"},       {kKeyEnd, "nothing"},
      {kKeyAltF1, "sent 'SH/DX\r'"},
      {kKeyAltF10, "macro list"},
      {static_cast<KeyCode>('a'), "input 'a'"},
      {kKeyEsc, "input '\x1b'"},
  };
  for (const KeyCase& c : cases) {
    StationRun run;
    run.station.WriteConfig(
        "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nMOUSE=1\nALTF1=\"sh/dx\"\n");
    ASSERT_TRUE(run.Started());
    GoConnected(run);
    for (int n = 0; n < lines; ++n) run.tnc->Receive("line " + std::to_string(n) + "\r");
    while (!run.tnc->incoming.empty()) Pass(run);
    run.fake.console.PushText("ABC\r");
    // Three letters and the return are four events, and a pass reads one of them.
    for (int i = 0; i < 4; ++i) Pass(run);
    // The Up case depends on this one entry: it brings ABC back into the input line.
    ASSERT_EQ(run.program->inputLine->HistoryCount(), 1);
    const int count = run.program->monitor->Count();
    // The count is read from the monitor, as more than the 60 received lines may be in it by now.
    // A count of 62, for example, would put the top at 62 - 42 = 20.
    const std::string expected = c.key == kKeyPgUp ? "monitor held at " + std::to_string(count - 2 * page) : c.expected;
    EXPECT_EQ(Outcome(run, [&] { Press(run, c.key); }), expected) << std::hex << c.key;
  }
}

// Columns are counted from 1 here, as the legend and status texts are laid out.
struct ClickCase {
  bool connected;
  int row;  // from 0
  int column;
  std::string expected;
};

TEST(MouseZones, LegendAndStatusCellsRunTheirActions) {
  // The lengths of three message texts, on which the clickable zones of the status line depend.
  // The mode text starts at column 15, so with 12 characters its zone ends at 26 and column 27
  // does nothing. The exit zone grows to the left instead: with 4 characters it starts at 74 - 4 =
  // 70.
  const int m28 = 12, m29 = 14, m7 = 4;  // "Receive mode", "Connected mode", "Exit"
  const int legend = 0;
  // Most zones are probed at their first and last column and just outside, where an error of one
  // column would show. The two modes have different legends, so the same column can run another
  // action: the IOTA zone is 61 to 67 in receive mode and 59 to 65 in connected mode.
  const std::vector<ClickCase> cases = {
      {false, legend, 1, "nothing"},         {false, legend, 2, "receive help"},
      {false, legend, 8, "receive help"},    {false, legend, 9, "nothing"},
      {false, legend, 10, "nothing"},        {false, legend, 11, "log notice"},
      {false, legend, 15, "log notice"},     {false, legend, 16, "nothing"},
      {false, legend, 18, "log notice"},     {false, legend, 23, "log notice"},
      {false, legend, 26, "log notice"},     {false, legend, 31, "nothing"},
      {false, legend, 32, "log notice"},     {false, legend, 39, "log notice"},
      {false, legend, 51, "log notice"},     {false, legend, 52, "nothing"},
      {false, legend, 53, "dxcc list"},      {false, legend, 59, "dxcc list"},
      {false, legend, 60, "nothing"},        {false, legend, 61, "iota screen"},
      {false, legend, 67, "iota screen"},    {false, legend, 68, "nothing"},
      {true, legend, 48, "nothing"},         {true, legend, 49, "dxcc list"},
      {true, legend, 55, "dxcc list"},
      {false, legend, 69, "country window"},
      {false, legend, 79, "country window"}, {false, legend, 80, "nothing"},
      {true, legend, 2, "connected help"},   {true, legend, 8, "connected help"},
      {true, legend, 10, "nothing"},         {true, legend, 11, "capture dialog"},
      {true, legend, 58, "nothing"},         {true, legend, 59, "iota screen"},
      {true, legend, 65, "iota screen"},     {true, legend, 66, "nothing"},
      {true, legend, 23, "capture dialog"},  {true, legend, 24, "nothing"},
      {true, legend, 25, "send dialog"},     {true, legend, 34, "send dialog"},
      {true, legend, 35, "nothing"},
      {true, legend, 36, "save dialog"},     {true, legend, 45, "save dialog"},
      {true, legend, 68, "nothing"},         {true, legend, 69, "country window"},
      {true, legend, 79, "country window"},
      {false, kStatusRow, 14, "nothing"},    {false, kStatusRow, 15, "connected"},
      {false, kStatusRow, m28 + 14, "connected"}, {false, kStatusRow, m28 + 15, "nothing"},
      {false, kStatusRow, 59, "connected"},  {false, kStatusRow, 60, "nothing"},
      {false, kStatusRow, 61, "printing"},   {false, kStatusRow, 63, "sound"},
      {false, kStatusRow, 64, "nothing"},    {false, kStatusRow, 65, "alarm"},
      {false, kStatusRow, 73 - m7, "nothing"}, {false, kStatusRow, 74 - m7, "exit question"},
      {false, kStatusRow, 79, "exit question"},
      {true, kStatusRow, 14, "nothing"},     {true, kStatusRow, 15, "receive"},
      {true, kStatusRow, m29 + 14, "receive"}, {true, kStatusRow, m29 + 15, "nothing"},
      {true, kStatusRow, 59, "receive"},     {true, kStatusRow, 61, "macro list"},
      {true, kStatusRow, 63, "sound"},       {true, kStatusRow, 65, "alarm"},
      {true, kStatusRow, 74 - m7, "exit question"}, {true, kStatusRow, 79, "exit question"},
  };
  for (const ClickCase& c : cases) {
    StationRun run;
    run.station.WriteConfig(
        "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nMOUSE=1\nALTF1=\"sh/dx\"\n");
    ASSERT_TRUE(run.Started());
    // The zone limits in the table hold only for texts of these lengths. A changed message stops
    // the test here instead of failing in many unrelated cases.
    ASSERT_EQ(static_cast<int>(run.program->messages[28].size()), m28);
    ASSERT_EQ(static_cast<int>(run.program->messages[29].size()), m29);
    ASSERT_EQ(static_cast<int>(run.program->messages[7].size()), m7);
    FillDx(run, 30);
    if (c.connected) GoConnected(run);
    const std::string outcome = Outcome(run, [&] {
      // The console counts columns from 0, the table from 1.
      run.fake.console.PushClick(c.column - 1, c.row);
      // Press and release are two events and need a pass each. Both run inside the action, so the
      // outcome covers the whole click.
      Pass(run);
      Pass(run);  // the release
    });
    EXPECT_EQ(outcome, c.expected) << (c.connected ? "connected" : "receive") << " row " << c.row << " column " << c.column;
  }
  // Only the left button clicks a zone.
  StationRun run;
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(Outcome(run, [&] {
              // Column 62 from 0 is 63 in the table, where the left button switches the sound.
              run.fake.console.PushClick(62, kStatusRow, kMouseRight);
              Pass(run);
              Pass(run);
            }),
            "nothing");
}

TEST(Receiving, ANoticeRaisedByAReceivedLineDoesNotSendTheRestOfTheBurstElsewhere) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  // This has to come before the change of mode: in connected mode Alt-P brings up the password
  // notice instead.
  Press(run, kKeyAltP);  // spot printing on
  GoConnected(run);
  // The printer goes off line: the spot's line brings up the not-ready notice mid-burst.
  run.printer.failAfterBytes = 0;
  run.tnc->Receive("first line\r");
  run.tnc->Receive(SpotLine(1));
  run.tnc->Receive("after the notice\r");
  // All three lines are far below the byte limit of a pass, so one pass takes them, with the
  // notice opening and closing in the middle.
  Pass(run);
  const CellBuffer& screen = program.display->screen().Cells();
  EXPECT_EQ(RowText(screen, 1, 0, 9), "first line");
  EXPECT_EQ(RowText(screen, 2, 0, 11), "DX de SQ5AM:");
  EXPECT_EQ(RowText(screen, 3, 0, 15), "after the notice") << ScreenText(screen);
  // The input row must be blank: nothing of the burst may have been written where the cursor of
  // the input line stands.
  EXPECT_EQ(RowText(screen, kStatusRow - 1, 0, 78), std::string(79, ' '));
  EXPECT_EQ(program.monitor->CursorX(), 1);
  // Three lines fill rows 1 to 3, so the next one would start at row 4.
  EXPECT_EQ(program.monitor->CursorY(), 4);
  EXPECT_EQ(program.display->screen().Cursor(), (CursorState{kStatusRow - 1, 0, CursorShape::Normal}));
}

TEST(IotaScreenInTheLoop, ReceivedLinesWaitForItAndAShutdownEndsItInOrder) {
  for (bool connected : {false, true}) {
    StationRun run;
    ASSERT_TRUE(run.Started());
    if (connected) GoConnected(run);
    Display& display = *run.program->display;
    // A spot arrives while the screen is open; a status letter is changed, then the program is told to end.
    int turns = 0;
    // The service runs while the IOTA screen waits, which lets the test act from inside that one
    // pass. The first turn queues a spot, Enter and the new status letter; a later turn, with the
    // keys used up, asks for the shutdown.
    display.SetTickService([&] {
      if (++turns == 1) {
        run.tnc->Receive(SpotLine(1));
        run.fake.console.PushKey(kKeyEnter);
        run.fake.console.PushText("w");
      } else if (run.fake.console.ScriptedEvents() == 0) {
        EXPECT_EQ(run.program->dxWindow->Count(), 0);  // the screen holds the loop
        run.fake.signals.RequestShutdown();
      }
    });
    run.fake.console.PushKey(kKeyF9);
    // One pass does it all in order: the key opens the screen, its end lets the loop take the
    // waiting spot, and the shutdown request is looked at after that.
    EXPECT_EQ(MainLoopPass(*run.program, 0), LoopResult::Quit) << connected;
    // The service refers to locals of this loop body, so the display must let go of it before they
    // end.
    display.SetTickService(nullptr);
    // Nothing received was lost: the spot went through after the screen had closed.
    EXPECT_EQ(run.program->dxWindow->Count(), 1) << connected;
    // Typed as a small w, the status is kept as a capital.
    EXPECT_EQ(run.program->iota.IotaStatus(1), 'W') << connected;
    // Saving would leave a backup copy. The changed status is in memory, but the shutdown has not
    // saved the table.
    EXPECT_FALSE(fs::exists(run.station.dir() / "IOTA.BAK")) << connected;
    // Lines count from 1, so this is the only spot.
    EXPECT_EQ(std::string(run.program->dxWindow->Lines()[1].Text()).substr(0, 12), "DX de SQ5AM:") << connected;
  }
}

TEST(ModeSwitch, EachModeRebuildsItsScreenAndLeavingSendsOneCtrlX) {
  StationRun run;
  // Monitor, DX window and input line get different colours, so the attribute of a cell shows
  // which area was drawn there.
  run.station.WriteConfig(
      "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nMOUSE=1\n"
      "TCOLINFO=7\nBCOLINFO=1\nTCOLMON=14\nBCOLMON=0\nTCOLINPUT=15\nBCOLINPUT=2\n");
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  const ColourTable& colours = program.colours;
  const int inputRow = kStatusRow - 1;
  // Collects the attribute of the first cell of each row into one string, so a single comparison
  // covers a whole window.
  auto attrColumn = [&](int first, int last) {
    std::string attrs;
    for (int row = first; row <= last; ++row) attrs += static_cast<char>(AttrAt(run.fake.console.Presented(), row, 0));
    return attrs;
  };

  GoConnected(run);
  run.fake.console.PushText("hello");
  for (int i = 0; i < 5; ++i) Pass(run);
  // A reference, not a copy: the checks after the later mode changes read the newly presented
  // screens through it.
  const CellBuffer& screen = run.fake.console.Presented();
  EXPECT_EQ(RowText(screen, 0, 0, 78), program.messages.connectedLegend);
  EXPECT_EQ(RowText(screen, kStatusRow, 14, 27), program.messages[29]);
  EXPECT_EQ(program.display->StatusScreen(), ScreenState::Connected);
  EXPECT_EQ(attrColumn(1, kH - 1), std::string(kH - 1, static_cast<char>(colours.Attribute(kMon))));
  EXPECT_EQ(AttrAt(screen, inputRow, 0), colours.Attribute(kInput));
  EXPECT_EQ(run.fake.console.PresentedCursor(), (CursorState{inputRow, 5, CursorShape::Normal}));

  const std::size_t sent = run.tnc->Accepted().size();
  Press(run, kKeyAltM);
  EXPECT_FALSE(program.Connected());
  // The bytes accepted since the key must be exactly one Ctrl-X, code 0x18; a second one or any
  // other byte fails.
  EXPECT_EQ(run.tnc->Accepted().substr(sent), "\x18");
  EXPECT_EQ(RowText(screen, 0, 0, 78), program.messages.receiveLegend);
  EXPECT_EQ(RowText(screen, kStatusRow, 14, 25), program.messages[28]);
  EXPECT_EQ(program.display->StatusScreen(), ScreenState::Receive);
  EXPECT_EQ(attrColumn(1, kH), std::string(kH, static_cast<char>(colours.Attribute(kInfo))));
  // Receive mode has no input line, so the cursor is hidden.
  EXPECT_EQ(run.fake.console.PresentedCursor().shape, CursorShape::Hidden);

  // Coming back shows the text that was being typed.
  GoConnected(run);
  EXPECT_EQ(RowText(screen, inputRow, 0, 4), "hello");
  EXPECT_EQ(run.fake.console.PresentedCursor(), (CursorState{inputRow, 5, CursorShape::Normal}));
}

TEST(ModeSwitch, LeavingIsRefusedWhileACaptureOrASendRuns) {
  for (bool capture : {true, false}) {
    StationRun run;
    ASSERT_TRUE(run.Started());
    GoConnected(run);
    Program& program = *run.program;
    // The mode flags are set directly; the refusal depends on them, and no file or dialog is
    // needed.
    if (capture) {
      program.mode.SetCapturing(true);
    } else {
      program.mode.SetSending(true);
    }
    // Clears earlier tones so that the first one recorded below belongs to the refusal.
    run.fake.speaker.Clear();
    const std::size_t sent = run.tnc->Accepted().size();
    EXPECT_EQ(Outcome(run, [&] { Press(run, kKeyAltM); }), "busy notice");
    EXPECT_TRUE(program.Connected());
    // The refusal must come before the Ctrl-X, or the node would be told of a leave that did not
    // happen.
    EXPECT_EQ(run.tnc->Accepted().size(), sent);
    ASSERT_FALSE(run.fake.speaker.Tones().empty());
    EXPECT_EQ(run.fake.speaker.Tones().front(), (ToneRecord{1200, 200}));
  }
}

TEST(UpdateClock, ANewMinuteRedrawsTheStatusLineForTheModeInForce) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  EXPECT_EQ(RowText(run.fake.console.Presented(), kStatusRow, 33, 52), "Sun 15.06.97   12:00");
  run.fake.clock.SetNow({1997, 6, 16, 9, 5, 0, 0, 0});
  Pass(run);
  EXPECT_EQ(RowText(run.fake.console.Presented(), kStatusRow, 33, 52), "Mon 16.06.97   09:05");

  GoConnected(run);
  // The status line must be drawn for the state in force at the tick, here a capture, not for the
  // one at the last drawing.
  program.mode.SetCapturing(true);
  run.fake.clock.SetNow({1997, 6, 16, 9, 6, 0, 0, 0});
  Pass(run);
  EXPECT_EQ(program.display->StatusScreen(), ScreenState::ConnectedCapture);
  EXPECT_EQ(RowText(run.fake.console.Presented(), kStatusRow, 56, 56), "R");
  // The same minute again draws nothing.
  program.display->screen().PutChar(kStatusRow, 56, 'x');
  // An x was put over the R by hand. TickClock returns early while the minute is the same, so the
  // line does not fall due and the x stays; a needless redraw would bring back the R.
  Pass(run);
  EXPECT_EQ(RowText(run.fake.console.Presented(), kStatusRow, 56, 56), "x");
}

// The clock ticks apart from drawing: under the screen saver the recogniser still learns the
// date, and the status line shows the minute as soon as the saver has given the screen back.
struct ClockCase {
  bool connected;
  bool saver;
};

void StartClockRun(StationRun& run, const ClockCase& c) {
  // SCRSAVER=0 turns the saver off, and 60 starts it after a minute without activity.
  run.station.WriteConfig(std::string("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nSCRSAVER=") +
                          (c.saver ? "60" : "0") + "\n");
  ASSERT_TRUE(run.Started());
  if (c.connected) GoConnected(run);
}

// Idle passes, none waiting longer than a second, until `ms` have gone by.
void IdleFor(StationRun& run, uint64_t ms) {
  // The loop ends because the waits move the test's clock forward. Waits of at most a second give
  // the clock tick and the saver regular turns, as in a real idle hour.
  const uint64_t until = run.fake.clock.MonotonicMs() + ms;
  while (run.fake.clock.MonotonicMs() < until) MainLoopPass(*run.program, 1000);
}

// Twenty characters, columns 33 to 52 from 0, taken from what was presented, so a line drawn but
// not sent out does not count.
std::string ShownDateAndTime(StationRun& run) { return RowText(run.fake.console.Presented(), kStatusRow, 33, 52); }

TEST(ClockTick, TheDateRollsAtMidnightWithAndWithoutTheSaverInEitherMode) {
  for (const ClockCase c : {ClockCase{false, false}, ClockCase{false, true}, ClockCase{true, false}, ClockCase{true, true}}) {
    SCOPED_TRACE(std::string(c.connected ? "connected" : "receive") + (c.saver ? " with the saver" : " without the saver"));
    StationRun run;
    StartClockRun(run, c);
    run.fake.clock.SetNow({1997, 6, 15, 23, 58, 0, 0, 0});
    Pass(run);
    // 23:58:00 plus 150 s is 00:00:30 of the next day, so the minute to be shown is 00:00 of the
    // 16th.
    IdleFor(run, 150'000);  // past midnight, the saver up since about 23:59
    ASSERT_EQ(run.program->display->ScreenSaverActive(), c.saver);
    // Received traffic also ends the saver, so this pass must both date the spot and show the
    // status line that fell due under it.
    run.tnc->Receive(SpotLine(1));
    Pass(run);
    EXPECT_FALSE(run.program->display->ScreenSaverActive());
    EXPECT_EQ(run.program->recogniser->Spot().date, "16-Jun-97");
    EXPECT_EQ(ShownDateAndTime(run), "Mon 16.06.97   00:00");
  }
}

TEST(ClockTick, AKeyThatWakesTheSaverShowsTheMinuteThatPassedUnderIt) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "receive");
    StationRun run;
    StartClockRun(run, {connected, true});
    IdleFor(run, 62'000);
    ASSERT_TRUE(run.program->display->ScreenSaverActive());
    // A copy to compare with, as the minute about to pass must leave the saver's cells untouched.
    const CellBuffer saverScreen = run.program->display->screen().Cells();
    run.fake.clock.SetNow({1997, 6, 15, 12, 5, 10, 0, 0});
    Pass(run);
    // The minute is not drawn into the saver's screen, where it would be lost at the wake.
    EXPECT_EQ(run.program->display->screen().Cells(), saverScreen);
    run.fake.console.PushKey(KeyForCharacter('a'));
    // The key is read after the first look at the due status line and before the second, so the
    // minute appears in the same pass that ends the saver.
    Pass(run);
    EXPECT_FALSE(run.program->display->ScreenSaverActive());
    EXPECT_EQ(ShownDateAndTime(run), "Sun 15.06.97   12:05");
  }
}

// A burst of received lines keeps every turn busy; the screen goes out at most every 16 ms of it,
// when the stream pauses, and when a key waits, so what the user sees is never older than that.
class PresentPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run.Started());
    // Brings the presented screen up to date, so the tests count presents from a clean start. A
    // fatal failure in SetUp keeps the test body from running.
    Pass(run);  // idle: presented
    for (int n = 0; n < kBurstSpots; ++n) run.tnc->Receive(SpotLine(n));
  }
  int Presents() const { return run.fake.console.PresentCount(); }
  bool LastSpotPresented() const {
    return Contains(ScreenText(run.fake.console.Presented()), "DL" + std::to_string(kBurstSpots - 1) + "AB");
  }

  static constexpr int kBurstSpots = kSeveralPasses;
  StationRun run;
};

TEST_F(PresentPacing, ABurstWithinOneIntervalIsPresentedOnceWhenItEnds) {
  const int before = Presents();
  int turns = 0;
  while (!run.tnc->incoming.empty()) {
    // The clock stands still, so the interval never runs out, and with bytes pending and no key
    // waiting there is no reason to present.
    ASSERT_EQ(Presents(), before) << "turn " << turns;
    Pass(run);
    ++turns;
  }
  // 1050 spots of 76 bytes are 79800 bytes, about five passes of 16384. The check makes sure that
  // the burst really spans several turns.
  EXPECT_GT(turns, 3);
  EXPECT_EQ(Presents(), before + 1);
  EXPECT_TRUE(LastSpotPresented()) << ScreenText(run.fake.console.Presented());
  EXPECT_EQ(run.fake.console.Presented(), run.program->display->screen().Cells());
}

TEST_F(PresentPacing, ALongBurstIsPresentedEvery16Ms) {
  // Not a divisor of 16, so presents fall on the first turn past the interval: 6 and 12 ms are too
  // early, 18 ms is due.
  constexpr uint64_t kTurnMs = 6;
  uint64_t lastPresentMs = run.fake.clock.MonotonicMs();
  int presents = Presents();
  while (!run.tnc->incoming.empty()) {
    run.fake.clock.Advance(kTurnMs);
    Pass(run);
    const uint64_t now = run.fake.clock.MonotonicMs();
    if (Presents() != presents) {
      presents = Presents();
      // The pass that empties the queue may present early, because the stream has paused; the
      // minimum gap holds only while bytes are left.
      if (!run.tnc->incoming.empty()) {
        EXPECT_GE(now - lastPresentMs, 16u);
      }
      lastPresentMs = now;
    }
    // The upper bound holds for every pass, with or without a present: after one at 18 ms the age
    // is 0 again.
    EXPECT_LT(now - lastPresentMs, 16u) << "the user sees a screen older than 16 ms";
  }
  EXPECT_TRUE(LastSpotPresented());
}

TEST_F(PresentPacing, AWaitingKeyIsMetByACurrentScreen) {
  Pass(run);  // the burst has begun, not yet presented
  const int before = Presents();
  run.fake.console.PushKey(kKeyAltB);
  // Two keys are needed: the pass reads one, and the one still waiting makes the present due.
  run.fake.console.PushKey(kKeyAltB);
  Pass(run);  // takes the first key; the second waits
  // With bytes left and no time gone by, the present counted next can only come from the waiting
  // key.
  ASSERT_FALSE(run.tnc->incoming.empty());
  EXPECT_EQ(Presents(), before + 1);
  EXPECT_EQ(run.fake.console.Presented(), run.program->display->screen().Cells());
  EXPECT_EQ(run.program->settings.alarmLevel, 1) << "the waiting key is still to come";
  Pass(run);
  EXPECT_EQ(run.program->settings.alarmLevel, 2);
}

// Paced, a spot at a time: the pass that takes a spot presents it and then waits, with no empty
// pass in between. A pass that read a key, or left bytes for the next, does not wait.
TEST(PacedSpots, APassThatTookEveryByteAndNothingElseWaitsAtOnce) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Pass(run);
  for (int n = 0; n < 3; ++n) {
    const int waits = run.fake.events.Waits(), presents = run.fake.console.PresentCount();
    run.tnc->Receive(SpotLine(n));
    Pass(run);
    EXPECT_TRUE(run.tnc->incoming.empty());
    EXPECT_EQ(run.fake.console.PresentCount(), presents + 1) << n;
    EXPECT_EQ(run.fake.console.Presented(), run.program->display->screen().Cells()) << n;
    // Exactly one more wait: the pass found the queue empty and no key read, so it waited itself
    // instead of leaving that to an empty pass.
    EXPECT_EQ(run.fake.events.Waits(), waits + 1) << "spot " << n << ": the pass waited";
  }
  // Bytes and a key together: the key is read first, so the pass does not wait; the spot is in.
  run.tnc->Receive(SpotLine(10));
  run.fake.console.PushKey(kKeyAltB);
  const int waits = run.fake.events.Waits();
  Pass(run);
  EXPECT_EQ(run.program->settings.alarmLevel, 1);
  // The queue is empty here as well, but a key was read, and another may be behind it, so the loop
  // goes round again without a wait.
  EXPECT_EQ(run.fake.events.Waits(), waits);
  // More bytes than one turn takes: the pass does not wait while any are left.
  for (int n = 0; n < kSeveralPasses; ++n) run.tnc->Receive(SpotLine(100 + n));
  Pass(run);
  ASSERT_FALSE(run.tnc->incoming.empty());
  EXPECT_EQ(run.fake.events.Waits(), waits);
}

// ---- the log records of a turn ----

constexpr const char* kDiskConfig = "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nDISK=1\n";

std::size_t LogRecords(StationRun& run) {
  std::error_code error;
  const auto size = std::filesystem::file_size(run.program->startDir / "DXINFO.DAT", error);
  // A record has 80 bytes, and the division drops a partial one. With the error code the size
  // query does not throw, so a log that is not there yet counts as 0 records.
  return error ? 0 : static_cast<std::size_t>(size) / 80;
}

void FeedDirectly(Program& program, const std::string& text) {
  // The recogniser may take fewer bytes than offered and returns how many, so the rest is offered
  // again. This goes round the loop's receive path: no turn is started or ended, and the caller
  // decides about holding and writing records.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  while (!bytes.empty()) bytes = bytes.subspan(program.recogniser->FeedCharacters(bytes));
}

// Whatever a turn took is in the log when it ends, whole, and the next turn adds to it.
TEST(TurnRecords, TheLogHoldsEverySpotOfEachTurnWhenTheTurnEnds) {
  StationRun run;
  run.station.WriteConfig(kDiskConfig);
  ASSERT_TRUE(run.Started());
  Pass(run);
  // Both counts are compared as differences from here, so lines and records from the start of the
  // station do not matter.
  const std::size_t recordsBefore = LogRecords(run);
  const uint64_t linesBefore = run.program->recogniser->LinesFinished();
  for (int n = 0; n < kSeveralPasses; ++n) run.tnc->Receive(SpotLine(n));
  int turns = 0;
  while (!run.tnc->incoming.empty()) {
    Pass(run);
    ++turns;
    // The byte limit can cut a spot line in two. Such a line counts as finished only in the turn
    // that brings its end, and its record must appear in that same turn.
    EXPECT_EQ(LogRecords(run) - recordsBefore, run.program->recogniser->LinesFinished() - linesBefore) << "turn " << turns;
    EXPECT_EQ(run.program->recogniser->HeldLogRecords(), 0u);
  }
  EXPECT_GT(turns, 3);
  EXPECT_EQ(LogRecords(run) - recordsBefore, static_cast<std::size_t>(kSeveralPasses));
}

// A turn ends once it holds kTurnRecordsMax records or has run for the present interval (the
// time a modal screen waited for the user not counted), and never before its first line ends.
TEST(TurnRecords, ATurnIsBoundedByRecordsAndByTime) {
  StationRun run;
  run.station.WriteConfig(kDiskConfig);
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  int spot = 0;
  {
    // Holding starts before the bound is made, as in the loop, since the bound notes the held
    // records as its starting point.
    program.recogniser->HoldLogRecords();
    TurnBound turn(program);
    // The clock does not move in this block, so the record count alone can end the turn: 255 spots
    // leave it open, and the 256th ends it.
    for (std::size_t n = 1; n < kTurnRecordsMax; ++n) {
      FeedDirectly(program, SpotLine(spot++));
      ASSERT_FALSE(turn.Over()) << n;
    }
    FeedDirectly(program, SpotLine(spot++));
    EXPECT_TRUE(turn.Over());
    // Empties the held records. The blocks below add three spots at most, far from the limit, so
    // there only the time can end a turn.
    WriteLogRecords(program);
  }
  {
    TurnBound turn(program);
    // The full 16 ms have passed, but Over compares the count of finished lines first and says no
    // while it is unchanged. The next spot makes it look at the clock: 16 - 0 reaches the bound.
    run.fake.clock.Advance(kPresentIntervalMs);
    EXPECT_FALSE(turn.Over()) << "no line has ended yet: the turn takes at least one";
    FeedDirectly(program, SpotLine(spot++));
    EXPECT_TRUE(turn.Over());
  }
  {
    TurnBound turn(program);
    // One millisecond short: with 15 ms gone the finished line does not end the turn.
    run.fake.clock.Advance(kPresentIntervalMs - 1);
    FeedDirectly(program, SpotLine(spot++));
    EXPECT_FALSE(turn.Over());
    // By the clock the turn is now over 500 ms old, but Over counts from the end of the last wait
    // when that is later than the start, so the age is 0 again.
    program.display->WaitKeyOrTimeout(500);  // a notice of the turn's line
    FeedDirectly(program, SpotLine(spot++));
    EXPECT_FALSE(turn.Over()) << "the notice's wait is not the turn's time";
    // Sixteen milliseconds after the wait ended the bound is reached, which shows that a wait
    // moves the start of the count and does not switch the limit off.
    run.fake.clock.Advance(kPresentIntervalMs);
    FeedDirectly(program, SpotLine(spot++));
    EXPECT_TRUE(turn.Over());
  }
}

// Anything that reads or rewrites the logs finds every record taken so far in them, even when it
// runs while a turn still holds records.
TEST(TurnRecords, TheExitWritesTheRecordsATurnHolds) {
  StationRun run;
  run.station.WriteConfig(kDiskConfig);
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  const std::size_t before = LogRecords(run);
  program.recogniser->HoldLogRecords();
  FeedDirectly(program, SpotLine(1) + SpotLine(2));
  // Both spots are recognised but held, so the log has not grown. Without this check the test
  // would also pass if holding did nothing.
  ASSERT_EQ(LogRecords(run), before);
  ShutDown(program);
  // The exit ran in the middle of a turn, with no end of turn to write the records, so ShutDown
  // has to do it.
  EXPECT_EQ(LogRecords(run), before + 2);
}

}  // namespace
}  // namespace korval
