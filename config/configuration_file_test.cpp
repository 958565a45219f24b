/*
 * Tests of ReadConfiguration, which turns KORVAL.CFG into Settings and ColourTable or throws
 * StartupStop with the error lines. Most tests go through the fixture: Read writes the text to a
 * scratch directory, resets settings and colours to their defaults, runs the reader and hands back
 * the stop lines, an empty list meaning accepted. Accept puts the required keys behind the lines
 * under test, after which the test looks at the fixture's settings_ and colours_. Because a later
 * line replaces an earlier one, the place of a line in the text matters throughout. The last two
 * tests read the sample shipped in the source tree instead, found through an environment variable.
 */
#include "config/configuration_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "config/language_file.h"
#include "config/startup_stop.h"
#include "tests/support/scratch_directory.h"

namespace korval {
namespace {

// Free memory with a separately limited largest block, both shrinking as lines are reserved.
class TestMemory : public Memory {
 public:
  // The largest block can't be bigger than all free memory, so it is capped there. With the
  // default UINT64_MAX the cap applies and both figures start equal, which leaves the total as the
  // limit that runs out first.
  explicit TestMemory(uint64_t freeBytes, uint64_t largestBlock = UINT64_MAX)
      : free_(freeBytes), largest_(std::min(largestBlock, freeBytes)) {}
  // The subtraction is unsigned, so reservations must stay within freeBytes; the reader asks for
  // the free figure before it reserves.
  uint64_t FreeBytes() override { return free_ - reserved_; }
  // Here reservations may exceed the block, and the figure then stays at 0 instead of wrapping to
  // a huge number.
  uint64_t LargestFreeBlock() override { return largest_ > reserved_ ? largest_ - reserved_ : 0; }
  // One counter lowers both the total and the largest block, as if every reservation were cut from
  // that one block.
  void NoteReserved(uint64_t bytes) override { reserved_ += bytes; }
  void NoteReleased(uint64_t bytes) override { reserved_ -= bytes; }
  uint64_t Reserved() const { return reserved_; }

 private:
  // free_ and largest_ keep their starting values; what is left is worked out from reserved_ on
  // each call.
  uint64_t free_, largest_, reserved_ = 0;
};

// 64 MiB. The largest permitted buffers, 1000 + 1500 lines of 80 bytes, take 200,000 bytes, so
// memory limits play no part unless a test passes its own figures.
constexpr uint64_t kPlentyOfMemory = 64u << 20;

// Words of the error lines, as a translator might write them.
MessageTable ErrorWords() {
  // The expected error lines below are spelled with exactly these words, so changing one here
  // means changing them there. Text 4 gives the "to" of "1 to 5", texts 5 and 24 the "or" and "Use
  // less:" of the memory hints.
  MessageTable table;
  table.text[4] = "to";
  table.text[5] = "or";
  table.text[6] = "for";
  table.text[15] = "The key";
  table.text[16] = "is unknown";
  table.text[21] = "is invalid";
  table.text[22] = "expected:";
  table.text[24] = "Use less:";
  table.text[68] = "Not enough memory";
  table.text[kLocatorFarMessage] = "is too far from";
  PrepareMessageTable(table);
  return table;
}

// The keys every file must have, placed after the lines under test.
const std::string kRequired = "PORT=1\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\n";

// Holds what one read leaves behind. Each Read starts over from defaults, so a test can read
// several files in turn without one affecting the next.
class ConfigurationTest : public ::testing::Test {
 protected:
  // Reads `file` as KORVAL.CFG; returns the stop lines, or nothing when it was accepted.
  std::vector<std::string> Read(const std::string& file, uint64_t freeBytes = kPlentyOfMemory,
                                uint64_t largestBlock = UINT64_MAX) {
    dir_.Write(kConfigurationFileName, file);
    // The reader expects defaults on entry and changes just what the file names. Without this
    // reset a value from an earlier Read in the same test would pass for one set by the current
    // file.
    settings_ = Settings();
    colours_ = ColourTable();
    TestMemory memory(freeBytes, largestBlock);
    try {
      ReadConfiguration(dir_.path(), settings_, colours_, words_, memory);
    } catch (const StartupStop& stop) {
      // After a stop, settings_ holds whatever was set before the bad line and reserved_ is still
      // the figure of an earlier accepted read, so neither should be checked then.
      return stop.lines;
    }
    // The memory object ends with this call, so its total is saved for the test to look at.
    reserved_ = memory.Reserved();
    return {};
  }
  // Reads the lines with the required keys after them and expects them accepted.
  void Accept(const std::string& lines) {
    // kRequired comes last and therefore wins: PORT, SPEED, DATABITS, LINES, DXBUF and MONBUF in
    // `lines` must be valid but don't show in the result. `lines` must end with a line feed, or
    // its last line would run into "PORT=1".
    const std::vector<std::string> stop = Read(lines + kRequired);
    // A failed ASSERT leaves only this helper, and the calling test goes on. stop[0] is evaluated
    // only on failure, when the list has at least one entry.
    ASSERT_TRUE(stop.empty()) << lines << " -> " << stop[0];
  }

