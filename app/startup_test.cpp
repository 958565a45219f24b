#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_test_station.h"
#include "app/main_loop.h"
#include "app/receive_path.h"
#include "ui/status_line.h"

namespace korval {
namespace {

TEST(StartUpStops, EachStopWritesItsLineAndLeavesTheTerminalAlone) {
  struct Case {
    const char* what;
    std::function<void(StationRun&)> prepare;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no language file", [](StationRun& r) { fs::remove(r.station.dir() / "MESSAGES.ENG"); },
       "*** Language file MESSAGES.TXT or MESSAGES.ENG not found...program aborted\n"},
      {"no configuration", [](StationRun& r) { fs::remove(r.station.dir() / "KORVAL.CFG"); },
       "*** Configuration file KORVAL.CFG not found...program aborted\n"},
      {"a bad line", [](StationRun& r) { r.station.WriteConfig("PORT=2\nIRQ=16\n"); },
       "*** KORVAL.CFG : IRQ = 16 "},
      {"the third save slot", [](StationRun& r) { r.fake.memory.SetFreeBytes(2 * kSaveSlotBytes + 7999); }, ""},
      {"a port without its TNC",
       [](StationRun& r) { r.station.WriteConfig("PORT=2\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\n"); },
       "*** COM2 "},
  };
  for (const Case& c : cases) {
    StationRun run;
    c.prepare(run);
    bool started = true;
    const std::string out = run.Start(&started);
    EXPECT_FALSE(started) << c.what;
    EXPECT_FALSE(run.fake.console.IsStarted()) << c.what;
    EXPECT_EQ(run.fake.console.PresentCount(), 0) << c.what;
    if (!c.expected.empty()) {
      EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.what;
    } else {
      EXPECT_EQ(out, run.program->messages[68] + "\n") << c.what;
    }
  }
}

// A script or a service manager must see the failure; the line shows what the file held without
// letting it act on the terminal.
TEST(StartUpStops, AStopEndsWithExitCodeOneAndShowsTheFileBytesVisibly) {
  StationRun run;
  run.station.WriteConfig("PORT=\x1b[2J\x07\n");
  Devices devices{[](int) -> std::unique_ptr<TncDevice> { return nullptr; }, run.printer};
  ::testing::internal::CaptureStdout();
  const int code = StartUp(run.platform, run.station.dir(), std::move(devices));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("*** KORVAL.CFG : PORT = \\x1B[2J\\x07 "), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
}

TEST(StartUpStops, WithoutATerminalNothingIsStartedOrPainted) {
  StationRun run;
  run.fake.console.SetIsTerminal(false);
  Devices devices{[](int) -> std::unique_ptr<TncDevice> { return nullptr; }, run.printer};
  ::testing::internal::CaptureStdout();
  const int code = StartUp(run.platform, run.station.dir(), std::move(devices));
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out, "*** KORVAL needs a terminal: its standard input and output must be one...program aborted\n");
  EXPECT_FALSE(run.fake.console.IsStarted());
  EXPECT_EQ(run.fake.console.PresentCount(), 0);
  EXPECT_FALSE(fs::exists(run.station.dir() / "MESSAGES.TXT")) << "not even the language file is copied";
}

TEST(StopLineForTerminal, ControlBytesBecomeEscapesAndCodePageLettersGlyphs) {
  const std::pair<std::string, std::string> cases[] = {
      {"*** KORVAL.CFG : PORT = 9 is invalid", "*** KORVAL.CFG : PORT = 9 is invalid"},
      {std::string("A\0B", 3), "A\\x00B"},
      {"\x1b]0;title\x07\r\n\t\x7f", "\\x1B]0;title\\x07\\x0D\\x0A\\x09\\x7F"},
      {"Gr\x81\xE1" "e \x9B", "Gr\u00fc\u00df" "e \u00a2"},  // the CSI byte 9Bh is the cent sign of code page 437
  };
  for (const auto& [line, shown] : cases) EXPECT_EQ(StopLineForTerminal(line), shown) << line;
}

