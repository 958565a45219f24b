/*
 * Starts the whole program on the fake platform and drives it with queued keys and received lines,
 * which take effect in a later main loop pass. Alt-D leads to RunCommandShell, which calls the
 * RecordingShell that a test has put in program->shell; this can only be done after the start,
 * because the start creates the program. The shell's hook plays the operator at the prompt, moving
 * logs or letting spots arrive, and the tests then check the terminal, the screen and the log
 * files. The last two tests need no shell: they enter connected mode and check a running capture
 * or send against Alt-M and incoming bytes.
 */
#include "app/command_shell.h"

#include <gtest/gtest.h>

#include <span>

#include <cstdio>
#include <fstream>

#include "app/app_test_station.h"
#include "app/main_loop.h"

namespace korval {
namespace {

void Pass(StationRun& run) { MainLoopPass(*run.program, 0); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A shell that records how it was run and what the terminal looked like meanwhile.
struct RecordingShell : CommandShell {
  // The console belongs to the StationRun, which the tests declare before the shell, so the
  // reference stays valid for the shell's whole life.
  explicit RecordingShell(FakeConsole& console) : console_(console) {}
  ShellOutcome RunShell(const std::string& program, const std::filesystem::path& directory,
                        std::string_view banner) override {
    ++runs;
    shellProgram = program;
    dir = directory;
    shownBanner = std::string(banner);
    // Sampled inside the call, because RunCommandShell starts the console again before a test can
    // look.
    consoleStoppedMeanwhile = !console_.IsStarted();
    // Calling an empty std::function throws, so tests that need no action at the prompt leave the
    // hook unset.
    if (whileRunning) whileRunning();
    return outcome;
  }
  FakeConsole& console_;
  int runs = 0;
  std::string shellProgram, shownBanner;
  std::filesystem::path dir;
  bool consoleStoppedMeanwhile = false;
  std::function<void()> whileRunning;
  ShellOutcome outcome;
};

// SpotLine(1) is a spot for DL1AB on 14002.0 at 1001Z: 75 characters and the closing carriage
// return, well inside the buffer.
std::string SpotLine(int n) {
  char text[96];
  std::snprintf(text, sizeof text, "DX de SQ5AM: %11.1f  %-44s%04dZ\r", 14001.0 + n,
                ("DL" + std::to_string(n) + "AB").c_str(), 1000 + n);
  return text;
}

TEST(CommandShell, TheTerminalIsHandedOverInTheStationDirectoryAndTheScreenComesBack) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  RecordingShell shell(run.fake.console);
  run.program->shell = &shell;
  Pass(run);
  const CellBuffer before = run.program->display->screen().Cells();
  // Spots that arrive meanwhile wait in the link and are taken after the return.
  shell.whileRunning = [&] { run.tnc->Receive(SpotLine(1) + SpotLine(2)); };
  ::setenv("COMSPEC", "/bin/true", 1);
  run.fake.console.PushKey(kKeyAltD);
  // COMSPEC is read during this pass, so it has to stay set until the pass returns.
  Pass(run);
  ::unsetenv("COMSPEC");
  EXPECT_EQ(shell.runs, 1);
  EXPECT_EQ(shell.shellProgram, "/bin/true");
  EXPECT_EQ(shell.dir, run.program->startDir);
  EXPECT_EQ(shell.shownBanner, run.program->messages[66]);
  EXPECT_TRUE(shell.consoleStoppedMeanwhile);
  EXPECT_TRUE(run.fake.console.IsStarted());
  Pass(run);
  const std::string screen = ScreenText(run.program->display->screen().Cells());
  EXPECT_TRUE(Contains(screen, "DL1AB")) << screen;
  EXPECT_TRUE(Contains(screen, "DL2AB")) << screen;
  // Only the top row is compared, since the two spots have changed the rows below it.
  EXPECT_EQ(RowText(run.program->display->screen().Cells(), 0), RowText(before, 0));
}

TEST(CommandShell, AShellThatCannotStartShowsWhy) {
  struct Case {
    ShellOutcome outcome;
    std::string expected;
  };
  // The first case is error number 2, shown after message 69 as " 2"; the second is out of memory,
  // where message 68 replaces the number and `expected` goes unused.
  for (const Case& c : std::vector<Case>{{{false, false, 2}, " 2"}, {{false, true, 12}, ""}}) {
    StationRun run;
    ASSERT_TRUE(run.Started());
    RecordingShell shell(run.fake.console);
    shell.outcome = c.outcome;
    run.program->shell = &shell;
    const CellBuffer before = run.program->display->screen().Cells();
    const std::string seen = ScreenDuringFirstWait(run, [&] {
      run.fake.console.PushKey(kKeyAltD);
      Pass(run);
    });
    const MessageTable& m = run.program->messages;
    EXPECT_TRUE(Contains(seen, m[67])) << seen;
    if (c.outcome.outOfMemory) {
      EXPECT_TRUE(Contains(seen, m[68])) << seen;
    } else {
      EXPECT_TRUE(Contains(seen, m[69] + c.expected)) << seen;
    }
    // The box is drawn over a saved screen, so after Esc every cell must match, colours included.
    EXPECT_EQ(run.program->display->screen().Cells(), before);
  }
}

TEST(CommandShell, LogsMovedAwayAtThePromptAreCreatedAgain) {
  StationRun run;
  // The logs are opened again after the shell only when the disk setting is on, which is what
  // creates the missing file.
  run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nDISK=1\n");
  ASSERT_TRUE(run.Started());
  RecordingShell shell(run.fake.console);
  shell.whileRunning = [&] { std::filesystem::remove(run.program->startDir / "DXINFO.DAT"); };
  run.program->shell = &shell;
  run.fake.console.PushKey(kKeyAltD);
  Pass(run);
  EXPECT_TRUE(std::filesystem::exists(run.program->startDir / "DXINFO.DAT"));
}

// A log replaced at the prompt takes the next spot, however soon it comes: the paths are looked
// at again after the shell, not only once a second.
TEST(CommandShell, ALogReplacedAtThePromptTakesTheNextSpotAtOnce) {
  StationRun run;
  run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nDISK=1\n");
  ASSERT_TRUE(run.Started());
  const std::filesystem::path log = run.program->startDir / "DXINFO.DAT";
  const std::filesystem::path kept = run.program->startDir / "OLD.DAT";
  run.tnc->Receive(SpotLine(1));
  Pass(run);
  const auto before = std::filesystem::file_size(log);
  // Shows that the first spot did reach the old log; otherwise the final comparison of sizes would
  // prove nothing.
  ASSERT_GT(before, 0u);
  RecordingShell shell(run.fake.console);
  shell.whileRunning = [&] {
    // An open file follows its rename, so a program still holding the old handle would go on
    // writing to OLD.DAT.
    std::filesystem::rename(log, kept);
    std::ofstream(log, std::ios::binary).flush();
  };
  run.program->shell = &shell;
  run.fake.console.PushKey(kKeyAltD);
  Pass(run);
  run.tnc->Receive(SpotLine(2));
  Pass(run);
  // The new log began empty and one spot record is 80 bytes, so exactly one record has arrived.
  EXPECT_EQ(std::filesystem::file_size(log), 80u) << "the spot went to the new log";
  EXPECT_EQ(std::filesystem::file_size(kept), before);
}

// The user may read or move the logs at the prompt: the records a turn holds are in them first.
TEST(CommandShell, TheShellFindsTheRecordsATurnHoldsInTheLog) {
  StationRun run;
  run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nDISK=1\n");
  ASSERT_TRUE(run.Started());
  RecordingShell shell(run.fake.console);
  const std::filesystem::path log = run.program->startDir / "DXINFO.DAT";
  const auto before = std::filesystem::file_size(log);
  std::uintmax_t seen = 0;
  // The size is taken while the shell runs; measured after the pass, it would also count records
  // written too late.
  shell.whileRunning = [&] { seen = std::filesystem::file_size(log); };
  run.program->shell = &shell;
  run.program->recogniser->HoldLogRecords();
  const std::string spots = SpotLine(1) + SpotLine(2);
  // FeedCharacters may stop at the end of a line and returns how much it took, so the rest is
  // offered again until nothing is left.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(spots.data()), spots.size());
  while (!bytes.empty()) bytes = bytes.subspan(run.program->recogniser->FeedCharacters(bytes));
  // The records must still be held here, or the growth seen at the prompt would not come from
  // Alt-D.
  ASSERT_EQ(std::filesystem::file_size(log), before);
  run.fake.console.PushKey(kKeyAltD);
  Pass(run);
  EXPECT_EQ(seen, before + 2 * 80);
}

// ---- the file actions and the mode switch ----

TEST(FileActions, AltMIsRefusedDuringACaptureAndDuringASend) {
  for (const std::string action : {"capture", "send"}) {
    StationRun run;
    ASSERT_TRUE(run.Started());
    // A send puts out one line per pass, so three lines keep it running when Alt-M is pressed.
    std::ofstream(run.program->startDir / "send.txt") << "1\n2\n3\n";
    run.fake.console.PushKey(kKeyAltM);
    Pass(run);
    run.fake.console.PushKey(action == "capture" ? kKeyAltR : kKeyAltS);
    // The file name and Enter are queued ahead, because the prompt reads them within the same
    // pass.
    run.fake.console.PushText(action == "capture" ? "cap.txt\r" : "send.txt\r");
    Pass(run);
    ASSERT_TRUE(action == "capture" ? run.program->mode.Capturing() : run.program->mode.Sending()) << action;
    const std::string seen = ScreenDuringFirstWait(run, [&] {
      run.fake.console.PushKey(kKeyAltM);
      Pass(run);
    });
    EXPECT_TRUE(Contains(seen, run.program->messages[109])) << action;
    // LeaveConnectedMode returns after the notice, before it clears the connected flag.
    EXPECT_TRUE(run.program->Connected()) << action;
  }
}

TEST(FileActions, ReceivedBytesAreProcessedBetweenTwoSentLines) {
  StationRun run;
  run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nECHO=1\n");
  ASSERT_TRUE(run.Started());
  std::ofstream(run.program->startDir / "send.txt") << "L1\nL2\nL3\n";
  run.fake.console.PushKey(kKeyAltM);
  Pass(run);
  run.fake.console.PushKey(kKeyAltS);
  run.fake.console.PushText("send.txt\r");
  Pass(run);
  // L1 went out in the pass that started the send; what arrives now is shown after the next line.
  run.tnc->Receive("between\r");
  Pass(run);
  Pass(run);
  Pass(run);
  const std::string sent = run.tnc->Accepted();
  EXPECT_TRUE(Contains(sent, "L1\rL2\rL3\r")) << sent;
  const MonitorWindow& monitor = *run.program->monitor;
  std::string lines;
  // Monitor lines count from 1. Going through c_str() cuts the text at its first NUL, and the bar
  // marks where one line ends, so the order can be checked in a single string.
  for (int n = 1; n <= monitor.Count(); ++n) lines += std::string(monitor.Lines()[n].Text()).c_str() + std::string("|");
  EXPECT_TRUE(Contains(lines, "L1|L2|between|L3|")) << lines;
}

}  // namespace
}  // namespace korval