  ScratchDirectory dir_;
  MessageTable words_ = ErrorWords();
  Settings settings_;
  ColourTable colours_;
  uint64_t reserved_ = 0;
};

// Each case gives the lines to read and the single line the program must stop with, compared in
// full, including blanks and the form of the expected range.
TEST_F(ConfigurationTest, EveryErrorFormNamesTheKeyAndTheValue) {
  const std::string e = "*** KORVAL.CFG : ";
  // Forty digits overflow a 64-bit integer. The value must be refused and shown as written, not
  // wrapped into a number that might be in range.
  const std::string big = "1234567890123456789012345678901234567890";
  // Each group but the last takes seven characters with its comma. substr(6) is therefore
  // everything after "EU-180", to which a bad first group is joined, and substr(0, 41) is the
  // first six groups without the comma behind them, so SA is missing.
  const std::string iota = "EU-180,AF-135,AN-050,AS-200,NA-250,OC-285,SA-100";
  struct Case {
    std::string lines;
    std::string error;
  };
  // A few cases need a second look. The first line has a blank before its #, so it is taken as a
  // key and shown without blanks in capitals. A key without "=" counts as unknown, even a known
  // one such as IRQ. "57 600" loses its blank and is refused as 57600. Letter lists name the first
  // bad letter: DXNOBEEP=NSOP fails at P. JO40 has its centre at 9 degrees east, which is why a
  // MYLONG of -8.6 is too far away.
  const std::vector<Case> cases = {
      {" # not a comment", e + "The key #NOTACOMMENT is unknown"},
      {"FOO=1", e + "The key FOO is unknown"},
      {"IRQ", e + "The key IRQ is unknown"},
      {"=5", e + "The key =5 is unknown"},
      {"ALT=1", e + "The key ALT is unknown"},
      {"PORT=6", e + "PORT = 6 is invalid (expected: 1 to 5)"},
      {"PORT=01", e + "PORT = 01 is invalid (expected: 1 to 5)"},
      {"port = 0", e + "PORT = 0 is invalid (expected: 1 to 5)"},
      {"IRQ=16", e + "IRQ = 16 is invalid (expected: 1 to 15)"},
      {"IRQ=0", e + "IRQ = 0 is invalid (expected: 1 to 15)"},
      {"IRQ=$" + big, e + "IRQ = $" + big + " is invalid (expected: 1 to 15)"},
      {"PORT=5\nIRQ=4", e + "IRQ = is invalid for TFX"},
      {"PORT=5\nIOPORT=$2F8", e + "IOPORT = is invalid for TFX"},
      {"IOPORT=$FF", e + "IOPORT = $FF is invalid (expected: $100 to $FFF)"},
      {"IOPORT=4096", e + "IOPORT = 4096 is invalid (expected: $100 to $FFF)"},
      {"SPEED=57600", e + "SPEED = 57600 Bd is invalid"},
      {"speed = 57 600", e + "SPEED = 57600 Bd is invalid"},
      {"SPEED=" + big, e + "SPEED = " + big + " Bd is invalid"},
      {"PARITY=3", e + "PARITY = 3 is invalid (expected: 0, 1 or 2)"},
      {"STOPBITS=0", e + "STOPBITS = 0 is invalid (expected: 1 or 2)"},
      {"DATABITS=9", e + "DATABITS = 9 is invalid (expected: 7 or 8)"},
      {"HANDSHAKE=1X", e + "HANDSHAKE = 1X is invalid (expected: 0, 1 or 2)"},
      {"CHRDELAY=51", e + "CHRDELAY = 51 is invalid (expected: 0 to 50)"},
      {"CHRDELAY=" + big, e + "CHRDELAY = " + big + " is invalid (expected: 0 to 50)"},
      {"CHRDELAY=-1", e + "CHRDELAY = -1 is invalid (expected: 0 to 50)"},
      {"CHRDELAY=", e + "CHRDELAY =  is invalid (expected: 0 to 50)"},
      {"SOUND=2", e + "SOUND = 2 is invalid (expected: 0 or 1)"},
      {"ALARMLEVEL=4", e + "ALARMLEVEL = 4 is invalid (expected: 0 to 3)"},
      {"DXREJECT=AZ", e + "Z is invalid for DXREJECT (expected: A to M)"},
      {"DXNOBEEP=NSOP", e + "P is invalid for DXNOBEEP (expected: A to M)"},
      {"MODEREJECT=XC", e + "X is invalid for MODEREJECT (expected: C, R or S)"},
      {"MODENOBEEP=CSX", e + "X is invalid for MODENOBEEP (expected: C, R or S)"},
      {"CWTONE=99", e + "CWTONE = 99 is invalid (expected: 0 or 100 to 10000)"},
      {"CWTONE=10001", e + "CWTONE = 10001 is invalid (expected: 0 or 100 to 10000)"},
      {"CWSPEED=19", e + "CWSPEED = 19 is invalid (expected: 20 to 300)"},
      {"WWV=01", e + "WWV = 01 is invalid (expected: 0 or 1)"},
      {"ANN=X", e + "ANN = X is invalid (expected: 0 or 1)"},
      {"TALK=2", e + "TALK = 2 is invalid (expected: 0 or 1)"},
      {"IOTA=", e + "IOTA =  is invalid (expected: 0 or 1)"},
      {"DISK=2", e + "DISK = 2 is invalid (expected: 0 or 1)"},
      {"MOUSE=2", e + "MOUSE = 2 is invalid (expected: 0 or 1)"},
      {"ECHO=2", e + "ECHO = 2 is invalid (expected: 0 or 1)"},
      {"LASTIOTA=EU-181" + iota.substr(6), e + "LASTIOTA = EU-181" + iota.substr(6) + " is invalid"},
      {"LASTIOTA=EU-180,AF-135,AN-50,AS-200,NA-250,OC-285,SA-100",
       e + "LASTIOTA = EU-180,AF-135,AN-50,AS-200,NA-250,OC-285,SA-100 is invalid"},
      {"LASTIOTA=EU-180,AF--01,AN-050,AS-200,NA-250,OC-285,SA-100",
       e + "LASTIOTA = EU-180,AF--01,AN-050,AS-200,NA-250,OC-285,SA-100 is invalid"},
      {"LASTIOTA=" + iota.substr(0, 41), e + "LASTIOTA = " + iota.substr(0, 41) + " is invalid"},
      {"PRLEN=24", e + "PRLEN = 24 is invalid (expected: 25 to 400)"},
      {"SCRSAVER=3601", e + "SCRSAVER = 3601 is invalid (expected: 0 to 3600 [s])"},
      {"MYLAT=90.5", e + "MYLAT = 90.5 is invalid"},
      {"MYLAT=N52", e + "MYLAT = N52 is invalid"},
      {"MYLAT=1E400", e + "MYLAT = 1E400 is invalid"},
      {"MYLAT=52,5", e + "MYLAT = 52,5 is invalid"},
      {"MYLONG=-180.1", e + "MYLONG = -180.1 is invalid"},
      {"MYTIME=13", e + "MYTIME = 13 is invalid"},
      {"MYTIME=" + big, e + "MYTIME = " + big + " is invalid"},
      {"MYCALL=ABC", e + "MYCALL=ABC is invalid"},
      {"MYCALL=12", e + "MYCALL=12 is invalid"},
      {"MYCALL=AB1/P", e + "MYCALL=AB1/P is invalid"},
      {"MYLOC=JO40H", e + "MYLOC = JO40H is invalid (expected: JO40, JO40HC or JO40HC12)"},
      {"MYLOC=JO40HC123", e + "MYLOC = JO40HC123 is invalid (expected: JO40, JO40HC or JO40HC12)"},
      {"MYLOC=JS40", e + "MYLOC = JS40 is invalid (expected: JO40, JO40HC or JO40HC12)"},
      {"myloc = jo4a", e + "MYLOC = JO4A is invalid (expected: JO40, JO40HC or JO40HC12)"},
      {"MYLOC=JO40HY", e + "MYLOC = JO40HY is invalid (expected: JO40, JO40HC or JO40HC12)"},
      {"MYLOC=JO40HCX1", e + "MYLOC = JO40HCX1 is invalid (expected: JO40, JO40HC or JO40HC12)"},
      {"MYLOC=", e + "MYLOC =  is invalid (expected: JO40, JO40HC or JO40HC12)"},
      {"MYLOC=JO40HC\nMYLAT=52.52\nMYLONG=8.6", e + "MYLOC = JO40HC is too far from MYLAT = 52.52, MYLONG = 8.6"},
      {"MYLONG=-8.6\nMYLOC=JO40", e + "MYLOC = JO40 is too far from MYLONG = -8.6"},
      {"NODE=dxc.example.net", e + "NODE = dxc.example.net is invalid (expected: host:port[,host:port...])"},
      {"NODE=Dxc.Example.net:0", e + "NODE = Dxc.Example.net:0 is invalid (expected: host:port[,host:port...])"},
      {"NODE=a.example:65536", e + "NODE = a.example:65536 is invalid (expected: host:port[,host:port...])"},
      {"NODE=a.example:7300,", e + "NODE = a.example:7300, is invalid (expected: host:port[,host:port...])"},
      {"NODE=a.example:7300,,b.example:23",
       e + "NODE = a.example:7300,,b.example:23 is invalid (expected: host:port[,host:port...])"},
      {"NODE=", e + "NODE =  is invalid (expected: host:port[,host:port...])"},
      {"NODE=a:telnet", e + "NODE = a:telnet is invalid (expected: host:port[,host:port...])"},
      {"DXBUF=49", e + "DXBUF = 49 is invalid (expected: 50 to 1000)"},
      {"MONBUF=1501", e + "MONBUF = 1501 is invalid (expected: 50 to 1500)"},
      {"LINES=24", e + "LINES = 24 is invalid (expected: 25 or 50)"},
      {"TCOLINFO=16", e + "TCOLINFO=16 is invalid (expected: 0 to 15)"},
      {"BCOLINFO=8", e + "BCOLINFO=8 is invalid (expected: 0 to 7)"},
      {"BCOLSTA=" + big, e + "BCOLSTA=" + big + " is invalid (expected: 0 to 7)"},
      {"TCOLINFOX=1", e + "The key TCOLINFOX is unknown"},
      {"BCOL=1", e + "The key BCOL is unknown"},
  };
  for (const Case& c : cases) {
    // The required keys follow the bad line, so the error can't be about a missing key. Comparing
    // with a one-element list also proves that nothing else is reported.
    EXPECT_EQ(Read(c.lines + "\n" + kRequired), std::vector<std::string>{c.error}) << c.lines;
  }
}

TEST_F(ConfigurationTest, NodeNamesTheNetworkTncsNodesInOrderAsWritten) {
  Accept("NODE = dxc.example.net:7300 , [::1]:8000,127.0.0.1:7373\n");
  // An ASSERT, because the lines below index the list and would read past its end if it were
  // shorter.
  ASSERT_EQ(settings_.nodes.size(), 3u);
  EXPECT_EQ(settings_.nodes[0].Text(), "dxc.example.net:7300") << "host names keep their case";
  // The brackets keep the colons of an IPv6 address apart from the one before the port; the stored
  // host is without them.
  EXPECT_EQ(settings_.nodes[1].host, "::1");
  EXPECT_EQ(settings_.nodes[2].Text(), "127.0.0.1:7373");
  // A second NODE line replaces the whole list of the first and doesn't add to it.
  Accept("NODE=a.example:1\nNODE=B.Example:2\n");
  ASSERT_EQ(settings_.nodes.size(), 1u) << "the last NODE line counts";
  EXPECT_EQ(settings_.nodes[0].Text(), "B.Example:2");
  Accept("");
  EXPECT_TRUE(settings_.nodes.empty());
}

TEST_F(ConfigurationTest, MyLocSetsThePositionToTheCentreOfItsSquare) {
  // The file gives degrees and Settings holds radians, so each expected value is converted.
  constexpr double kDegree = std::numbers::pi / 180;
  // JO40HC worked out by hand: the square from 8 35' E, 50 05' N, 5' x 2.5'.
  Accept("MYLOC=jo40hc\n");
  // C is the third letter, so the subsquare starts 2 x 2.5' above 50 degrees, at 50 05'. Half its
  // height, 1.25', gives 50 06.25'.
  EXPECT_NEAR(settings_.myLat, (50 + 6.25 / 60) * kDegree, 1e-12);
  // H is the eighth letter: 7 x 5' = 35' east of 8 degrees, and half the width of 5' on top makes
  // 8 37.5'.
  EXPECT_NEAR(settings_.myLong, (8 + 37.5 / 60) * kDegree, 1e-12);
  // MYLAT and MYLONG within a square's size of the centre are the finer figures, in any order.
  Accept("MYLAT=50.1\nMYLOC=JO40HC\nMYLONG=8.65\n");
  // 50.1 differs from the centre, 50.104, by far less than the square's height. MYLAT stands above
  // MYLOC and MYLONG below it, so the result can't depend on which line was read first.
  EXPECT_NEAR(settings_.myLat, 50.1 * kDegree, 1e-12);
  EXPECT_NEAR(settings_.myLong, 8.65 * kDegree, 1e-12);
  // Only one of them: the other comes from the square.
  Accept("MYLOC=FN31PR\nMYLAT=41.75\n");
  EXPECT_NEAR(settings_.myLat, 41.75 * kDegree, 1e-12);
  // F and 3 lead to 74 degrees west, P adds 15 x 5' = 75' eastwards, which gives 72 45' W, and
  // half a width more puts the centre at 72 42.5' W.
  EXPECT_NEAR(settings_.myLong, -(72 + 42.5 / 60) * kDegree, 1e-12);
  // Around the date line the square's neighbour across 180 degrees is near, not far.
  Accept("MYLOC=RR99\nMYLONG=-179.5\n");
  // RR99 spans 178 to 180 degrees east with its centre at 179. The way to -179.5 is 1.5 degrees
  // across the date line, while a plain difference would come to 358.5 and be refused as too far.
  EXPECT_NEAR(settings_.myLong, -179.5 * kDegree, 1e-12);
}

// The start names what is missing; a position is MYLOC or both MYLAT and MYLONG.
TEST_F(ConfigurationTest, RecordsWhetherTheCallAndAPositionWereGiven) {
  struct Case {
    const char* lines;
    bool call, position;
  };
  // Either coordinate alone leaves positionGiven false, though the line itself is accepted. With
  // MYLOC present a single MYLAT is enough, since the square supplies the other figure.
  for (const Case& c : {Case{"", false, false}, Case{"MYCALL=DL1ABC\n", true, false},
                        Case{"MYLOC=JO40\n", false, true}, Case{"MYLAT=50.1\n", false, false},
                        Case{"MYLONG=8.6\n", false, false}, Case{"MYLAT=50.1\nMYLONG=8.6\nMYCALL=G4ABC\n", true, true},
                        Case{"MYLAT=50.1\nMYLOC=JO40HC\n", false, true}}) {
    Accept(c.lines);
    EXPECT_EQ(settings_.myCallGiven, c.call) << c.lines;
    EXPECT_EQ(settings_.positionGiven, c.position) << c.lines;
  }
}

TEST_F(ConfigurationTest, TheFirstBadLineStopsAndLaterLinesAreNotRead) {
  // Both lines are bad, yet the list holds just the error for PORT: FOO would have added or
  // replaced a line if reading had gone on.
  EXPECT_EQ(Read("PORT=9\nFOO=1\n" + kRequired), std::vector<std::string>{"*** KORVAL.CFG : PORT = 9 is invalid (expected: 1 to 5)"});
}

TEST_F(ConfigurationTest, EachRequiredKeyMustBePresent) {
  // One file for each required key, with that key left out and the other five in place, so the
  // error must name exactly this one.
  for (const char* key : {"PORT", "SPEED", "DATABITS", "LINES", "DXBUF", "MONBUF"}) {
    std::string file;
    std::istringstream lines(kRequired);
    for (std::string line; std::getline(lines, line);) {
      // rfind with position 0 tests whether the line starts with "KEY=". The kept lines are
      // written with CR LF, so the reader must also cope with that line end here.
      if (line.rfind(std::string(key) + "=", 0) != 0) file += line + "\r\n";
    }
    EXPECT_EQ(Read(file), std::vector<std::string>{std::string("*** KORVAL.CFG : ") + key +
                                                   " is missing (this key is required)"});
  }
}

TEST_F(ConfigurationTest, FileErrors) {
  // The fixture's Read would create the file first, so this test calls the reader itself and puts
  // different things, or nothing, under the file's name.
  TestMemory memory(kPlentyOfMemory);
  auto stopOf = [&] {
    try {
      ReadConfiguration(dir_.path(), settings_, colours_, words_, memory);
    } catch (const StartupStop& stop) {
      return stop.lines;
    }
    return std::vector<std::string>{};
  };
  EXPECT_EQ(stopOf(), std::vector<std::string>{kConfigFileNotFound});
  // A directory of that name exists, so "not found" would be wrong; it can't be read as a file,
  // and the answer is the error for opening.
  std::filesystem::create_directory(dir_.path() / kConfigurationFileName);
  EXPECT_EQ(stopOf(), std::vector<std::string>{kConfigFileNotOpened});
  // The name must be free again, as mkfifo fails if something already exists there.
  std::filesystem::remove(dir_.path() / kConfigurationFileName);
  // A FIFO without a writer would block the start for ever.
  ASSERT_EQ(mkfifo((dir_.path() / kConfigurationFileName).c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer. If the reader did so, this test would
  // hang and not fail.
  EXPECT_EQ(stopOf(), std::vector<std::string>{kConfigFileNotOpened});
}

TEST_F(ConfigurationTest, LinesAreBlankFreeUpperCaseAndTheLastOccurrenceCounts) {
  // PORT=9 is out of range, so the file can be accepted only if the # line is skipped. The empty
  // line and the CR LF ends must pass as well, and "$0a" is hexadecimal for 10.
  Accept("# PORT=9 is only a comment\r\n\r\nport = 2\r\nPORT=2\r\nchrdelay=$0a\r\nPASSWORD = se cret\r\nPASSWORD=\r\n"
         "MYCALL=ab1-xy\r\nSOUND=1\r\nALARMLEVEL=3\r\nALARMLEVEL=2\r\n");
  // kRequired comes after and sets PORT=1; check the values it does not repeat.
  EXPECT_EQ(settings_.charDelay, 10);
  // An empty PASSWORD is a valid value and clears the one given in the line before.
  EXPECT_EQ(settings_.password, "");
  EXPECT_EQ(settings_.myCall, "AB1-XY");
  EXPECT_TRUE(settings_.soundOn);
  // Two ALARMLEVEL lines, 3 and then 2, and the second one stays.
  EXPECT_EQ(settings_.alarmLevel, 2);
  EXPECT_EQ(settings_.port, 1);
  EXPECT_EQ(settings_.speed, 9600);
  EXPECT_EQ(settings_.dataBits, 8);
  // LINES=25 is stored through mainBottom, two less than the line count that Lines() gives back.
  EXPECT_EQ(settings_.mainBottom, 23);
  EXPECT_EQ(settings_.Lines(), 25);

  Accept("PASSWORD = se cret\nSOUND=0\nLINES=50\nMYCALL=AB1CDEFGHIJ\n");
  EXPECT_EQ(settings_.password, "secret") << "blank-free, but in the case it was written";
  EXPECT_FALSE(settings_.soundOn);
  EXPECT_EQ(settings_.mainBottom, 23) << "the LINES=25 after it counts";
  // The eleven characters given are cut to nine without an error.
  EXPECT_EQ(settings_.myCall, "AB1CDEFGH");
}

TEST_F(ConfigurationTest, IrqAndIoPortChangeThePortAboveThem) {
  Accept("IRQ=5\nPORT=2\n");  // kRequired's PORT=1 follows; COM2 is unchanged
  // IRQ stood above any PORT line, so there was no port to change. The number is kept in lastIrq,
  // and the PORT=2 after it doesn't take it over: COM2 still has its interrupt 3.
  EXPECT_EQ(settings_.lastIrq, 5);
  EXPECT_EQ(settings_.portIrq[2], 3);
  EXPECT_EQ(settings_.portBase[2], 0x2F8);

  // Whole files go through Read from here on, because Accept would add PORT=1 at the end and the
  // order of PORT, IRQ and IOPORT is the point of the test.
  ASSERT_TRUE(Read("PORT=2\nIOPORT=$300\nIRQ=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\n").empty());
  EXPECT_EQ(settings_.portIrq[2], 5);
  EXPECT_EQ(settings_.portBase[2], 0x2F8) << "IRQ puts the standard base back";

  // The IRQ line precedes PORT, as in the first case, but now an IOPORT line follows. It sets the
  // base address and also gives COM2 the remembered interrupt 5.
  ASSERT_TRUE(Read("IRQ=5\nPORT=2\nIOPORT=$2E8\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\n").empty());
  EXPECT_EQ(settings_.portBase[2], 0x2E8);
  EXPECT_EQ(settings_.portIrq[2], 5);

  // Without an IRQ line above it, IOPORT leaves the port's interrupt line alone.
  ASSERT_TRUE(Read("PORT=3\nIOPORT=$3E0\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\n").empty());
  EXPECT_EQ(settings_.portBase[3], 0x3E0);
  // No IRQ line was read, so there is no remembered number to apply, and COM3 keeps its 4.
  EXPECT_EQ(settings_.portIrq[3], 4);

  // Before any PORT line IOPORT changes nothing.
  Accept("IOPORT=$300\n");
  // The whole array is compared to show that the early IOPORT reached no entry, not even element
  // 0, which belongs to no COM port.
  EXPECT_EQ(settings_.portBase, (std::array<uint16_t, 5>{0, 0x3F8, 0x2F8, 0x3E8, 0x2E8}));
}

TEST_F(ConfigurationTest, LineSettingsAndSwitches) {
  // Hexadecimal is accepted with a $ and also behind a sign: PRLEN=$19 is 25, MYTIME=-$C is -12
  // and SPEED=$4B00 is 19200. The speed must be valid even though the required keys then replace
  // it.
  Accept("PARITY=1\nSTOPBITS=2\nHANDSHAKE=2\nWWV=1\nANN=1\nTALK=0\nIOTA=1\nDISK=1\nMOUSE=1\nECHO=1\n"
         "PRLEN=$19\nSCRSAVER=300\nCWTONE=800\nMYTIME=-$C\nMYLAT=-33.5\nMYLONG=+151.25\nSPEED=$4B00\n");
  // The digits are stored as letters. PARITY 0, 1 and 2 become k, u and g, and HANDSHAKE 0, 1 and
  // 2 become K, S and H.
  EXPECT_EQ(settings_.parity, 'u');
  EXPECT_EQ(settings_.stopBits, 2);
  EXPECT_EQ(settings_.handshake, 'H');
  EXPECT_TRUE(settings_.wwvOn && settings_.annOn && settings_.iotaOn && settings_.diskOn && settings_.mouseOn &&
              settings_.echoOn);
  EXPECT_FALSE(settings_.talkOn);
  EXPECT_EQ(settings_.printLines, 25);
  // SCRSAVER sets two fields: any accepted number of seconds above 0 tested here turns the saver
  // on, and 0 turns it off, as the second part checks.
  EXPECT_TRUE(settings_.saverOn);
  EXPECT_EQ(settings_.saverSeconds, 300);
  EXPECT_TRUE(settings_.cwOn);
  EXPECT_EQ(settings_.cwToneHz, 800);
  EXPECT_EQ(settings_.myTime, -12);
  EXPECT_DOUBLE_EQ(settings_.myLat, -33.5 * std::numbers::pi / 180);
  EXPECT_DOUBLE_EQ(settings_.myLong, 151.25 * std::numbers::pi / 180);
  EXPECT_EQ(settings_.speed, 9600) << "the SPEED line of the required keys follows";

  Accept("PARITY=0\nHANDSHAKE=1\nCWTONE=0\nSCRSAVER=0\n");
  EXPECT_EQ(settings_.parity, 'k');
  EXPECT_EQ(settings_.handshake, 'S');
  // 0 is outside the tone range of 100 to 10000 but is accepted as the value that switches the
  // sound of Morse off.
  EXPECT_FALSE(settings_.cwOn);
  EXPECT_FALSE(settings_.saverOn);
}

TEST_F(ConfigurationTest, MorseElementIsRoundedToTheNearestMillisecond) {
  // The lengths fit 6250 / speed. Cutting off decimals would give 20 for speed 300 (20.83), and
  // rounding halves to even would give 312 for speed 20 (312.5) and 62 for speed 100 (62.5), so
  // the pairs tell these methods apart.
  const std::pair<int, int> cases[] = {{60, 104}, {300, 21}, {20, 313}, {100, 63}, {250, 25}};
  for (const auto& [speed, element] : cases) {
    Accept("CWSPEED=" + std::to_string(speed) + "\n");
    EXPECT_EQ(settings_.cwElementMs, element) << speed;
  }
}

TEST_F(ConfigurationTest, BandAndModeLettersClearTheirFlags) {
  // The REJECT keys clear flags in spotFilter and the NOBEEP keys in alarmMask. Different letters
  // in each list would reveal a key that changed the wrong one.
  Accept("DXREJECT=ABS\nMODEREJECT=CSX\nDXNOBEEP=N\nMODENOBEEP=R\n");
  for (char band = 'A'; band <= 'S'; ++band) {
    const int index = BandFlagIndex(band);
    // Letters in this span without a band flag give a negative index, which must not be used on
    // the array.
    if (index < 0) continue;
    // A true flag lets the band through, so the listed letters must be false and every other band
    // must have stayed true.
    EXPECT_EQ(settings_.spotFilter.band[index], !(band == 'A' || band == 'B' || band == 'S')) << band;
    EXPECT_EQ(settings_.alarmMask.band[index], band != 'N') << band;
  }
  EXPECT_FALSE(settings_.spotFilter.mode[ModeFlagIndex('C')]);
  EXPECT_FALSE(settings_.spotFilter.mode[ModeFlagIndex('S')]);
  EXPECT_TRUE(settings_.spotFilter.mode[ModeFlagIndex('R')]);
  EXPECT_FALSE(settings_.alarmMask.mode[ModeFlagIndex('R')]);
  // C was rejected for spots only, so its alarm flag is still set; the two sets don't influence
  // each other.
  EXPECT_TRUE(settings_.alarmMask.mode[ModeFlagIndex('C')]);
}

TEST_F(ConfigurationTest, LastIotaGroupsInAnyOrder) {
  // Groups are found by their continent code, whatever their order and whether a blank, slash or
  // semicolon stands between them. The number takes three characters, and "$0A" is a hexadecimal
  // one for 10.
  Accept("LASTIOTA=sa-099 oc-285/na-001;as-200 an-000 af-135 eu-$0A\n");
  // The array has a fixed order, EU, AF, AN, AS, NA, OC, SA, so EU comes first here although it
  // was last in the line.
  EXPECT_EQ(settings_.iotaLimit, (std::array<int, kContinentCount>{10, 135, 0, 200, 1, 285, 99}));
  Accept("LASTIOTA=EU-180,AF-135,AN-050,AS-200,NA-250,OC-285,SA-100\n");
  // These are the highest numbers each continent may have. The error test refuses EU-181, one
  // above the first.
  EXPECT_EQ(settings_.iotaLimit, kIotaCapacity);
}

TEST_F(ConfigurationTest, MacrosKeepTheirBlanksBetweenTheQuotes) {
  // The two lengths on either side of the limit: 77 characters leave room for the carriage return
  // added at the end, 78 do not.
  const std::string text77(77, 'a'), text78(78, 'b');
  // A single digit after ALTF picks the macro, so ALTF12 replaces the text that ALTF1 set. ALTF0,
  // ALTFX and ALTF name no macro and are passed over without an error, and text behind the closing
  // quote is dropped.
  Accept("ALTF1=\"esc Sh/Dx\"\n"
         "ALTF2 = \"sh/wwv 5\" trailing words\n"
         "ALTF12=\"twelve\"\n"  // sets macro 1
         "ALTF0=\"zero\"\nALTFX=\"x\"\nALTF=\"none\"\n"
         "ALTF3=\"no closing quote\n"
         "ALTF4=\"" + text77 + "\"\nALTF5=\"" + text78 + "\"\n"
         "ALTF6=\"say esc\"\n");
  EXPECT_EQ(settings_.macro[1], "TWELVE\r");
  EXPECT_EQ(settings_.macro[2], "SH/WWV 5\r");
  // Without a closing quote the line is ignored, and the macro stays empty.
  EXPECT_EQ(settings_.macro[3], "");
  EXPECT_EQ(settings_.macro[4], std::string(77, 'A') + "\r");
  // The full 78 characters are kept, and the carriage return is left out.
  EXPECT_EQ(settings_.macro[5], std::string(78, 'B'));
  EXPECT_EQ(settings_.macro[6], "SAY ESC\r") << "ESC counts only right after the quote";
  // Shows that the lines with 0, X or no digit didn't land in one of the remaining macros.
  for (int n : {7, 8, 9}) EXPECT_EQ(settings_.macro[n], "");

  Accept("ALTF1=\"esc Sh/Dx\"\nALTF1=\"unclosed\n");
  // The word esc right after the quote becomes the escape character, and the blank behind it
  // stays. The unclosed line that follows leaves this earlier text in place. In the literal, the
  // blank also ends the \x escape.
  EXPECT_EQ(settings_.macro[1], "\x1b SH/DX\r");
}

TEST_F(ConfigurationTest, ColourKeysSetTheirSlots) {
  Accept("TCOLINFO=7\nBCOLINFO=1\ntcoldxstn=$E\nBCOLDXSTN=4\nTCOLSTA=0\nBCOLSTA=3\n");
  // Element k keeps its text colour in slot 2k - 1 and its background in slot 2k. INFO is element
  // 1 with slots 1 and 2, DXSTN is element 17 with slots 33 and 34.
  EXPECT_EQ(colours_.slot[1], 7);
  EXPECT_EQ(colours_.slot[2], 1);
  // An attribute is the text colour plus 16 times the background, here 7 + 16 = 23.
  EXPECT_EQ(colours_.Attribute(kInfo), 7 + 16 * 1);
  EXPECT_EQ(colours_.slot[33], 14);
  EXPECT_EQ(colours_.slot[34], 4);
  EXPECT_EQ(colours_.Attribute(kSta), 0 + 16 * 3);
  EXPECT_EQ(colours_.Attribute(kErr), 0) << "unset slots stay black";
}

TEST_F(ConfigurationTest, TheAllTimeNewStatusComesWithItsColourKeys) {
  Accept("");
  // Without either colour key the status is off; there is no separate switch for it among the keys
  // tested here.
  EXPECT_FALSE(settings_.allTimeNewOn);
  Accept("BCOLNEW=5\n");
  // One of the two keys is enough to switch the status on.
  EXPECT_TRUE(settings_.allTimeNewOn);
  EXPECT_EQ(colours_.Attribute(kAllTimeNew), 15 + 16 * 5) << "the text colour left at its default";
  Accept("TCOLNEW=11\n");
  EXPECT_TRUE(settings_.allTimeNewOn);
  EXPECT_EQ(colours_.Text(kAllTimeNew), 11);
  // The bad line goes last, after the required keys, to show that the background limit of 7 holds
  // for this element too.
  EXPECT_EQ(Read(kRequired + "BCOLNEW=8\n"),
            std::vector<std::string>{"*** KORVAL.CFG : BCOLNEW=8 is invalid (expected: 0 to 7)"});
}

TEST_F(ConfigurationTest, BufferReservationNotesEveryLine) {
  Accept("");
  EXPECT_EQ(settings_.dxBufLines, 100);
  EXPECT_EQ(settings_.monBufLines, 100);
  // 100 lines for DXBUF and 100 for MONBUF, at 80 bytes each, make 16,000 bytes.
  EXPECT_EQ(reserved_, 200 * kWindowLineBytes);
}

TEST_F(ConfigurationTest, TooLittleMemoryForABufferNamesTheLargestValueThatFits) {
  // The buffer keys are left out here because each case gives them in its own order: the buffer
  // read first gets its memory first.
  const std::string head = "PORT=1\nSPEED=9600\nDATABITS=8\nLINES=25\n";
  struct Case {
    const char* name;
    std::string buffers;
    uint64_t freeBytes, largestBlock;
    std::vector<std::string> stop;
  };
  // Lines fit in total while 80 bytes for each plus 5000 are free, and in the block while at least
  // 5004 bytes are left before each line. With 5004 + 59 x 80 the 60th line still finds 5004. In
  // the last case 1041 lines fit: after DXBUF=1000 only 41 remain for MONBUF, below its minimum of
  // 50, so the hint offers just DXBUF <= 1041 - 100 = 941.
  const std::vector<Case> cases = {
      // One byte short of 700 lines beside the reserve: 699 fit.
      {"total, DXBUF", "DXBUF=1000\nMONBUF=100\n", 700 * 80 + 5000 - 1, UINT64_MAX,
       {"*** Not enough memory for DXBUF = 1000", "    Use less: DXBUF <= 699"}},
      // Less than one line short: the hint is one line lower, not the value that failed.
      {"total, a few bytes short", "DXBUF=1000\nMONBUF=1500\n", 1000 * 80 + 1500 * 80 + 5000 - 10, UINT64_MAX,
       {"*** Not enough memory for MONBUF = 1500", "    Use less: MONBUF <= 1499 or DXBUF <= 999"}},
      // Room for DXBUF=1000, then 200 lines short of MONBUF=1500: both hints 200 lower.
      {"total, MONBUF", "DXBUF=1000\nMONBUF=1500\n", 1000 * 80 + 1500 * 80 + 5000 - 200 * 80, UINT64_MAX,
       {"*** Not enough memory for MONBUF = 1500", "    Use less: MONBUF <= 1300 or DXBUF <= 800"}},
      // Far too little: no negative figure, and for MONBUF only the alternative that fits.
      {"total, no DXBUF fits", "DXBUF=1000\nMONBUF=100\n", 6000, UINT64_MAX,
       {"*** Not enough memory for DXBUF = 1000", "    DXBUF: no value fits"}},
      {"total, only a smaller DXBUF fits", "DXBUF=1000\nMONBUF=500\n", 1000 * 80 + 5000 + 10 * 80, UINT64_MAX,
       {"*** Not enough memory for MONBUF = 500", "    Use less: DXBUF <= 510"}},
      {"total, MONBUF before any DXBUF", "MONBUF=1500\nDXBUF=100\n", 6000, UINT64_MAX,
       {"*** Not enough memory for MONBUF = 1500", "    MONBUF: no value fits"}},
      // Enough in total, but the largest block runs out after 60 lines.
      {"block, DXBUF", "DXBUF=100\nMONBUF=100\n", kPlentyOfMemory, 5004 + 59 * 80,
       {"*** Not enough memory for DXBUF = 100", "    Use less: DXBUF <= 60"}},
      {"block, MONBUF too small to offer", "DXBUF=1000\nMONBUF=100\n", kPlentyOfMemory, 1000 * 80 + 5004 + 40 * 80,
       {"*** Not enough memory for MONBUF = 100", "    Use less: DXBUF <= 941"}},
  };
  for (const Case& c : cases) {
    // Both lines of the message are compared, the refusal and the hint. Limits on the total and on
    // the block are passed separately, so each case runs into the one it names.
    EXPECT_EQ(Read(head + c.buffers, c.freeBytes, c.largestBlock), c.stop) << c.name;
  }
}

// Each range key at both ends of its range and just outside them: the limit, and the error line
// that names it, are checked against the values the file format allows.
TEST_F(ConfigurationTest, EveryRangeHoldsAtBothEnds) {
  // low and high must be accepted and give lowValue and highValue; belowLow and aboveHigh must be
  // refused with rangeText in the error.
  struct RangeCase {
    std::string key;
    std::string low, high, belowLow, aboveHigh;
    std::string rangeText;  // "" for the forms that name no range
    // Returns double so that one type serves numbers, switches, letters and angles. It is null for
    // the colour keys, whose values go to ColourTable and not to Settings.
    std::function<double(const Settings&)> field;
    double lowValue, highValue;
  };
  // The expected values are those stored, not those written: PARITY 0 and 2 give letters, MYLAT
  // and MYLONG radians, and CWSPEED an element length that falls from 313 to 21 as the speed
  // rises. For CWTONE the lower end is 100, as 0 is a separate value outside the range.
  const std::vector<RangeCase> cases = {
      {"PORT", "1", "5", "0", "6", " (expected: 1 to 5)", [](const Settings& s) { return s.port; }, 1, 5},
      {"IRQ", "1", "15", "0", "16", " (expected: 1 to 15)", [](const Settings& s) { return s.lastIrq; }, 1, 15},
      {"IOPORT", "$100", "$FFF", "$FF", "$1000", " (expected: $100 to $FFF)",
       [](const Settings& s) { return s.portBase[1]; }, 0x100, 0xFFF},
      {"PARITY", "0", "2", "-1", "3", " (expected: 0, 1 or 2)", [](const Settings& s) { return s.parity; }, 'k', 'g'},
      {"STOPBITS", "1", "2", "0", "3", " (expected: 1 or 2)", [](const Settings& s) { return s.stopBits; }, 1, 2},
      {"DATABITS", "7", "8", "6", "9", " (expected: 7 or 8)", [](const Settings& s) { return s.dataBits; }, 7, 8},
      {"HANDSHAKE", "0", "2", "-1", "3", " (expected: 0, 1 or 2)", [](const Settings& s) { return s.handshake; },
       'K', 'H'},
      {"CHRDELAY", "0", "50", "-1", "51", " (expected: 0 to 50)", [](const Settings& s) { return s.charDelay; }, 0, 50},
      {"SOUND", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.soundOn; }, 0, 1},
      {"ALARMLEVEL", "0", "3", "-1", "4", " (expected: 0 to 3)", [](const Settings& s) { return s.alarmLevel; }, 0, 3},
      {"CWTONE", "100", "10000", "99", "10001", " (expected: 0 or 100 to 10000)",
       [](const Settings& s) { return s.cwToneHz; }, 100, 10000},
      {"CWSPEED", "20", "300", "19", "301", " (expected: 20 to 300)", [](const Settings& s) { return s.cwElementMs; },
       313, 21},
      {"WWV", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.wwvOn; }, 0, 1},
      {"ANN", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.annOn; }, 0, 1},
      {"TALK", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.talkOn; }, 0, 1},
      {"IOTA", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.iotaOn; }, 0, 1},
      {"DISK", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.diskOn; }, 0, 1},
      {"MOUSE", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.mouseOn; }, 0, 1},
      {"ECHO", "0", "1", "-1", "2", " (expected: 0 or 1)", [](const Settings& s) { return s.echoOn; }, 0, 1},
      {"PRLEN", "25", "400", "24", "401", " (expected: 25 to 400)", [](const Settings& s) { return s.printLines; },
       25, 400},
      {"SCRSAVER", "0", "3600", "-1", "3601", " (expected: 0 to 3600 [s])",
       [](const Settings& s) { return s.saverSeconds; }, 0, 3600},
      {"MYLAT", "-90", "90", "-90.001", "90.001", "", [](const Settings& s) { return s.myLat; },
       -std::numbers::pi / 2, std::numbers::pi / 2},
      {"MYLONG", "-180", "180", "-180.001", "180.001", "", [](const Settings& s) { return s.myLong; },
       -std::numbers::pi, std::numbers::pi},
      {"MYTIME", "-12", "12", "-13", "13", "", [](const Settings& s) { return s.myTime; }, -12, 12},
      {"DXBUF", "50", "1000", "49", "1001", " (expected: 50 to 1000)", [](const Settings& s) { return s.dxBufLines; },
       50, 1000},
      {"MONBUF", "50", "1500", "49", "1501", " (expected: 50 to 1500)", [](const Settings& s) { return s.monBufLines; },
       50, 1500},
      {"LINES", "25", "50", "24", "51", " (expected: 25 or 50)", [](const Settings& s) { return s.Lines(); }, 25, 50},
      {"BANDMAPAGE", "1", "1440", "0", "1441", " (expected: 1 to 1440 [min])",
       [](const Settings& s) { return s.bandMapAgeMinutes; }, 1, 1440},
      {"NEEDEDONLY", "0", "2", "-1", "3", " (expected: 0, 1 or 2)",
       [](const Settings& s) { return static_cast<int>(s.neededOnly); }, 0, 2},
      {"TCOLINFO", "0", "15", "-1", "16", " (expected: 0 to 15)", nullptr, 0, 0},
      {"BCOLINFO", "0", "7", "-1", "8", " (expected: 0 to 7)", nullptr, 0, 0},
  };
  // The value goes after the required keys, so that it is the one that counts; PORT=1 lets IRQ
  // and IOPORT act on COM1.
  for (const RangeCase& c : cases) {
    const bool colour = c.field == nullptr;
    // Errors for colour keys are written KEY=value, those for the other keys in this table KEY =
    // value.
    const std::string separator = colour ? "=" : " = ";
    for (const auto& [value, expected] : {std::pair{c.low, c.lowValue}, std::pair{c.high, c.highValue}}) {
      const std::vector<std::string> stop = Read(kRequired + c.key + "=" + value + "\n");
      // stop[0] is read only when the list isn't empty, as the message is built only on failure.
      // The ASSERT ends the whole test here, since it stands in the test body.
      ASSERT_TRUE(stop.empty()) << c.key << "=" << value << " -> " << stop[0];
      if (!colour) {
        // The tolerance is for the angles in radians; for whole numbers it still amounts to an
        // exact comparison.
        EXPECT_NEAR(c.field(settings_), expected, 1e-9) << c.key << "=" << value;
      }
    }
    for (const std::string& value : {c.belowLow, c.aboveHigh}) {
      // Everything before the last line is valid, so the error can only come from the value under
      // test.
      EXPECT_EQ(Read(kRequired + c.key + "=" + value + "\n"),
                std::vector<std::string>{"*** KORVAL.CFG : " + c.key + separator + value + " is invalid" + c.rangeText})
          << c.key << "=" << value;
    }
  }
}