TEST(StartUpStops, AStopAfterTheLinkWasOpenedClosesItAndRestoresTheSignals) {
  for (const char* missing : {"COUNTRY.DAT", "DXCC.RAW"}) {
    StationRun run;
    fs::remove(run.station.dir() / missing);
    bool started = true;
    const std::string out = run.Start(&started);
    EXPECT_FALSE(started) << missing;
    EXPECT_EQ(out.substr(0, 16), "File not found: ") << missing;
    ASSERT_NE(run.tnc, nullptr);
    EXPECT_FALSE(run.tnc->isOpen) << missing;
    EXPECT_EQ(run.tnc->Accepted(), "\x18") << missing;  // TNC.INI went out before the data files
    EXPECT_FALSE(run.fake.signals.IgnoringInteractive()) << missing;
    EXPECT_FALSE(run.fake.console.IsStarted()) << missing;
  }
}

TEST(StartUp, ThreeSlotsAndTheBuffersInTheFreeMemoryStart) {
  StationRun run;
  // Room for the three slots and for both buffers of 100 window lines with their margins.
  run.fake.memory.SetFreeBytes(3 * kSaveSlotBytes + 100 * 80 + 5000 + 100 * 80 + 5000);
  EXPECT_TRUE(run.Started());
}

TEST(StartUp, FirstScreenHasLegendStatusAndEmptyMainArea) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  const CellBuffer& screen = run.fake.console.Presented();
  EXPECT_EQ(RowText(screen, 0, 10, 14), "F2=DX");
  EXPECT_EQ(RowText(screen, 24, 0, 7), " KORVAL ");
  EXPECT_EQ(run.fake.console.StartedRows(), 25);
  const uint8_t info = run.program->colours.Attribute(kInfo);
  EXPECT_EQ(AttrAt(screen, 5, 10), info);
}

// Without MYCALL and a position KORVAL starts all the same and says so once after the title; a
// key typed while it says so ends the notice and still does its work.
TEST(StartUp, SaysOnceWhatTheStationLacksAndLetsAKeyThrough) {
  constexpr const char* kBase = "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\n";
  StationRun complete;
  complete.station.WriteConfig(std::string(kBase) + "MYCALL=DL1ABC\nMYLOC=JO62QM\n");
  ASSERT_TRUE(complete.Started());
  const uint64_t plainStart = complete.fake.clock.MonotonicMs();
  const CellBuffer plainScreen = complete.fake.console.Presented();

  StationRun lacking;
  lacking.station.WriteConfig(kBase);
  ASSERT_TRUE(lacking.Started());
  EXPECT_EQ(lacking.fake.clock.MonotonicMs(), plainStart + kMissingNoticeMs) << "the notice waits its time";
  lacking.program->display->Flush();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(RowText(lacking.fake.console.Presented(), row), RowText(plainScreen, row)) << "the screen is back, row " << row;
  }

  StationRun typing;
  typing.station.WriteConfig(kBase);
  // Half a second into the notice (delays count from now).
  typing.fake.console.PushKey(kKeyAltG, plainStart - typing.fake.clock.MonotonicMs() + 500);
  ASSERT_TRUE(typing.Started());
  EXPECT_EQ(typing.fake.clock.MonotonicMs(), plainStart + 500);
  const bool soundBefore = typing.program->settings.soundOn;
  MainLoopPass(*typing.program, 0);
  EXPECT_NE(typing.program->settings.soundOn, soundBefore) << "Alt-G reached the main loop";
}

