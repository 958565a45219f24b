/*
 * Runs the whole tool on a station directory made for each test and checks exit code, console text
 * and the files left behind. The shared log mixes contacts that raise letters with records that
 * are skipped, each for a different reason. The later tests hold the lock, damage the tables one
 * by one, and let each step of the save fail or kill the process there. Those two first make a
 * full run to learn the list of steps, then put the old tables back, so that step numbers mean the
 * same in the runs that follow.
 */
#include "tools/kvadif/kvadif.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "station/station_lock.h"
#include "tests/support/fault_file_store.h"
#include "tools/kvadif/kvadif_test_station.h"

namespace korval {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Slot positions in the 14 letters: CW SSB RY 160 80 40 30 20 17 15 12 10 6 SAT.
constexpr std::size_t kCw = 0, kSsb = 1, kRy = 2, k40 = 5, k20 = 7, kSat = 13;

const std::string kLog =
    "Exported by a logging program\n<ADIF_VER:5>3.1.4 <EOH>\n"
    "<CALL:5>DL1AB<BAND:3>20m<MODE:2>CW<DXCC:3>230<QSL_RCVD:1>Y<EOR>\n"
    "<CALL:5>DL2CD<BAND:3>40m<MODE:3>FT8<DXCC:3>230<EOR>\n"
    "<CALL:5>DL1AB<BAND:3>20m<MODE:2>CW<DXCC:3>230<EOR>\n"  // a duplicate, and only worked: nothing lowered
    "<CALL:6>EA8ABC<BAND:3>15m<MODE:3>SSB<IOTA:6>AF-004<LOTW_QSL_RCVD:1>Y<EOR>\n"
    "<CALL:5>G4ABC<BAND:2>2m<MODE:2>FM<PROP_MODE:3>SAT<CREDIT_GRANTED:4>DXCC<EOR>\n"  // the link list: KG4
    "<CALL:5>XX1XX<BAND:3>20m<MODE:2>CW<DXCC:3>999<EOR>\n"
    "<BAND:3>20m<MODE:2>CW<EOR>\n"
    "<CALL:4>F5XY<MODE:2>CW<EOR>\n"
    "<CALL:4>F5XY<BAND:3>20m<MODE:5>XYZZY<EOR>\n"
    "<CALL:4>F5XY<BAND:3>20m<MODE:2>CW<IOTA:6>EU-999<EOR>\n"
    "<CALL:4>F5XY<BAND:3>20m<MODE:9>CW<EOR>\n";  // its length runs past the file's end

// TestStation supplies the directory with its tables; Run fills `out_` with the console text of
// the latest run.
class Kvadif : public ::testing::Test {
 protected:
  // Clears the text of the run before, so that Out() never shows an older message. Without a store
  // the real disk is used; the fault tests pass their own. No fallback directories are set, so the
  // number file must be in the station.
  KvadifExit Run(std::vector<std::string> args, FileStore* store = nullptr) {
    out_.str("");
    KvadifPaths paths;
    paths.station = station_.path();
    DiskFileStore disk;
    return RunKvadif(args, paths, out_, store != nullptr ? *store : disk);
  }
  std::string LogPath(const std::string& name = "log.adi") const { return (station_ / name).string(); }
  std::string Out() const { return out_.str(); }