TEST_F(ConfigurationTest, HandEditedFilesAreReadAsTheyWereMeant) {
  // A byte-order mark before the first key, and CR CR LF line ends.
  ASSERT_TRUE(Read("\xEF\xBB\xBFSOUND=1\r\r\nALARMLEVEL=2\r\r\n" + kRequired).empty());
  // Had the mark stayed on the key, SOUND would be unknown, and a leftover CR would have made the
  // value invalid. Either would have stopped the read.
  EXPECT_TRUE(settings_.soundOn);
  EXPECT_EQ(settings_.alarmLevel, 2);
  // A file that merely begins with a byte of the mark is not shortened.
  EXPECT_EQ(Read("\xEFSOUND=1\n" + kRequired), std::vector<std::string>{"*** KORVAL.CFG : The key \xEFSOUND is unknown"});
}

TEST_F(ConfigurationTest, ErrorLinesCutLongValues) {
  // Far longer than the 255 characters read of a line, so the value is cut twice: once on reading
  // and once more for the error line.
  const std::string longValue(10000, '7');
  // Error lines show at most the first 60 characters and put three dots in place of the rest.
  const std::string cut = std::string(60, '7') + "...";
  EXPECT_EQ(Read("CHRDELAY=" + longValue + "\n" + kRequired),
            std::vector<std::string>{"*** KORVAL.CFG : CHRDELAY = " + cut + " is invalid (expected: 0 to 50)"});
  // An unknown key is shortened in the same way as a value.
  EXPECT_EQ(Read(std::string(200, 'K') + "\n" + kRequired),
            std::vector<std::string>{"*** KORVAL.CFG : The key " + std::string(60, 'K') + "... is unknown"});
  EXPECT_EQ(Read("MYTIME=" + longValue + "\n" + kRequired),
            std::vector<std::string>{"*** KORVAL.CFG : MYTIME = " + cut + " is invalid"});
}