TEST(ConfirmExit, NoRestoresTheScreenExactlyAndYesShutsDown) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  const CellBuffer before = program.display->screen().Cells();
  const std::string no(1, static_cast<char>(program.messages.noLower));
  const std::string yes(1, static_cast<char>(program.messages.yesLetter));

  for (const std::string& answer : {no, std::string("\x1b")}) {
    run.fake.console.PushKey(kKeyAltX);
    run.fake.console.PushText(answer);
    EXPECT_EQ(MainLoopPass(program, 0), LoopResult::Continue);
    EXPECT_EQ(program.display->screen().Cells(), before);
    EXPECT_TRUE(run.fake.console.IsStarted());
  }
  // The letters of " [Y/N]" behind message 25, in the box centred on column 40: a click on N.
  const int m = static_cast<int>(program.messages[25].size());
  const int left = 40 - (m / 2 + 6);
  const int row = program.display->CentreRow();
  run.fake.console.PushKey(kKeyAltX);
  run.fake.console.PushClick(left + m + 7, row);
  EXPECT_EQ(MainLoopPass(program, 0), LoopResult::Continue);
  EXPECT_EQ(program.display->screen().Cells(), before);
  MainLoopPass(program, 0);  // the button's release

  run.fake.console.PushKey(kKeyAltX);
  run.fake.console.PushClick(left + m + 5, row);
  EXPECT_EQ(MainLoopPass(program, 0), LoopResult::Quit);
  EXPECT_FALSE(run.fake.console.IsStarted());
  EXPECT_EQ(run.fake.memory.ReservedBytes(), 0u);
  // TNC.INI and TNC.EXI are missing from this station: each sends only its Ctrl-X.
  EXPECT_EQ(run.tnc->Accepted(), "\x18\x18");
}

TEST(MainLoop, SoundAndAlarmKeysChangeTheStatusLine) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  run.fake.console.PushKey(kKeyAltG);
  MainLoopPass(program, 0);
  program.display->Flush();
  EXPECT_EQ(RowText(run.fake.console.Presented(), 24, 62, 62), std::string(1, static_cast<char>(14)));
  for (const char* digit : {"1", "2", "3", "0"}) {
    run.fake.console.PushKey(kKeyAltB);
    MainLoopPass(program, 0);
    program.display->Flush();
    EXPECT_EQ(RowText(run.fake.console.Presented(), 24, 64, 64), digit);
  }
}

TEST(MainLoop, AClickOnTheStatusLineSoundCellTogglesSound) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  const bool before = program.settings.soundOn;
  run.fake.console.PushClick(62, 24);
  MainLoopPass(program, 0);
  EXPECT_NE(program.settings.soundOn, before);
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

TEST(Shutdown, SigtermClosesAnOpenDialogAndShutsDownInOrder) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  EXPECT_TRUE(run.fake.signals.IgnoringInteractive());
  // The exit question is open and no key will ever answer it: the terminal has gone.
  run.fake.console.PushKey(kKeyAltX);
  run.fake.signals.RequestShutdown();
  EXPECT_EQ(MainLoopPass(*run.program, 0), LoopResult::Quit);
  EXPECT_FALSE(run.fake.console.IsStarted());
  EXPECT_FALSE(run.fake.signals.IgnoringInteractive());
  EXPECT_EQ(run.tnc->Accepted(), "\x18\x18");
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

constexpr const char* kSpot = "DX de SQ5AM:      7170.5  E79Q                                        1117Z\r";