  TestStation station_;
  std::ostringstream out_;
};

TEST_F(Kvadif, RaisesTheLettersAndSaysWhatItDid) {
  station_.Write("log.adi", kLog);
  const std::string dxccBefore = station_.Read("DXCC.DAT");
  ASSERT_EQ(Run({LogPath()}), KvadifExit::Done) << Out();

  const std::string dl = station_.Letters("DL");
  // One contact raises two slots, its mode and its band. The confirmed CW contact on 20 m gives C
  // in both, and the later duplicate without a confirmation must not bring them back to W.
  EXPECT_EQ(dl[kCw], 'C');
  EXPECT_EQ(dl[k20], 'C');
  // FT8 counts in the RY slot, and this contact is unconfirmed, hence W.
  EXPECT_EQ(dl[kRy], 'W');
  EXPECT_EQ(dl[k40], 'W');
  EXPECT_EQ(station_.Letters("EA8")[kSsb], 'C');
  // The satellite contact names the band 2m, but its propagation mode puts it in SAT; FM counts as
  // SSB. The granted credit gives A.
  EXPECT_EQ(station_.Letters("KG4")[kSat], 'A');
  EXPECT_EQ(station_.Letters("KG4")[kSsb], 'A');
  // AF-001 has index 181, so AF-004 stands three further.
  EXPECT_EQ(station_.Iota(181 + 3), 'C');  // AF-004
  EXPECT_EQ(station_.Read("DXCC.BAK"), dxccBefore);
  // The table of the fresh station holds no letters yet, so its backup is all dashes.
  EXPECT_EQ(station_.Read("IOTA.BAK"), std::string(kIotaEntryCount, '-'));
  EXPECT_FALSE(station_.Has("DXCC.NEW"));

  const std::string out = Out();
  EXPECT_THAT(out, HasSubstr("log.adi: 11 records\n"));
  EXPECT_THAT(out, HasSubstr("Records read: 11, used: 6, skipped: 5\n"));
  EXPECT_THAT(out, HasSubstr("  no call                   1\n"));
  EXPECT_THAT(out, HasSubstr("  no band and no frequency  1\n"));
  EXPECT_THAT(out, HasSubstr("  unknown mode              1\n"));
  EXPECT_THAT(out, HasSubstr("  unknown country           1\n"));
  EXPECT_THAT(out, HasSubstr("  malformed                 1\n"));
  EXPECT_THAT(out, HasSubstr("log.adi line 8: unknown country: DXCC 999 is no entity of DXCCNUM.TXT\n"));
  EXPECT_THAT(out, HasSubstr("log.adi line 13: malformed: the file ends inside field MODE (line 13)\n"));
  EXPECT_THAT(out, HasSubstr("IOTA references not taken: 1\n"));
  EXPECT_THAT(out, HasSubstr("IOTA EU-999 is beyond the table (EU holds 180 references)"));
  EXPECT_THAT(out, HasSubstr("DXCC changes: 10 slots of 4 countries"));
  EXPECT_THAT(out, HasSubstr("Pfx  Country             CW SSB  RY 160  80  40  30  20  17  15  12  10   6 SAT\n"));
  // CW, RY, 40 and 20 show old and new letter, unchanged slots stay blank, and nothing follows the
  // last change, as trailing blanks are cut.
  EXPECT_THAT(out, HasSubstr("DL   Fed. Rep. of Germa  -C      -W          -W      -C\n"));
  EXPECT_THAT(out, HasSubstr("IOTA changes: 1 reference (old and new letter)\n  AF-004 -C\n"));
  EXPECT_THAT(out, HasSubstr("DXCC.DAT written; the previous one is DXCC.BAK.\n"));

  // A second run finds nothing to raise and writes nothing.
  const std::string backup = station_.Read("DXCC.BAK");
  ASSERT_EQ(Run({LogPath()}), KvadifExit::Done);
  EXPECT_THAT(Out(), HasSubstr("Nothing to change: DXCC.DAT and IOTA.DAT stay as they were.\n"));
  // Had the second run saved again, the backup would now hold the raised letters and the original
  // would be lost.
  EXPECT_EQ(station_.Read("DXCC.BAK"), backup);
}

// The CW slot of DL starts at A and the 20 m slot empty. The contact has an eQSL confirmation but
// no card, so it counts as worked at first and as confirmed with --eqsl: 20 m goes from - to W and
// then to C, while CW keeps its A in both runs.
TEST_F(Kvadif, NeverLowersALetterAndTakesEqslOnlyWhenAsked) {
  DxccTable table = station_.Dxcc();
  // Prefixes in the table are padded to four characters, so the row is found under "DL  ".
  const int dl = *FindDxccRow(table, "DL  ");
  table.SetStatus(dl, DxccSlot::Cw, 'A');
  ASSERT_TRUE(SaveDxccTable(station_.path(), table, false));
  station_.Write("log.adi", "<CALL:5>DL1AB<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>N<EQSL_QSL_RCVD:1>Y<EOR>");
  ASSERT_EQ(Run({LogPath()}), KvadifExit::Done) << Out();
  EXPECT_EQ(station_.Letters("DL").substr(0, 1), "A");
  EXPECT_EQ(station_.Letters("DL")[k20], 'W');
  ASSERT_EQ(Run({"--eqsl", LogPath()}), KvadifExit::Done) << Out();
  EXPECT_EQ(station_.Letters("DL")[kCw], 'A');
  EXPECT_EQ(station_.Letters("DL")[k20], 'C');
}

TEST_F(Kvadif, DryRunShowsTheChangesAndWritesNothing) {
  station_.Write("log.adi", kLog);
  const std::string dxcc = station_.Read("DXCC.DAT");
  ASSERT_EQ(Run({"--dry-run", LogPath()}), KvadifExit::Done);
  EXPECT_THAT(Out(), HasSubstr("DXCC changes: 10 slots of 4 countries"));
  EXPECT_THAT(Out(), HasSubstr("Dry run: nothing was written.\n"));
  // The report is the same as that of a real import, so the file must be compared to see that
  // nothing was stored.
  EXPECT_EQ(station_.Read("DXCC.DAT"), dxcc);
  EXPECT_FALSE(station_.Has("DXCC.BAK"));
  EXPECT_FALSE(station_.Has("IOTA.BAK"));
}

// A dry run reads only: it runs beside a KORVAL of the directory and says that the tables may
// change meanwhile; the import itself still refuses while KORVAL holds the lock.
TEST_F(Kvadif, DryRunRunsWhileKorvalHoldsTheLockAndTheImportDoesNot) {
  station_.Write("log.adi", kLog);
  const std::string dxcc = station_.Read("DXCC.DAT");
  {
    // Stands in for a running KORVAL. The lock is released at the end of this block, which the
    // runs after it need.
    const StationLock korval(station_.path());
    ASSERT_EQ(korval.outcome(), StationLock::Outcome::Taken);
    ASSERT_EQ(Run({"--dry-run", LogPath()}), KvadifExit::Done) << Out();
    EXPECT_THAT(Out(), HasSubstr("KORVAL is running in this directory and may change DXCC.DAT and IOTA.DAT"));
    EXPECT_THAT(Out(), HasSubstr("DXCC changes: 10 slots of 4 countries"));
    EXPECT_THAT(Out(), HasSubstr("Dry run: nothing was written.\n"));
    // The same log and the same lock without --dry-run: refused before any table is loaded.
    EXPECT_EQ(Run({LogPath()}), KvadifExit::KorvalRunning);
    EXPECT_EQ(station_.Read("DXCC.DAT"), dxcc);
    EXPECT_FALSE(station_.Has("DXCC.BAK"));
  }
  // Without a KORVAL the dry run says nothing of one, and leaves the lock free behind it.
  ASSERT_EQ(Run({"--dry-run", LogPath()}), KvadifExit::Done);
  EXPECT_THAT(Out(), Not(HasSubstr("KORVAL is running")));
  // Taking the lock succeeds only if the dry run has let go of it.
  const StationLock korval(station_.path());
  EXPECT_EQ(korval.outcome(), StationLock::Outcome::Taken);
}

// Three ways to choose the reader: a.adx by its extension, b.xml by its first tag, c.adi by
// neither. The contact in b.xml has no entity number and reaches DL through its callsign.
TEST_F(Kvadif, ReadsAdxAndSeveralFilesInOneRun) {
  station_.Write("a.adx",
                 "<?xml version=\"1.0\"?>\n<ADX><RECORDS><RECORD><CALL>DL1AB</CALL><BAND>6m</BAND>"
                 "<MODE>SSB</MODE><DXCC>230</DXCC></RECORD></RECORDS></ADX>\n");
  station_.Write("b.xml",
                 "<ADX><RECORDS><RECORD><CALL>DL1AB</CALL><BAND>10m</BAND><MODE>CW</MODE></RECORD>\n"
                 "</RECORDS></ADX>");
  station_.Write("c.adi", "<CALL:5>DL1AB<BAND:3>40m<MODE:4>RTTY<EOR>");
  ASSERT_EQ(Run({LogPath("a.adx"), LogPath("b.xml"), LogPath("c.adi")}), KvadifExit::Done) << Out();
  // CW and 10 m come from b.xml, SSB and 6 m from a.adx, RY and 40 m from c.adi: one table
  // collects the letters of all files of the run.
  EXPECT_EQ(station_.Letters("DL"), "WWW--W-----WW-");
  EXPECT_THAT(Out(), HasSubstr("a.adx: 1 record (ADX)\n"));
  EXPECT_THAT(Out(), HasSubstr("b.xml: 1 record (ADX)\n"));
}

TEST_F(Kvadif, AFileThatIsNoLogIsAnInputErrorAndNothingOfTheRunIsWritten) {
  // A fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(18);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string good = "<CALL:5>DL1AB<BAND:3>40m<MODE:4>RTTY<EOR>";
  // Holds one complete record before the damage, so the cases built on it also show that a sound
  // beginning does not save a broken ADX file.
  const std::string adxStart =
      "<?xml version=\"1.0\"?>\n<ADX><RECORDS><RECORD><CALL>DL1AB</CALL><BAND>10m</BAND><MODE>CW</MODE></RECORD>\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } noLogs[] = {
      {"noise.adi", noise, "no log, nothing is written !"},
      {"text.adi", "Dear OM, thanks for the QSO.\n73\n", "no log, nothing is written !"},
      {"unended.adi", "<CALL:5>DL1AB<BAND:3>40m<MODE:2>CW", "no log, nothing is written !"},
      {"binary.adx", noise, "not well-formed XML at line"},
      {"cut.adx", adxStart + "<RECORD><CALL>DL9", "not well-formed XML at line"},
      {"broken.xml", adxStart + "<RECORD><CALL>DL9XY</CALL></RECORD>\n<RECORD></BAND>", "not well-formed XML at line 4: mismatched tag"},
      {"other.xml", "<?xml version=\"1.0\"?>\n<html><body>no log</body></html>", "not <ADX>"},
  };
  station_.Write("good.adi", good);
  const std::string dxcc = station_.Read("DXCC.DAT");
  const std::string iota = station_.Read("IOTA.DAT");
  for (const auto& input : noLogs) {
    SCOPED_TRACE(input.name);
    station_.Write(input.name, input.bytes);
    // Also when a good log comes first: its records are not written without the other's.
    EXPECT_EQ(Run({LogPath("good.adi"), LogPath(input.name)}), KvadifExit::NoLog) << Out();
    EXPECT_THAT(Out(), HasSubstr(input.said));
    EXPECT_EQ(station_.Read("DXCC.DAT"), dxcc);
    EXPECT_EQ(station_.Read("IOTA.DAT"), iota);
    EXPECT_FALSE(station_.Has("DXCC.BAK"));
  }