TEST_F(ConfigurationTest, RigKeys) {
  Accept("");
  // With no rig keys in the file the model is 0, the port empty and the speed 0.
  EXPECT_EQ(settings_.rigModel, 0u);
  EXPECT_EQ(settings_.bandMapAgeMinutes, 30u) << "BANDMAPAGE left out";
  EXPECT_EQ(settings_.rigPort, "");
  EXPECT_EQ(settings_.rigSpeed, 0u);
  struct Good {
    std::string lines;
    uint32_t model;
    std::string port;
    uint32_t speed;
  };
  // The three keys don't depend on each other: a port without a model and a speed without a port
  // are accepted. An address may come without a port number, and a later RIG=0 takes back an
  // earlier RIG=1.
  const std::vector<Good> good = {
      {"RIG=2\nRIGPORT=localhost:4532", 2, "localhost:4532", 0},
      // Device names keep their small letters; blanks go as everywhere.
      {"rig = 3073\nrigport = /dev/ttyUSB0\nrigspeed = 19200", 3073, "/dev/ttyUSB0", 19200},
      {"RIGPORT=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", 0, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", 0},
      {"RIG=2\nRIGPORT=192.168.1.20", 2, "192.168.1.20", 0},
      {"RIG=2\nRIGPORT=[::1]:4532", 2, "[::1]:4532", 0},
      {"RIG=99999\nRIGSPEED=300", 99999, "", 300},
      {"RIG=1\nRIG=0\nRIGSPEED=460800", 0, "", 460800},
  };
  for (const Good& g : good) {
    Accept(g.lines + "\n");
    EXPECT_EQ(settings_.rigModel, g.model) << g.lines;
    EXPECT_EQ(settings_.rigPort, g.port) << g.lines;
    EXPECT_EQ(settings_.rigSpeed, g.speed) << g.lines;
  }

  const std::string e = "*** KORVAL.CFG : ";
  const std::string ports = " is invalid (expected: /dev/ttyUSB0 or localhost:4532)";
  const std::string speeds =
      " Bd is invalid (expected: 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400 or 460800)";
  // Ports must lie in 1 to 65535, and a host can't be empty or hold a slash. The overlong device
  // name is five characters above kRigPortMax; its error shows "/dev/" and 55 more characters, 60
  // in all. RIGSPEED=09600 is refused for its leading zero although the number itself is in the
  // list.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"RIG=100000", e + "RIG = 100000 is invalid (expected: 0 to 99999)"},
      {"RIG=-1", e + "RIG = -1 is invalid (expected: 0 to 99999)"},
      {"RIG=IC7300", e + "RIG = IC7300 is invalid (expected: 0 to 99999)"},
      {"RIGPORT=", e + "RIGPORT = " + ports},
      {"RIGPORT=Localhost:0", e + "RIGPORT = Localhost:0" + ports},
      {"RIGPORT=localhost:65536", e + "RIGPORT = localhost:65536" + ports},
      {"RIGPORT=localhost:", e + "RIGPORT = localhost:" + ports},
      {"RIGPORT=:4532", e + "RIGPORT = :4532" + ports},
      {"RIGPORT=localhost:45x2", e + "RIGPORT = localhost:45x2" + ports},
      {"RIGPORT=[::1:4532", e + "RIGPORT = [::1:4532" + ports},
      {"RIGPORT=host/name:4532", e + "RIGPORT = host/name:4532" + ports},
      {"RIGPORT=/dev/" + std::string(kRigPortMax, 'x'), e + "RIGPORT = /dev/" + std::string(55, 'x') + "..." + ports},
      {"RIGSPEED=1234", e + "RIGSPEED = 1234" + speeds},
      {"RIGSPEED=09600", e + "RIGSPEED = 09600" + speeds},
      {"RIGSPEED=0", e + "RIGSPEED = 0" + speeds},
  };
  for (const auto& [lines, error] : bad) {
    EXPECT_EQ(Read(lines + "\n" + kRequired), std::vector<std::string>{error}) << lines;
  }
}

