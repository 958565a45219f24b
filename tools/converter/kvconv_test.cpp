// Runs the real kvconv in scratch directories and checks its console lines, exit codes and files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace korval {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = "\n*** KVCONV, DXCC database conversion utility for KORVAL 6.3\n\n";
const std::string kRenamed = "Existing DXCC.DAT renamed as DXCC.V62 ...\n";
const std::string kCopying = "Creating a new DXCC.DAT ...\nCopying your data from DXCC.V62 to DXCC.DAT ...\n";
const std::string kReady = "The new DXCC.DAT is now ready for use with KORVAL 6.3 .\n\n";

constexpr std::size_t kOldSize = 35;
constexpr std::size_t kNewSize = 44;

std::string OldRecord(const std::string& prefix, const std::string& name, const std::string& status) {
  std::string record = prefix;
  record.resize(4, ' ');
  record += name;
  record.resize(24, ' ');
  return record + status;
}

std::string NewRecord(const std::string& prefix, const std::string& name, const std::string& status) {
  return OldRecord(prefix, name, status) + "      ";
}

// Independent statement of where each new status byte comes from ('-' for the slots the old
// layout lacks): CW SSB RTTY 160 80 40 30 20 17 15 12 10 6 SAT.
std::string ExpectedConversion(const std::string& oldFile) {
  constexpr int kSources[] = {24, 25, -1, 26, 27, 28, 32, 29, 33, 30, 34, 31, -1, -1};
  std::string result;
  for (std::size_t at = 0; at + kOldSize <= oldFile.size(); at += kOldSize) {
    result += oldFile.substr(at, 24);
    for (int source : kSources) {
      result += source < 0 ? '-' : oldFile[at + static_cast<std::size_t>(source)];
    }
    result += "      ";
  }
  return result;
}

// 330 countries with every status letter in every slot somewhere, each record distinct.
std::string Database330() {
  const std::string letters = "-WCA";
  std::string file;
  for (int n = 0; n < 330; ++n) {
    std::string status;
    for (int slot = 0; slot < 11; ++slot) {
      status += letters[static_cast<std::size_t>((n / (slot + 1) + slot) % 4)];
    }
    file += OldRecord("P" + std::to_string(n), "Country " + std::to_string(n), status);
  }
  return file;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Snapshot = std::map<std::string, std::string>;

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class KvconvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    do {
      root_ = fs::temp_directory_path() / ("kvconv_test_" + std::to_string(random()));
    } while (!fs::create_directory(root_));
    work_ = root_ / "work";
    fs::create_directory(work_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(work_ / name, std::ios::binary) << bytes;
  }

  Snapshot Files() const { return FilesIn(work_); }

  static Snapshot FilesIn(const fs::path& dir) {
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(dir)) {
      files[entry.path().filename().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "<dir>";
    }
    return files;
  }

  // `limits` is shell text run just before the program (ulimit, trap) in a subshell of its own.
  RunResult Run(const std::string& limits = {}) {
    const std::string command = "cd '" + work_.string() + "' && (" + limits + " exec '" KVCONV_BINARY
                                "') >../stdout.txt 2>../stderr.txt; echo $? >../rc.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Result();
  }

  // Runs the program on a small tmpfs of its own (in a private mount namespace, so nothing stays
  // mounted), holding a copy of the files in the work directory. What the program leaves there is
  // copied back into the work directory afterwards. Returns false when mounting is not permitted.
  bool RunOnSmallDisk(const std::string& mountOptions, RunResult& result) {
    const fs::path disk = root_ / "disk";
    fs::create_directory(disk);
    std::ofstream(root_ / "disk.sh")
        << "mount -t tmpfs -o '" << mountOptions << "' tmpfs disk 2>/dev/null || exit 99\n"
        << "cp -a work/. disk/ || exit 98\n"
        << "(cd disk && exec '" KVCONV_BINARY "') >stdout.txt 2>stderr.txt; echo $? >rc.txt\n"
        << "rm -rf work && mkdir work && cp -a disk/. work/\n";
    const std::string command = "cd '" + root_.string() + "' && unshare -m sh disk.sh 2>/dev/null";
    const int status = std::system(command.c_str());
    if (status != 0) {
      return false;
    }
    result = Result();
    return true;
  }

  RunResult Result() const {
    RunResult result;
    std::istringstream(ReadFile(root_ / "rc.txt")) >> result.exitCode;
    result.out = ReadFile(root_ / "stdout.txt");
    result.err = ReadFile(root_ / "stderr.txt");
    return result;
  }

  fs::path root_;
  fs::path work_;
};

struct ConversionCase {
  const char* label;
  std::string oldFile;
  std::string newFile;
};

TEST_F(KvconvTest, ConvertsAndKeepsTheOldFile) {
  const std::string twoRecords = OldRecord("DL", "Germany", "WWWWWWWWWWW") + OldRecord("ZS8", "*Marion", "AAAAAAAAAAA");
  const std::vector<ConversionCase> cases = {
      {"status mapping", OldRecord("K", "United States", "WCA-WCA-WCA"),
       NewRecord("K", "United States", "WC-A-WWCCAA---")},
      {"330 records", Database330(), ExpectedConversion(Database330())},
      {"empty file", "", ""},
      {"trailing bytes ignored", twoRecords + "garbage after records",
       NewRecord("DL", "Germany", "WW-WWWWWWWWW--") + NewRecord("ZS8", "*Marion", "AA-AAAAAAAAA--")},
      {"only trailing bytes", "short", ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.label);
    fs::remove_all(work_);
    fs::create_directory(work_);
    Write("DXCC.DAT", test.oldFile);

    const RunResult run = Run();

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, kHeader + kRenamed + kCopying + kReady);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Files(), (Snapshot{{"DXCC.V62", test.oldFile}, {"DXCC.DAT", test.newFile}}));
  }
}