  // A log without records is still a log.
  const struct {
    const char* name;
    std::string bytes;
  } emptyLogs[] = {
      {"empty.adi", ""},
      {"blank.adi", "\r\n\n  "},
      {"header.adi", "Exported by a logging program\n<ADIF_VER:5>3.1.4 <EOH>\n"},
      {"empty.adx", "<?xml version=\"1.0\"?>\n<ADX><HEADER></HEADER><RECORDS></RECORDS></ADX>\n"},
  };
  // These go through although they hold no record: nothing but blanks, a header closed by <EOH>,
  // or a sound ADX with an empty record list.
  for (const auto& input : emptyLogs) {
    SCOPED_TRACE(input.name);
    station_.Write(input.name, input.bytes);
    EXPECT_EQ(Run({LogPath(input.name)}), KvadifExit::Done) << Out();
    EXPECT_THAT(Out(), HasSubstr(input.name + std::string(": 0 records")));
  }
  // A log without records does not stop the one before it: the RTTY contact on 40 m sets RY and
  // 40.
  EXPECT_EQ(Run({LogPath("good.adi"), LogPath("header.adi")}), KvadifExit::Done) << Out();
  EXPECT_EQ(station_.Letters("DL"), "--W--W--------");
}

// Each case changes one thing and expects one exit code. The tables are checked in a fixed order
// and the first fault is reported, so a damaged file is put back before the next one is tried.
TEST_F(Kvadif, ExitCodes) {
  station_.Write("log.adi", kLog);
  EXPECT_EQ(Run({}), KvadifExit::BadArguments);
  EXPECT_THAT(Out(), HasSubstr("Usage: kvadif [--dry-run] [--eqsl] FILE..."));
  EXPECT_EQ(Run({"--quiet", LogPath()}), KvadifExit::BadArguments);
  // The first file is good, yet the missing second one ends the run before either is imported.
  EXPECT_EQ(Run({LogPath(), LogPath("missing.adi")}), KvadifExit::BadArguments);
  EXPECT_THAT(Out(), HasSubstr("Cannot read " + LogPath("missing.adi") + ": No such file or directory !"));
  // A directory given as a log can be opened but not read, and counts as a bad argument.
  EXPECT_EQ(Run({station_.path().string()}), KvadifExit::BadArguments);
  EXPECT_FALSE(station_.Has("DXCC.BAK"));

  {
    // Kept in a block of its own: with the lock still held, the cases below would end with
    // KorvalRunning before a table is looked at.
    const StationLock korval(station_.path());
    EXPECT_EQ(Run({LogPath()}), KvadifExit::KorvalRunning);
    EXPECT_THAT(Out(), HasSubstr("KORVAL is running in this directory"));
  }

  const std::string iota = station_.Read("IOTA.DAT");
  // One byte too many, then the right size with a letter that is no status, then no file: the size
  // and the content are both checked.
  station_.Write("IOTA.DAT", iota + "-");
  EXPECT_EQ(Run({LogPath()}), KvadifExit::BadTables);
  EXPECT_THAT(Out(), HasSubstr("IOTA.DAT is not a valid table (it must be 1200 bytes, each a status of -, W, C, A) !"));
  station_.Write("IOTA.DAT", "x" + iota.substr(1));
  EXPECT_EQ(Run({LogPath()}), KvadifExit::BadTables);
  std::filesystem::remove(station_ / "IOTA.DAT");
  EXPECT_EQ(Run({LogPath()}), KvadifExit::BadTables);
  EXPECT_THAT(Out(), HasSubstr("IOTA.DAT not found !"));
  station_.Write("IOTA.DAT", iota);

  const std::string dxcc = station_.Read("DXCC.DAT");
  // Replaces the byte at offset 24, which is a status letter of the first country, as the message
  // confirms.
  station_.Write("DXCC.DAT", dxcc.substr(0, 24) + "?" + dxcc.substr(25));
  EXPECT_EQ(Run({LogPath()}), KvadifExit::BadTables);
  EXPECT_THAT(Out(), HasSubstr("DXCC.DAT is not a valid table: country 1 holds a status other than -, W, C, A !"));
  std::string tooMany;
  // Every record here is a valid one, so it is the number of them that is refused.
  for (int i = 0; i < 401; ++i) tooMany += dxcc.substr(0, kDxccRecordSize);
  station_.Write("DXCC.DAT", tooMany);
  EXPECT_EQ(Run({LogPath()}), KvadifExit::BadTables);
  EXPECT_THAT(Out(), HasSubstr("DXCC.DAT holds 401 countries"));
  std::filesystem::remove(station_ / "DXCC.DAT");
  // With DXCC.RAW present, the message adds the advice to start KORVAL, which makes the table from
  // it.
  station_.Write("DXCC.RAW", dxcc);
  EXPECT_EQ(Run({LogPath()}), KvadifExit::BadTables);
  EXPECT_THAT(Out(), HasSubstr("DXCC.DAT not found ! Start KORVAL once"));
  // Put back so that the missing COUNTRY.DAT is the only fault left.
  station_.Write("DXCC.DAT", dxcc);
  std::filesystem::remove(station_ / "COUNTRY.DAT");
  EXPECT_EQ(Run({LogPath()}), KvadifExit::BadTables);
  EXPECT_FALSE(station_.Has("DXCC.BAK"));
}