TEST_F(ConfigurationTest, SpotterContinentsAreCodesSeparatedByCommas) {
  Accept("");
  EXPECT_EQ(settings_.spotterContinents, 0) << "left out: every continent";
  EXPECT_EQ(settings_.neededOnly, NeededOnly::Off);
  // One bit for each continent, EU lowest, then AF, AN, AS, NA, OC and SA. "eu, na" sets bits 0
  // and 4, and naming SA twice changes nothing. A second line replaces the set, so OC stands alone
  // at the end.
  const std::vector<std::pair<std::string, uint8_t>> good = {
      {"SPOTTERCONT=EU", 0b0000001},
      {"spottercont = eu, na", 0b0010001},
      {"SPOTTERCONT=SA,AN,SA", 0b1000100},
      {"SPOTTERCONT=", 0},
      // All seven are no limit at all.
      {"SPOTTERCONT=EU,AF,AN,AS,NA,OC,SA", 0},
      {"SPOTTERCONT=EU\nSPOTTERCONT=OC", 0b0100000},
  };
  for (const auto& [lines, set] : good) {
    Accept(lines + "\n");
    EXPECT_EQ(settings_.spotterContinents, set) << lines;
  }
  const std::string range = " is invalid (expected: EU, AF, AN, AS, NA, OC or SA)";
  // An unknown code, an empty place after or before the comma, a wrong separator, none at all, and
  // half a code. An empty value as a whole is accepted above, but an empty place in a list is not.
  for (const std::string value : {"EU,XX", "EU,", ",EU", "EU;NA", "EUNA", "E"}) {
    EXPECT_EQ(Read("SPOTTERCONT=" + value + "\n" + kRequired),
              std::vector<std::string>{"*** KORVAL.CFG : SPOTTERCONT = " + value + range})
        << value;
  }
}