TEST(Receiving, InReceiveModeSpotsReachOnlyTheDxWindowAndTheNodesTextWaitsForAltM) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  run.tnc->Receive(kSpot);
  MainLoopPass(program, 0);
  EXPECT_EQ(program.dxWindow->Count(), 1);
  EXPECT_EQ(std::string(program.dxWindow->Lines()[1].Text()).substr(0, 30), "DX de SQ5AM:      7170.5  E79Q");
  EXPECT_EQ(RowText(program.display->screen().Cells(), 1, 0, 29), "DX de SQ5AM:      7170.5  E79Q");
  // A spot is read in the DX window: no mark.
  EXPECT_EQ(RowText(program.display->screen().Cells(), 24, kStatusNodeTextColumn - 1, kStatusNodeTextColumn - 1), " ");

  run.tnc->Receive("some chatter from the node\r");
  MainLoopPass(program, 0);
  // The monitor keeps every line unseen: the DX window stays as it was, and the mark shows.
  EXPECT_EQ(program.monitor->Count(), 3);
  EXPECT_EQ(std::string(program.monitor->Lines()[1].Text()).substr(0, 12), "DX de SQ5AM:");
  EXPECT_EQ(std::string(program.monitor->Lines()[2].Text()).substr(0, 26), "some chatter from the node");
  EXPECT_EQ(RowText(program.display->screen().Cells(), 1, 0, 29), "DX de SQ5AM:      7170.5  E79Q");
  EXPECT_EQ(RowText(program.display->screen().Cells(), 2, 0, 3), "    ");
  EXPECT_EQ(RowText(program.display->screen().Cells(), 24, kStatusNodeTextColumn - 1, kStatusNodeTextColumn - 1),
            std::string(1, kNodeTextMark));

  // Alt-M shows both, with the cursor after them, and the mark is gone.
  run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(program, 0);
  ASSERT_TRUE(program.Connected());
  const CellBuffer& screen = program.display->screen().Cells();
  EXPECT_EQ(RowText(screen, 1, 0, 11), "DX de SQ5AM:");
  EXPECT_EQ(RowText(screen, 2, 0, 25), "some chatter from the node");
  EXPECT_FALSE(program.display->Status().nodeText);
  run.tnc->Receive("next\r");
  MainLoopPass(program, 0);
  EXPECT_EQ(RowText(program.display->screen().Cells(), 3, 0, 3), "next");
  run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(program, 0);
  EXPECT_EQ(RowText(program.display->screen().Cells(), 24, kStatusNodeTextColumn - 1, kStatusNodeTextColumn - 1), " ");
}

// Connected mode takes a burst in runs and paints once per turn; the screen and the buffer (the
// recoloured rows of spots and talk included) are those of the monitor painting every byte and
// handing it to the recogniser before the next, in bursts that start at the same line ends.
TEST(Receiving, ConnectedModeAfterABurstShowsWhatAByteAtATimeShows) {
  std::vector<std::string> lines = {"login banner of the node\r\n"};
  for (int i = 0; i < 6; ++i) {
    lines.push_back("DX de SQ5AM:      7170.5  E7" + std::to_string(i) + "Q        full layout comment here        1117Z\r\n");
    lines.push_back("DX de K1ABC:     14025.0  VK" + std::to_string(i) + "ZZ       cq\r\n");
    // Coloured up to its last character: the blanks after it keep the monitor's colour.
    lines.push_back("DX de K1ABC:     14025.0  VK" + std::to_string(i) + "YY       cq        \r\n");
    // Completed at its 75th character, with more after it than its row holds.
    std::string full = "DX de OH2BH:     21025.0  ZL" + std::to_string(i) + "AB        long comment for the row";
    full.resize(70, ' ');
    lines.push_back(full + "1117Z and then some more text past the row\r\n");
    lines.push_back("DL1ABC de G4XYZ: a talk line that is longer than the window, so that it takes two rows "
                    "of the monitor window " + std::to_string(i) + "\r\n");
    // A frame is completed at its "~", whatever follows on its row.
    lines.push_back("PC11^14010.0^JA" + std::to_string(i) + "AA^25-Dec-2026^1200Z^cq^K1ABC^GB7DJK^H1^~ and more\r\n");
    lines.push_back("\ttab\bbs\x07 " + std::string(static_cast<std::size_t>(60 + i * 3), 'x') + "\r");
  }
  lines.push_back("prompt> ");
  const auto start = [] {
    auto station = std::make_unique<StationRun>();
    station->station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=50\nSOUND=0\n"
                                 "MYCALL=DL1ABC\nTALK=1\nALARMLEVEL=3\nTCOLMON=7\nBCOLMON=0\nTCOLTALK=14\nBCOLTALK=1\n"
                                 "TCOLNOWKD=12\nBCOLNOWKD=0\nTCOLDXSTN=13\nBCOLDXSTN=0\nTCOLINFO=7\nBCOLINFO=1\n");
    EXPECT_TRUE(station->Started());
    station->fake.console.PushKey(kKeyAltM);
    MainLoopPass(*station->program, 0);
    return station;
  };
  for (std::size_t linesPerTurn : {std::size_t{1}, std::size_t{4}, lines.size()}) {
    const auto each = start();
    const auto once = start();
    for (std::size_t first = 0; first < lines.size(); first += linesPerTurn) {
      std::string turn;
      for (std::size_t i = first; i < std::min(first + linesPerTurn, lines.size()); ++i) turn += lines[i];
      Program& program = *each->program;
      program.monitor->OpenMonitorBurst();
      for (char c : turn) {
        program.monitor->MonitorPutChar(static_cast<uint8_t>(c));
        program.recogniser->FeedCharacter(static_cast<uint8_t>(c));
        program.monitor->ResumeMonitorBurst();
      }
      program.monitor->CloseMonitorBurst();
      once->tnc->Receive(turn);
      MainLoopPass(*once->program, 0);
      ASSERT_FALSE(ReceivePending(*once->program));
    }
    MainLoopPass(*each->program, 0);
    EXPECT_EQ(once->program->dxWindow->Count(), each->program->dxWindow->Count()) << linesPerTurn;
    EXPECT_TRUE(once->program->display->screen().Cells() == each->program->display->screen().Cells()) << linesPerTurn;
    bool coloured = false;
    for (int i = 1; i <= each->program->monitor->Count(); ++i) {
      EXPECT_TRUE(once->program->monitor->Lines()[i] == each->program->monitor->Lines()[i]) << linesPerTurn << " line " << i;
      coloured = coloured || each->program->monitor->Lines()[i].attr != each->program->monitor->MonAttribute();
    }
    // The comparison covers the recolouring.
    EXPECT_TRUE(coloured);
  }
}