// Repeats the import once for each step of the save, with that step failing, and expects both
// tables unchanged every time. A new step in the save is covered without a change here, as the
// list comes from a counted run.
TEST_F(Kvadif, AFailedWriteLeavesTheTablesAsTheyWere) {
  station_.Write("log.adi", kLog);
  station_.Write("DXCC.BAK", "old backup");
  const std::string dxcc = station_.Read("DXCC.DAT");
  const std::string iota = station_.Read("IOTA.DAT");
  FaultFileStore counting;
  ASSERT_EQ(Run({LogPath()}, &counting), KvadifExit::Done) << Out();
  // The counted run has raised the letters. Without the old tables the next runs would find
  // nothing to change and never reach the store.
  station_.Write("DXCC.DAT", dxcc);
  station_.Write("IOTA.DAT", iota);
  // Every step that puts bytes or names on the disk, or reads what the backups are made of, up to
  // the rename that replaces the last table.
  const int lastRename = counting.Find("rename IOTA.NEW IOTA.DAT");
  ASSERT_GT(lastRename, 0);
  for (int step = 0; step <= lastRename; ++step) {
    const std::string& text = counting.steps()[static_cast<std::size_t>(step)];
    // These steps put neither bytes nor names on the disk, so a disk-full error is not tried on
    // them.
    if (text.rfind("stat ", 0) == 0 || text.rfind("close ", 0) == 0 || text == "sync-directory") continue;
    SCOPED_TRACE(text);
    FaultFileStore full;
    full.failAt = step;
    full.failError = ENOSPC;
    EXPECT_EQ(Run({LogPath()}, &full), KvadifExit::DiskFull);
    EXPECT_THAT(Out(), HasSubstr("The disk is full (No space left on device): DXCC.DAT and IOTA.DAT are as they were !"));
    // At the last step DXCC.DAT has already been replaced when the rename of IOTA.DAT fails, so
    // this holds only if the save puts the old table back.
    EXPECT_EQ(station_.Read("DXCC.DAT"), dxcc);
    EXPECT_EQ(station_.Read("IOTA.DAT"), iota);
    // The temporary files must be gone as well, after a failure at any step.
    EXPECT_FALSE(station_.Has("DXCC.NEW"));
    EXPECT_FALSE(station_.Has("IOTA.NEW"));
  }
  // Fails at the very first step with the store's default error, which is not a full disk and so
  // gives the other exit code.
  FaultFileStore broken;
  broken.failAt = 0;
  EXPECT_EQ(Run({LogPath()}, &broken), KvadifExit::WriteFailed);
  EXPECT_THAT(Out(), HasSubstr("Cannot write the tables (Input/output error)"));
  EXPECT_EQ(station_.Read("DXCC.DAT"), dxcc);
}