// The sample shipped with the program starts without errors with the shipped language file.
TEST(ShippedConfigurationTest, SampleIsAccepted) {
  const char* sourceDir = std::getenv("KORVAL_SOURCE_DIR");
  // Must stop the test here: a null pointer can't be made into a path below.
  ASSERT_NE(sourceDir, nullptr) << "KORVAL_SOURCE_DIR is not set";
  ScratchDirectory dir;
  // The language file is copied too, because LoadMessages looks for it in the same directory and
  // its result is needed for the reader.
  for (const char* name : {kConfigurationFileName, kDefaultMessageFileName}) {
    std::filesystem::copy_file(std::filesystem::path(sourceDir) / "data" / name, dir.path() / name);
  }
  const MessageTable messages = LoadMessages(dir.path());
  Settings settings;
  ColourTable colours;
  TestMemory memory(kPlentyOfMemory);
  try {
    ReadConfiguration(dir.path(), settings, colours, messages, memory);
  } catch (const StartupStop& stop) {
    FAIL() << stop.lines[0];
  }
  // These figures repeat what data/KORVAL.CFG says. Changing the sample means changing them here.
  EXPECT_EQ(settings.port, 5);
  EXPECT_EQ(settings.speed, 9600);
  EXPECT_EQ(settings.Lines(), 25);
  EXPECT_EQ(settings.dxBufLines, 1000);
  EXPECT_EQ(settings.monBufLines, 1500);
  EXPECT_TRUE(settings.soundOn && settings.wwvOn && settings.annOn && settings.talkOn && settings.diskOn &&
              settings.mouseOn && settings.iotaOn);
  EXPECT_EQ(settings.macro[1], "SH/DX\r");
  // MYLOC=JO62QM: the centre of the subsquare from 13 20' E, 52 30' N is 13 22.5' E, 52 31.25' N.
  EXPECT_NEAR(settings.myLat, (52 + 31.25 / 60) * std::numbers::pi / 180, 1e-12);
  EXPECT_NEAR(settings.myLong, (13 + 22.5 / 60) * std::numbers::pi / 180, 1e-12);
  EXPECT_TRUE(settings.nodes.empty()) << "the shipped file names no node of its own";
  EXPECT_EQ(settings.rigModel, 0u) << "the shipped station has no rig";
  for (int k = 1; k <= kColourElementCount; ++k) {
    const auto element = static_cast<ColourElement>(k);
    // Equal text and background colours would make the element invisible. Elements count from 1
    // and their names from 0, hence k - 1.
    EXPECT_NE(colours.Text(element), colours.Back(element)) << kColourElementNames[k - 1] << " is unreadable";
  }
}