TEST(Receiving, InConnectedModeEveryByteIsShownAndSpotsStillReachTheDxWindow) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(program, 0);
  ASSERT_TRUE(program.Connected());
  run.tnc->Receive("hello\r");
  run.tnc->Receive(kSpot);
  MainLoopPass(program, 0);
  const CellBuffer& screen = program.display->screen().Cells();
  EXPECT_EQ(RowText(screen, 1, 0, 4), "hello");
  EXPECT_EQ(RowText(screen, 2, 0, 11), "DX de SQ5AM:");
  EXPECT_EQ(program.dxWindow->Count(), 1);
  // The burst is closed: the cursor is back on the input line.
  EXPECT_EQ(program.display->screen().Cursor().row, 23);
  // Leaving connected mode sends one Ctrl-X and shows the DX window with the spot.
  const std::size_t sentBefore = run.tnc->Accepted().size();
  run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(program, 0);
  EXPECT_FALSE(program.Connected());
  EXPECT_EQ(run.tnc->Accepted().substr(sentBefore), "\x18");
  EXPECT_EQ(RowText(program.display->screen().Cells(), 1, 0, 11), "DX de SQ5AM:");
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

TEST(Receiving, AStreamThatNeverPausesStillLetsTheKeyboardIn) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  // Far more than one pass takes is waiting: the pass takes its share, then the key.
  for (std::size_t n = 0; n < 3 * kReceivePassBytes; n += std::strlen(kSpot)) run.tnc->Receive(kSpot);
  run.fake.console.PushKey(kKeyAltB);
  const int before = program.settings.alarmLevel;
  run.fake.clock.Advance(16);
  MainLoopPass(program, 0);
  EXPECT_FALSE(run.tnc->incoming.empty());
  // The busy pass still put what it drew on the terminal, the last present being 16 ms old.
  EXPECT_EQ(RowText(run.fake.console.Presented(), 1, 0, 11), "DX de SQ5AM:");
  MainLoopPass(program, 0);
  EXPECT_EQ(program.settings.alarmLevel, (before + 1) % 4);
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

