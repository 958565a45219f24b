/*
 * Exercises PosixPrinter against real files, /dev/null and shell commands, checking what arrives
 * at the far end as well as what the calls return. Most cases follow one path: construct with a
 * target, call Ready to open it, print, then Close, and read the output back from disk. The
 * fixture supplies a scratch directory for the tests that need files, while the others need only a
 * device, a command or the environment. Two cases drive a command into failure, one by exiting and
 * one by not reading, and expect a refused print and a closed printer.
 */
#include "posix/printer/posix_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

namespace fs = std::filesystem;

class PrinterDir : public ::testing::Test {
 protected:
  fs::path File(const std::string& name) const { return scratch_ / name; }
  // Opens the file afresh on each call, so it sees what has been written up to that moment; a file
  // that cannot be opened reads as an empty string.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  ScratchDirectory scratch_;
  // Must stay below scratch_: members are initialised in declaration order, and this one calls
  // scratch_.path().
  const fs::path& dir_ = scratch_.path();
};

// Checks both places a held-back SIGPIPE could linger. With a null new set, pthread_sigmask
// changes nothing and only reports the calling thread's mask.
bool SigpipePendingOrBlocked() {
  sigset_t set;
  sigpending(&set);
  if (sigismember(&set, SIGPIPE) == 1) return true;
  pthread_sigmask(SIG_BLOCK, nullptr, &set);
  return sigismember(&set, SIGPIPE) == 1;
}

TEST_F(PrinterDir, TargetsThatNameNoPrinterAreNeverReady) {
  // The first four leave both path_ and command_ empty, so Ready has nothing to open. The last two
  // do reach open, which fails because O_CREAT makes no missing directories and a directory cannot
  // be opened for writing.
  const std::vector<std::optional<std::string>> targets = {
      std::nullopt, "", "|", "|   ", (dir_ / "no-such-dir" / "out.txt").string(), dir_.string()};
  for (const auto& target : targets) {
    SCOPED_TRACE(target.value_or("(unset)"));
    PosixPrinter printer(target);
    EXPECT_FALSE(printer.Ready());
    EXPECT_FALSE(printer.PrintLine("lost"));
  }
}

TEST_F(PrinterDir, FileGetsLinuxLinesAppendedJobAfterJob) {
  const fs::path out = File("printer.txt");
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // printer opens the file.
  std::ofstream(out) << "earlier\n";
  PosixPrinter printer(out.string());
  ASSERT_TRUE(printer.Ready());
  EXPECT_EQ(printer.LineEnd(), "\n");
  EXPECT_TRUE(printer.PrintLine("DX de F5XYZ:   14025.0  K1ABC"));
  EXPECT_TRUE(printer.Print("\f"));
  // Written straight through: someone following the file sees the line at once.
  EXPECT_EQ(Read(out), "earlier\nDX de F5XYZ:   14025.0  K1ABC\n\f");
  printer.Close();
  EXPECT_FALSE(printer.IsOpen());
  // Opens the path a second time; O_APPEND keeps the first job's text in front of the second's.
  ASSERT_TRUE(printer.Ready());
  EXPECT_TRUE(printer.PrintLine("second job"));
  printer.Close();
  EXPECT_EQ(Read(out), "earlier\nDX de F5XYZ:   14025.0  K1ABC\n\fsecond job\n");
}

TEST_F(PrinterDir, FileThatDoesNotExistYetIsCreated) {
  const fs::path out = File("new.txt");
  PosixPrinter printer(out.string());
  ASSERT_TRUE(printer.Ready());
  EXPECT_TRUE(printer.PrintLine("x"));
  EXPECT_EQ(Read(out), "x\n");
}

TEST(PosixPrinter, CharacterDeviceIsARawPrinterWithLineFeedAndCarriageReturn) {
  PosixPrinter printer(std::string("/dev/null"));
  ASSERT_TRUE(printer.Ready());
  EXPECT_EQ(printer.LineEnd(), "\n\r");
  EXPECT_TRUE(printer.PrintLine("to the raw printer"));
}