// Unlike a failed step, a kill leaves no chance to put anything back. Up to the first rename the
// tables on disk must therefore still be the old ones, whatever the step.
TEST_F(Kvadif, AKillDuringTheWriteLeavesTheOldTablesWhole) {
  station_.Write("log.adi", kLog);
  const std::string dxcc = station_.Read("DXCC.DAT");
  const std::string iota = station_.Read("IOTA.DAT");
  FaultFileStore counting;
  ASSERT_EQ(Run({LogPath()}, &counting), KvadifExit::Done) << Out();
  station_.Write("DXCC.DAT", dxcc);
  station_.Write("IOTA.DAT", iota);
  // Steps before it write and back up; after it one table is new.
  const int kRenameDxcc = counting.Find("rename DXCC.NEW DXCC.DAT");
  ASSERT_GT(kRenameDxcc, 0);
  // The rename itself is included: the store stops at that step, so it does not take place and
  // DXCC.DAT is still the old file.
  for (int step = 0; step <= kRenameDxcc; ++step) {
    SCOPED_TRACE(counting.steps()[static_cast<std::size_t>(step)]);
    // The import runs in a child process, so that the kill ends it without ending the test; the
    // parent then looks at the directory it left.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Killed (SIGKILL) in the middle of the step: a write there puts half its bytes, nothing
      // after it reaches the disk, then the process is gone.
      FaultFileStore store;
      store.stopAt = step;
      // Runs before every step. Once the store has stopped, the next step kills the process, so no
      // cleanup code of the tool gets to run.
      store.beforeStep = [&store](int, const std::string&) {
        if (store.Stopped()) ::kill(::getpid(), SIGKILL);
      };
      std::ostringstream out;
      KvadifPaths paths;
      paths.station = station_.path();
      // The kill after this call covers a stop with no further step, and keeps the child from
      // returning into the test runner, where it would go on with the tests a second time.
      RunKvadif({LogPath()}, paths, out, store);
      ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure that the child died by the signal and did not end early for another reason.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(station_.Read("DXCC.DAT"), dxcc);
    EXPECT_EQ(station_.Read("IOTA.DAT"), iota);
    // The next run is not disturbed by what the killed one left behind.
    if (step == kRenameDxcc) {
      // Tried at the last step only, because this run raises the letters and the earlier steps
      // need the old tables. It finds the leftovers of the killed run and a lock that no longer
      // counts as held.
      ASSERT_EQ(Run({LogPath()}), KvadifExit::Done) << Out();
      EXPECT_EQ(station_.Letters("DL")[kCw], 'C');
      // The backup made now holds the table from before the import, not a half-written piece from
      // the killed run.
      EXPECT_EQ(station_.Read("DXCC.BAK"), dxcc);
      EXPECT_THAT(Out(), Not(HasSubstr("Cannot")));
    }
  }
}

}  // namespace
}  // namespace korval
