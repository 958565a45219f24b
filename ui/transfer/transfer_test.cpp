/*
 * Runs the three file actions against a fake console, a recording TNC device and a scratch
 * directory. A test builds a TransferWorld, queues the dialog keys and then calls the action,
 * which takes them before it returns. It then checks the file, the bytes the device accepted, the
 * mode flags or the text shown while a dialog waited. The line splitter needs none of this and is
 * driven directly by Split.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/scratch_directory.h"
#include "tests/support/fake_tnc_device.h"
#include "tnc/tnc_link.h"
#include "tnc/tnc_sender.h"
#include "ui/transfer/buffer_save.h"
#include "ui/transfer/transfer_messages.h"
#include "ui/transfer/capture.h"
#include "ui/transfer/file_dialog.h"
#include "ui/transfer/file_send.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::UiWorld;

// Binary mode keeps CR and LF apart, so the comparisons see the exact bytes. A missing file reads
// as "", the same as an empty one.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view text) {
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << text;
}

// Connected mode with a monitor window, a TNC that records, and the three file actions.
struct TransferWorld {
  TransferWorld() {
    // These numbers are written out, so a test that looks for one of the texts fails when its
    // constant in transfer_messages.h changes.
    w.messages.text[98] = "Capture to file";
    w.messages.text[99] = "Send a file";
    w.messages.text[100] = "Save the buffer";
    w.messages.text[101] = "The file exists.";
    w.messages.text[102] = "Cannot read the file";
    w.messages.text[103] = "Overwrite";
    w.messages.text[104] = "Append";
    w.messages.text[106] = "Cannot open the file";
    w.messages.text[107] = "File open";
    w.messages.text[108] = "Capture ended";
    w.messages.text[transfer_messages::kWritingBuffer] = "Writing...";
    w.messages.text[transfer_messages::kBufferWritten] = " done.";
    w.mode.EnterConnected();
    link.OpenLink(1, 9600, 8, 'N', 1, 'K');
    w.d().UseElementColours(2 * kMon - 1, 2 * kMon);
    monitor.SelectMonitorWindow();
    monitor.ScrollMonitor(kScrollEnd);
    // Sent bytes reach the monitor window only through this echo; the file send tests read them
    // back from there.
    sender.SetEcho([this](uint8_t byte) { monitor.EchoSentChar(byte); });
  }
  void Receive(std::string_view bytes) {
    monitor.OpenMonitorBurst();
    for (char c : bytes) monitor.MonitorPutChar(static_cast<uint8_t>(c));
    monitor.CloseMonitorBurst();
    // A short burst stays in the 64 KB file buffer. This flush is what brings it to the file, or
    // brings out a write error, before Receive returns.
    capture.Flush();
  }
  // Keys for the file dialog: the name, Enter, then whatever follows.
  void Keys(std::string_view text) { w.fake.console.PushText(text); }
  // Every text shown while a dialog or notice waited.
  std::string Seen() const { return seen; }
  void WatchDialogs() {
    // Appends the whole screen on each tick, so a text is still found after its box is gone. It
    // has to be set before the action that is to be watched.
    w.d().SetTickService([this] { seen += ScreenText(w.cells()) + "\n"; });
  }
  std::filesystem::path Path(const std::string& name) const { return dir.path() / name; }

  // The order of the members matters: capture and fileSend hold references to the ones above them,
  // and the destructor of capture still uses monitor and w.mode, so both must be destroyed after
  // it.
  UiWorld w;
  ScratchDirectory dir;
  ScrollBar bar{w.d()};
  MonitorWindow monitor{w.d(), bar};
  // Does not own the device: the factory below sets it and hands the object itself to the link.
  // Null until the factory has run.
  FakeTncDevice* device = nullptr;
  TncLink link{[this](int) {
    auto made = std::make_unique<FakeTncDevice>(w.fake.clock);
    device = made.get();
    return made;
  }};
  TncSender sender{link, w.fake.clock, SendPacing{0, true}};
  Capture capture{w.d(), monitor, dir.path(), w.mode};
  FileSend fileSend{w.d(), monitor, sender, dir.path(), w.mode};
  std::string seen;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- capture ----

TEST(Capture, WritesWhatTheMonitorShowsByItsByteRules) {
  struct Case {
    std::string received;
    std::string file;
  };
  // In the second case the 79th x fills the row and wraps it. The CR LF that follows adds nothing,
  // so "next" joins the x's in the file.
  const std::vector<Case> cases = {
      {"a\tb\r\n", "a        b\n"},                               // TAB as eight spaces, CR LF as LF
      {std::string(79, 'x') + "\r\nnext\r\n", std::string(79, 'x') + "next\n"},  // no line end after a wrap
      {"bell\x07 and\x08 back\r", "bell and back\n"},          // nothing for BEL and BS
      {"lf\nonly\r", "lfonly\n"},                               // LF alone gives nothing
      {"\x1b[0m\r", "\x1b[0m\n"},                               // other control bytes as they come
  };
  for (const Case& c : cases) {
    TransferWorld t;
    t.Keys("cap.txt\r");
    t.capture.StartCapture(false);
    ASSERT_TRUE(t.w.mode.Capturing());
    t.Receive(c.received);
    t.capture.EndCapture();
    EXPECT_EQ(ReadFile(t.Path("cap.txt")), c.file) << c.received;
  }
}

TEST(Capture, NothingIsCapturedWhileTheWindowIsHeld) {
  TransferWorld t;
  t.Keys("cap.txt\r");
  t.capture.StartCapture(false);
  t.Receive("seen\r");
  t.monitor.BeginScrollBack();
  t.Receive("held\r");
  // Going back to the end lets new bytes through again, but "held" is not written afterwards.
  t.monitor.ScrollMonitor(kScrollEnd);
  t.Receive("again\r");
  t.capture.EndCapture();
  EXPECT_EQ(ReadFile(t.Path("cap.txt")), "seen\nagain\n");
}

TEST(Capture, TheStatusLineNamesTheFileAndTheEndPutsItBack) {
  TransferWorld t;
  t.Keys("logs/a-very-long-name.txt\r");
  // The directory must exist before StartCapture, since fopen creates none. Keys has only queued
  // the name so far.
  std::filesystem::create_directory(t.Path("logs"));
  t.capture.StartCapture(false);
  EXPECT_EQ(t.w.d().StatusScreen(), ScreenState::ConnectedCapture);
  EXPECT_EQ(t.w.d().Status().captureName, "a-very-long-");
  t.capture.EndCapture();
  EXPECT_FALSE(t.w.mode.Capturing());
  EXPECT_EQ(t.w.d().StatusScreen(), ScreenState::Connected);
}

TEST(Capture, AnExistingFileIsOverwrittenAppendedToOrLeftAlone) {
  struct Case {
    std::string answer;
    bool runs;
    std::string file;
  };
  // The answers "o" and "A" show that either case of a letter is taken. After Esc no file is open,
  // so "new" goes nowhere and EndCapture returns at once.
  for (const Case& c : std::vector<Case>{{"o", true, "new\n"}, {"A", true, "old\nnew\n"}, {"\x1b", false, "old\n"}}) {
    TransferWorld t;
    WriteFile(t.Path("cap.txt"), "old\n");
    t.WatchDialogs();
    t.Keys("cap.txt\r" + c.answer);
    t.capture.StartCapture(false);
    EXPECT_TRUE(Contains(t.Seen(), "The file exists."));
    EXPECT_EQ(t.w.mode.Capturing(), c.runs) << c.answer;
    t.Receive("new\r");
    t.capture.EndCapture();
    EXPECT_EQ(ReadFile(t.Path("cap.txt")), c.file) << c.answer;
  }
}

TEST(Capture, AFileThatCannotBeOpenedShowsItsNoticeAndNothingRuns) {
  TransferWorld t;
  std::filesystem::create_directory(t.Path("ro"));
  // Mode 0500 lets the owner enter and list the directory but not create a file in it.
  chmod(t.Path("ro").c_str(), 0500);
  t.WatchDialogs();
  t.Keys("ro/cap.txt\r");
  t.capture.StartCapture(false);
  chmod(t.Path("ro").c_str(), 0700);
  // Root is not held back by permission bits, so the open succeeds there and the checks would not
  // apply.
  if (::geteuid() != 0) {
    EXPECT_FALSE(t.w.mode.Capturing());
    EXPECT_TRUE(Contains(t.Seen(), "Cannot open the file"));
  }
}

TEST(Capture, AWriteErrorEndsTheCaptureWithItsNotice) {
  TransferWorld t;
  t.WatchDialogs();
  // On Linux /dev/full opens normally but fails each write with "no space left". The name is
  // absolute, so the station directory plays no part.
  t.Keys("/dev/full\r");
  // /dev/full exists: the question comes first; overwrite it.
  t.Keys("o");
  t.capture.StartCapture(false);
  ASSERT_TRUE(t.w.mode.Capturing());
  // "lost" and its line end fit into the file buffer, so the error comes from the flush at the end
  // of Receive, and WriteFailed ends the capture from there.
  t.Receive("lost\r");
  EXPECT_FALSE(t.w.mode.Capturing());
  EXPECT_EQ(t.w.d().StatusScreen(), ScreenState::Connected);
  EXPECT_TRUE(Contains(t.Seen(), "Capture ended"));
  EXPECT_FALSE(static_cast<bool>(t.monitor.captureByte));
}

TEST(Capture, RefusedWhileAFileIsSent) {
  TransferWorld t;
  t.WatchDialogs();
  // No keys are queued: the refusal has to come before the name dialog, which would wait for them.
  t.capture.StartCapture(true);
  EXPECT_FALSE(t.w.mode.Capturing());
  EXPECT_TRUE(Contains(t.Seen(), t.w.messages[109]));
}

// ---- buffer save ----

TEST(BufferSave, WritesEveryLineUpToItsEndAndCtrlZBecomesASpaceInTheBufferToo) {
  TransferWorld t;
  // Makes three lines: the first ends at its CR LF, the 79 w's wrap by themselves so that their CR
  // LF adds no empty line, and "last" has no line end but is saved with one.
  t.Receive("one\x1atwo\r\n" + std::string(79, 'w') + "\r\nlast");
  t.WatchDialogs();
  t.Keys("buf.txt\r");
  SaveMonitorBuffer(t.w.d(), t.monitor, t.dir.path(), false);
  EXPECT_EQ(ReadFile(t.Path("buf.txt")), "one two\n" + std::string(79, 'w') + "\nlast\n");
  // The Ctrl-Z was the fourth character, index 3. The next check reads the same place on the
  // screen and so covers the refresh after the box is gone.
  EXPECT_EQ(t.monitor.Lines()[1].chars[3], ' ');
  EXPECT_EQ(t.w.Row(1, 0, 6), "one two");
  EXPECT_TRUE(Contains(t.Seen(), "Writing... done."));
}

TEST(BufferSave, AFailedWriteShowsTheErrorInsteadOfDone) {
  TransferWorld t;
  // Up to 90 * 71 = 6390 bytes. Whether an fwrite or the fclose meets the error depends on the
  // size of the stdio buffer; both lead to the same text.
  for (int i = 0; i < 90; ++i) t.Receive(std::string(70, 'z') + "\r\n");
  t.WatchDialogs();
  // The "o" answers the overwrite question, which comes up because /dev/full exists.
  t.Keys("/dev/full\ro");
  SaveMonitorBuffer(t.w.d(), t.monitor, t.dir.path(), false);
  EXPECT_TRUE(Contains(t.Seen(), "Cannot open the file"));
  EXPECT_FALSE(Contains(t.Seen(), "done."));
}

TEST(BufferSave, RefusedWhileACaptureOrSendRuns) {
  TransferWorld t;
  t.WatchDialogs();
  SaveMonitorBuffer(t.w.d(), t.monitor, t.dir.path(), true);
  EXPECT_TRUE(Contains(t.Seen(), t.w.messages[109]));
  EXPECT_FALSE(Contains(t.Seen(), "Save the buffer"));
}

// ---- file send ----

std::vector<std::string> Split(std::string_view bytes, bool inPieces = false) {
  // Drives the splitter as SendStep does: it asks for a line first and adds bytes only on
  // NeedMore. With inPieces a CR and its LF arrive in separate calls. The loop ends because after
  // Finish the splitter returns only Line, which uses up bytes, or End.
  SendLineSplitter splitter;
  std::vector<std::string> lines;
  std::size_t at = 0;
  std::string line;
  for (;;) {
    const SendLineSplitter::Result r = splitter.NextLine(line);
    if (r == SendLineSplitter::Result::End) break;
    if (r == SendLineSplitter::Result::Line) {
      lines.push_back(line);
      continue;
    }
    if (at >= bytes.size()) {
      splitter.Finish();
      continue;
    }
    const std::size_t n = inPieces ? 1 : bytes.size();
    splitter.Append(bytes.substr(at, n));
    at += n;
  }
  return lines;
}

TEST(SendLineSplitter, LineEndsLongLinesNulBytesAndTheLastLine) {
  struct Case {
    std::string file;
    std::vector<std::string> lines;
  };
  const std::string l255(255, 'a'), l300(300, 'b');
  // The case of 255 characters and CR LF tests the limit byte by byte: with 256 bytes and no LF
  // the splitter still asks for more, and the 257th byte is the LF, so the CR is dropped and 255
  // characters remain. The 300 characters go out as 255 and 45.
  const std::vector<Case> cases = {
      {"", {}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},        // the CR is part of the line end
      {"no end", {"no end"}},
      {"no end\r", {"no end"}},
      {"\n\n", {"", ""}},
      {"a\0b\n", {"ab"}},                           // NUL bytes are dropped
      {l255 + "\r\nx\n", {l255, "x"}},              // 255 and CR LF: one line, not an empty one after it
      {l300 + "\n", {l300.substr(0, 255), l300.substr(255)}},
      {l300, {l300.substr(0, 255), l300.substr(255)}},
      {"a\rb\n", {"a\rb"}},                         // a CR inside a line is sent as it is
  };
  for (const Case& c : cases) {
    // A std::string made from a literal stops at the first NUL, so the table entry holds just "a",
    // and so does the literal it is compared with. The match puts in all four bytes.
    const std::string file = c.file == "a\0b\n" ? std::string("a\0b\n", 4) : c.file;
    EXPECT_EQ(Split(file), c.lines) << c.file.size();
    EXPECT_EQ(Split(file, true), c.lines) << "byte by byte, " << c.file.size();
  }
}

TEST(FileSend, OneLinePerStepWithCrThroughTheLineSenderAndEchoedInTx) {
  TransferWorld t;
  // One line ends in CR LF and the other in LF; both must reach the device with a single CR.
  WriteFile(t.Path("send.txt"), "SH/DX\r\nBYE\n");
  t.Keys("send.txt\r");
  t.fileSend.SendTextFile(false);
  ASSERT_TRUE(t.w.mode.Sending());
  t.fileSend.SendStep();
  EXPECT_EQ(t.device->Accepted(), "SH/DX\r");
  EXPECT_EQ(t.monitor.Lines()[1].attr, t.w.d().ElementAttribute(kTx));
  EXPECT_EQ(t.w.Row(1, 0, 4), "SH/DX");
  t.fileSend.SendStep();
  EXPECT_EQ(t.device->Accepted(), "SH/DX\rBYE\r");
  // The end is found one step after the last line: this step sends nothing and only ends the send.
  t.fileSend.SendStep();
  EXPECT_FALSE(t.w.mode.Sending());
  EXPECT_EQ(t.device->Accepted(), "SH/DX\rBYE\r");
}

// A line longer than the window wraps in the echo as received text does; nothing after it is
// lost, on screen, in the buffer and in the buffer save, also in the next file send.
TEST(FileSend, ALongLineIsEchoedWholeAndSoIsEveryLineAfterIt) {
  TransferWorld t;
  std::string hundred;
  // Repeating digits make a lost or doubled character at the wrap visible.
  for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>('0' + i % 10));
  const std::string seventyNine(79, 's');
  WriteFile(t.Path("send.txt"), hundred + "\r\nsecond\r\n" + seventyNine + "\nfourth\n");
  WriteFile(t.Path("more.txt"), "next file\n");
  t.Receive("node> ");
  t.Keys("send.txt\r");
  t.fileSend.SendTextFile(false);
  while (t.w.mode.Sending()) t.fileSend.SendStep();
  // The same FileSend object sends again. Open gives it a new splitter; the old one is finished
  // and would report the end at once.
  t.Keys("more.txt\r");
  t.fileSend.SendTextFile(false);
  while (t.w.mode.Sending()) t.fileSend.SendStep();
  t.Receive("reply\r\n");
  EXPECT_EQ(t.device->Accepted(), hundred + "\r" + "second\r" + seventyNine + "\rfourth\rnext file\r");

  // The prompt takes 6 of the 79 columns, so 73 digits fit on the first row and the other 27 wrap
  // onto the second.
  const std::string first = "node> " + hundred.substr(0, 73);
  const std::vector<std::string> lines = {first, hundred.substr(73), "second", seventyNine, "fourth", "next file", "reply"};
  const uint8_t tx = t.w.d().ElementAttribute(kTx);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // Row takes the last column inclusive, hence size - 1.
    EXPECT_EQ(t.w.Row(number, 0, static_cast<int>(lines[i].size()) - 1), lines[i]) << number;
    EXPECT_EQ(std::string(t.monitor.Lines()[number].Text()).substr(0, lines[i].size()), lines[i]) << number;
  }
  // The rows the long line wrapped onto keep its colour.
  EXPECT_EQ(t.monitor.Lines()[2].attr, tx);
  EXPECT_EQ(t.w.cells().At(2, 0).attr, tx);
  // Seven lines of text and the empty one opened by the line end after "reply". The save writes
  // that one too, as the extra LF expected at the end.
  EXPECT_EQ(t.monitor.Count(), 8);

  t.Keys("buf.txt\r");
  SaveMonitorBuffer(t.w.d(), t.monitor, t.dir.path(), false);
  std::string saved;
  for (const std::string& line : lines) saved += line + "\n";
  EXPECT_EQ(ReadFile(t.Path("buf.txt")), saved + "\n");
}

TEST(FileSend, AltSAgainStopsAtOnceWithTheRestUnsent) {
  TransferWorld t;
  WriteFile(t.Path("send.txt"), "1\n2\n3\n");
  t.Keys("send.txt\r");
  t.fileSend.SendTextFile(false);
  t.fileSend.SendStep();
  // Called while a send runs, it stops the send before any dialog, so it needs no keys. The step
  // after it must send nothing.
  t.fileSend.SendTextFile(false);
  EXPECT_FALSE(t.w.mode.Sending());
  t.fileSend.SendStep();
  EXPECT_EQ(t.device->Accepted(), "1\r");
}

TEST(FileSend, WhatCannotBeReadAsAFileGivesItsNotice) {
  TransferWorld t;
  std::filesystem::create_directory(t.Path("dir"));
  // Opening a FIFO for reading blocks until a writer comes, so this test would hang if Open did
  // not check the file type first.
  ASSERT_EQ(mkfifo(t.Path("fifo").c_str(), 0600), 0);
  for (const std::string name : {"missing.txt", "dir", "fifo"}) {
    // The world is shared by the three names; without this the notice for an earlier name would
    // satisfy the check for the next.
    t.seen.clear();
    t.WatchDialogs();
    t.Keys(name + "\r");
    t.fileSend.SendTextFile(false);
    EXPECT_FALSE(t.w.mode.Sending()) << name;
    EXPECT_TRUE(Contains(t.Seen(), "Cannot read the file")) << name;
  }
}

TEST(FileSend, AFileDeletedWhileItIsSentIsSentToItsEnd) {
  TransferWorld t;
  WriteFile(t.Path("send.txt"), "1\n2\n");
  t.Keys("send.txt\r");
  t.fileSend.SendTextFile(false);
  // On POSIX systems an open file stays readable after its name is removed. No step has run yet,
  // so both lines are sent after the removal.
  std::filesystem::remove(t.Path("send.txt"));
  // Two steps for the lines and a third that finds the end.
  for (int i = 0; i < 3; ++i) t.fileSend.SendStep();
  EXPECT_EQ(t.device->Accepted(), "1\r2\r");
  EXPECT_FALSE(t.w.mode.Sending());
}

TEST(FileSend, RefusedWhileACaptureRuns) {
  TransferWorld t;
  t.WatchDialogs();
  t.fileSend.SendTextFile(true);
  EXPECT_FALSE(t.w.mode.Sending());
  EXPECT_TRUE(Contains(t.Seen(), t.w.messages[109]));
}

}  // namespace
}  // namespace korval