TEST(Shutdown, AQueueOfAlarmsDoesNotHoldUpTheShutdown) {
  StationRun run;
  run.station.WriteConfig(
      "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nSOUND=1\nALARMLEVEL=3\nCWTONE=800\nCWSPEED=60\n");
  ASSERT_TRUE(run.Started());
  run.fake.speaker.Clear();
  // Every one of these is a country not worked yet: each would sound its tones and its Morse.
  run.tnc->Receive("DX de SQ5AM:      7170.5  E79Q                                        1117Z\r");
  run.tnc->Receive("DX de SQ5AM:     14020.0  VP8ALF                                      1118Z\r");
  run.tnc->Receive("DX de SQ5AM:     21020.0  ZS6XX                                       1119Z\r");
  run.fake.signals.RequestShutdown();
  EXPECT_EQ(MainLoopPass(*run.program, 0), LoopResult::Quit);
  EXPECT_TRUE(run.fake.speaker.Tones().empty());
  EXPECT_EQ(run.program->dxWindow->Count(), 3);
}

TEST(Receiving, TheKeyboardGetsItsTurnAfterEveryAlarm) {
  StationRun run;
  run.station.WriteConfig(
      "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nSOUND=1\nALARMLEVEL=3\nCWTONE=800\nCWSPEED=60\n");
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  run.tnc->Receive("DX de SQ5AM:      7170.5  E79Q                                        1117Z\r");
  run.tnc->Receive("DX de SQ5AM:     14020.0  VP8ALF                                      1118Z\r");
  // The first spot sounds its alarm and ends the pass; the second waits for the next pass, after
  // the key that switches sound off, and so arrives in silence.
  MainLoopPass(program, 0);
  EXPECT_EQ(program.dxWindow->Count(), 1);
  EXPECT_FALSE(run.fake.speaker.Tones().empty());
  run.fake.speaker.Clear();
  run.fake.console.PushKey(kKeyAltG);
  MainLoopPass(program, 0);
  EXPECT_FALSE(program.settings.soundOn);
  EXPECT_EQ(program.dxWindow->Count(), 2);
  EXPECT_TRUE(run.fake.speaker.Tones().empty());
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

TEST(ScriptEcho, InReceiveModeTheEchoWaitsInTheMonitorOffTheDxWindow) {
  StationRun run;
  run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nECHO=1\n");
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  const CellBuffer before = program.display->screen().Cells();
  program.sender->SendText("sh/dx\r");
  EXPECT_TRUE(program.display->screen().Cells() == before);
  run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(program, 0);
  EXPECT_EQ(RowText(program.display->screen().Cells(), 1, 0, 4), "sh/dx");
  run.tnc->Receive("answer\r\n");
  MainLoopPass(program, 0);
  EXPECT_EQ(RowText(program.display->screen().Cells(), 2, 0, 5), "answer");
}

TEST(ScriptEcho, SentTextIsEchoedIntoTheMonitorWithEchoOn) {
  StationRun run;
  run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nECHO=1\n");
  ASSERT_TRUE(run.Started());
  Program& program = *run.program;
  run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(program, 0);
  program.sender->SendText("sh/dxx\b\tq\r");
  const MonitorWindow& monitor = *program.monitor;
  // The rubbed-out x is gone from the buffer as from the screen; the TAB is eight blanks.
  EXPECT_EQ(std::string(monitor.Lines()[1].Text()).substr(0, 15), "sh/dx" + std::string(8, ' ') + "q" + std::string(1, '\0'));
  EXPECT_EQ(RowText(program.display->screen().Cells(), 1, 0, 13), "sh/dx        q");
  EXPECT_EQ(monitor.Count(), 2);
  EXPECT_EQ(monitor.Column(), 1);
  EXPECT_EQ(run.tnc->Accepted().substr(run.tnc->Accepted().size() - 10), "sh/dxx\b\tq\r");
}

}  // namespace
}  // namespace korval