TEST_F(KvconvTest, Database330HasTheExpectedSizes) {
  const std::string old = Database330();
  ASSERT_EQ(old.size(), 11550u);
  Write("DXCC.DAT", old);

  EXPECT_EQ(Run().exitCode, 0);

  EXPECT_EQ(fs::file_size(work_ / "DXCC.DAT"), 14520u);
  EXPECT_EQ(ReadFile(work_ / "DXCC.V62"), old);
}

struct RefusalCase {
  const char* label;
  Snapshot files;
  int exitCode;
  std::string line;
};

TEST_F(KvconvTest, RefusesAndChangesNothing) {
  const std::string usa = NewRecord("K", "United States", "WCAWCAWCAWCAWC");
  const std::string old = OldRecord("K", "United States", "WCA-WCA-WCA");
  const std::string notOld = "DXCC.DAT does not look like a 6.2 database ";
  const std::vector<RefusalCase> cases = {
      {"no database", {}, 1, "DXCC.DAT not found !"},
      {"copy of an earlier run in the way", {{"DXCC.DAT", old}, {"DXCC.V62", old}}, 1, "DXCC.DAT not found !"},
      {"current layout", {{"DXCC.DAT", usa + usa + usa}}, 3,
       notOld + "(record 2 holds a status other than -, W, C, A), nothing was changed !"},
      {"one record of the current layout", {{"DXCC.DAT", usa}}, 3,
       notOld + "(it is already in the 6.3 layout), nothing was changed !"},
      {"space in a status byte", {{"DXCC.DAT", OldRecord("K", "United States", "WCA WCA-WCA") + old}}, 3,
       notOld + "(record 1 holds a status other than -, W, C, A), nothing was changed !"},
      {"lower-case letter in the last whole record", {{"DXCC.DAT", old + old + OldRecord("F", "France", "WCA-WCA-WCw") + "xx"}},
       3, notOld + "(record 3 holds a status other than -, W, C, A), nothing was changed !"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.label);
    fs::remove_all(work_);
    fs::create_directory(work_);
    for (const auto& [name, bytes] : test.files) {
      Write(name, bytes);
    }

    const RunResult run = Run();

    EXPECT_EQ(run.exitCode, test.exitCode);
    EXPECT_EQ(run.out, kHeader + test.line + "\n");
    EXPECT_EQ(Files(), test.files);
  }
}

TEST_F(KvconvTest, SecondRunFailsAtTheRenameAndChangesNothing) {
  Write("DXCC.DAT", Database330());
  ASSERT_EQ(Run().exitCode, 0);
  const Snapshot afterFirstRun = Files();

  const RunResult second = Run();

  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.out, kHeader + "DXCC.DAT not found !\n");
  EXPECT_EQ(Files(), afterFirstRun);
}

// A disk with no free inode: the rename works, the creation of the new DXCC.DAT fails (ENOSPC),
// which is what a full disk does to the user; root cannot bypass it.
TEST_F(KvconvTest, CreationFailureLeavesTheDataInV62) {
  const std::string old = Database330();
  Write("DXCC.DAT", old);

  RunResult run;
  // Two inodes: the root directory of the disk and DXCC.DAT.
  if (!RunOnSmallDisk("nr_inodes=2,size=1m", run)) {
    GTEST_SKIP() << "needs permission to mount a tmpfs in a private mount namespace";
  }

  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_EQ(run.out, kHeader + kRenamed + "Unable to create the new DXCC file (disk full ?)\n");
  EXPECT_EQ(Files(), (Snapshot{{"DXCC.V62", old}}));
}

// The 14 520 bytes of output do not fit; the program must say so and leave no cut-short DXCC.DAT.
class KvconvWriteFailureTest : public KvconvTest {
 protected:
  void SetUp() override {
    KvconvTest::SetUp();
    Write("DXCC.DAT", old_);
  }
  void ExpectReported(const RunResult& run, const std::string& error) {
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(run.out, kHeader + kRenamed + kCopying + "Unable to write the new DXCC.DAT (disk full ?): " + error +
                           " - your data are still in DXCC.V62\n");
    EXPECT_EQ(Files(), (Snapshot{{"DXCC.V62", old_}}));
  }
  const std::string old_ = Database330();
};

// A real full disk: a 16 KiB tmpfs that already holds the 11 550 bytes of DXCC.V62.
TEST_F(KvconvWriteFailureTest, FullDisk) {
  RunResult run;
  if (!RunOnSmallDisk("size=16k", run)) {
    GTEST_SKIP() << "needs permission to mount a tmpfs in a private mount namespace";
  }
  ExpectReported(run, "No space left on device");
}

// A file-size limit, with SIGXFSZ ignored so that the program sees the error instead of dying.
TEST_F(KvconvWriteFailureTest, FileSizeLimit) {
  ExpectReported(Run("trap '' XFSZ; ulimit -f 10 &&"), "File too large");
}

}  // namespace
}  // namespace korval