TEST_F(PrinterDir, CommandGetsTheLinesOnItsInputAndCloseWaitsForIt) {
  const fs::path out = File("sorted.txt");
  // sort writes only after the end of its input: the file is complete only if Close waited.
  PosixPrinter printer("|sort > '" + out.string() + "'");
  ASSERT_TRUE(printer.Ready());
  EXPECT_EQ(printer.LineEnd(), "\n");
  EXPECT_TRUE(printer.PrintLine("zulu"));
  EXPECT_TRUE(printer.PrintLine("alpha"));
  printer.Close();
  EXPECT_EQ(Read(out), "alpha\nzulu\n");
}

TEST_F(PrinterDir, CatIntoAFileReceivesEveryLine) {
  const fs::path out = File("cat.txt");
  PosixPrinter printer("|cat > '" + out.string() + "'");
  ASSERT_TRUE(printer.Ready());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(printer.PrintLine("line " + std::to_string(i)));
  printer.Close();
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(Read(out), expected);
}

TEST_F(PrinterDir, CommandOutputNeverReachesTheTerminal) {
  const fs::path captured = File("terminal.txt");
  // Text still buffered in stdio would otherwise be flushed into the captured file after the
  // redirection and look like command output.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
  {
    std::ofstream(captured).close();
    FILE* sink = std::fopen(captured.c_str(), "w");
    ASSERT_NE(sink, nullptr);
    ::dup2(::fileno(sink), STDOUT_FILENO);
    ::dup2(::fileno(sink), STDERR_FILENO);
    // Descriptors 1 and 2 are duplicates, so the captured file stays open through them.
    std::fclose(sink);
    PosixPrinter printer(std::string("|echo 'request id is lp-1'; cat; echo oops >&2"));
    // Results are kept in variables and checked after the real descriptors are back, so that a
    // failure message does not land in the captured file.
    const bool ready = printer.Ready();
    const bool printed = ready && printer.PrintLine("spot");
    printer.Close();
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(printed);
  }
  ::close(savedOut);
  ::close(savedErr);
  EXPECT_EQ(Read(captured), "");
}

TEST(PosixPrinter, CommandThatExitsAtOnceIsAPrinterErrorAndNoSigpipe) {
  PosixPrinter printer(std::string("|exit 0"));
  ASSERT_TRUE(printer.Ready());
  // The first lines may still land in the pipe before the shell has gone; a later one fails.
  bool failed = false;
  // Allows about 3 seconds (300 tries, 10 ms apart) for the shell to exit and the write to report
  // EPIPE.
  for (int i = 0; i < 300 && !failed; ++i) {
    failed = !printer.PrintLine("DX de K1ABC:    7005.0  JA1XYZ");
    if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(failed);
  EXPECT_FALSE(printer.IsOpen());
  EXPECT_FALSE(SigpipePendingOrBlocked());
  // The next status test starts the command again: a new job.
  EXPECT_TRUE(printer.Ready());
  printer.Close();
}

TEST(PosixPrinter, CommandThatStopsReadingTimesOutInsteadOfFreezing) {
  PrinterTimings quick;
  quick.writeTimeoutMs = 100;
  quick.closeWaitMs = 50;
  PosixPrinter printer(std::string("|exec sleep 2"), quick);
  ASSERT_TRUE(printer.Ready());
  const auto start = std::chrono::steady_clock::now();
  // More than any pipe holds.
  EXPECT_FALSE(printer.PrintLine(std::string(1 << 20, 'x')));
  const auto tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Roughly 100 ms of write timeout plus 50 ms of close wait are expected. The limit lies below
  // the 2 seconds of the sleep, so waiting for the command to end would fail here.
  EXPECT_LT(tookMs, 1500);
  EXPECT_FALSE(printer.IsOpen());
}

TEST(PosixPrinter, EnvironmentNamesThePrinter) {
  ::setenv(kPrinterVariable, "|lp", 1);
  // The mark is still in the value; it is the constructor that splits it off.
  EXPECT_EQ(PosixPrinter::TargetFromEnvironment(), std::optional<std::string>("|lp"));
  ::unsetenv(kPrinterVariable);
  EXPECT_EQ(PosixPrinter::TargetFromEnvironment(), std::nullopt);
}

}  // namespace
}  // namespace korval