// The rig examples of the sample, commented out there, are accepted as they are written.
TEST(ShippedConfigurationTest, RigExamplesAreAccepted) {
  const char* sourceDir = std::getenv("KORVAL_SOURCE_DIR");
  ASSERT_NE(sourceDir, nullptr) << "KORVAL_SOURCE_DIR is not set";
  std::ifstream in(std::filesystem::path(sourceDir) / "data" / kConfigurationFileName, std::ios::binary);
  // The extra parentheses around the first iterator are needed, as without them the line would
  // declare a function instead of a string.
  const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> examples;  // one per "#RIG=" line, with the "#RIGxxx=" lines after it
  std::istringstream lines(sample);
  for (std::string line; std::getline(lines, line);) {
    // "#RIG=" opens a new example, and the next test then matches the same line too and adds it as
    // the example's first.
    if (line.rfind("#RIG=", 0) == 0) examples.emplace_back();
    // Dropping the first character removes the #, which turns the comment into a live line. Lines
    // such as "#RIGPORT=" above the first "#RIG=" belong to no example and are skipped.
    if (line.rfind("#RIG", 0) == 0 && !examples.empty()) examples.back() += line.substr(1) + "\n";
  }
  // Keeps examples and expected the same length, as the loop indexes both with i. The pairs must
  // also be in the order of the sample.
  ASSERT_EQ(examples.size(), 2u);
  const std::vector<std::pair<uint32_t, std::string>> expected = {{2, "localhost:4532"}, {3073, "/dev/ttyUSB0"}};
  for (std::size_t i = 0; i < examples.size(); ++i) {
    ScratchDirectory dir;
    // The example is added after the complete sample, so its keys count over earlier ones. The
    // sample must end with a line feed for the first added line to stand on its own.
    dir.Write(kConfigurationFileName, sample + examples[i]);
    Settings settings;
    ColourTable colours;
    TestMemory memory(kPlentyOfMemory);
    try {
      ReadConfiguration(dir.path(), settings, colours, ErrorWords(), memory);
    } catch (const StartupStop& stop) {
      FAIL() << examples[i] << stop.lines[0];
    }
    EXPECT_EQ(settings.rigModel, expected[i].first);
    EXPECT_EQ(settings.rigPort, expected[i].second);
  }
}

}  // namespace
}  // namespace korval
