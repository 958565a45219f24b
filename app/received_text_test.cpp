// UTF-8 from the node reaches the screens and the logs as the code page characters it names, and
// a capture as the bytes that came.
#include <gtest/gtest.h>

#include <string>

#include "app/app_test_station.h"
#include "app/main_loop.h"

namespace korval {
namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A talk line, an announcement and a spot whose comment fills its columns only when "Grüße"
// counts five characters; the node sends each name in UTF-8 and cuts the reads inside them.
const std::string kReceived[] = {
    "N0CALL de DL1ABC: Gr\xC3\xBC\xC3", "\x9F" "e aus M\xC3\xBCnchen\r",
    "To ALL de DL2XYZ: 73 de J\xC3\xBCrgen, -5\xC2\xB0" "C \xE2\x82", "\xAC\a\a\r",
    "DX de DL1ABC:    14025.0  JA1ABC       Gr\xC3\xBC\xC3\x9F" "e J\xC3\xBCrgen                   1200Z\a\a\r",
};
const std::string kTalkShown = "DL1ABC: Gr\x81\xE1" "e aus M\x81nchen";
const std::string kAnnounceShown = "To ALL de DL2XYZ: 73 de J\x81rgen, -5\xF8" "C ?";
const std::string kSpotShown = "DX de DL1ABC:    14025.0  JA1ABC       Gr\x81\xE1" "e J\x81rgen                   1200Z";

void Configure(StationRun& run) {
  run.station.WriteConfig(
      "PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nMYCALL=N0CALL\nDISK=1\n"
      "ANN=1\nTALK=1\n");
}

TEST(ReceivedUtf8, NamesInATalkLineAnAnnouncementAndASpotCommentAreShownAndLoggedAsCodePage) {
  StationRun run;
  Configure(run);
  ASSERT_TRUE(run.Started());
  for (const std::string& read : kReceived) {
    run.tnc->Receive(read);
    MainLoopPass(*run.program, 0);
  }
  const std::string screen = ScreenText(run.program->display->screen().Cells());
  EXPECT_TRUE(Contains(screen, kTalkShown)) << screen;
  EXPECT_TRUE(Contains(screen, kAnnounceShown)) << screen;
  EXPECT_TRUE(Contains(screen, kSpotShown)) << screen;
  // One byte per character in the log: the comment keeps its columns, the spotter its mark.
  const std::string log = ReadAll(run.station.dir() / "DXINFO.DAT");
  EXPECT_TRUE(Contains(log, "1200Z Gr\x81\xE1" "e J\x81rgen" + std::string(20, ' ') + "<DL1ABC>")) << log;
  EXPECT_FALSE(Contains(log, "\xC3")) << log;
}

TEST(ReceivedUtf8, TheMonitorShowsTheCharactersAndACaptureKeepsTheBytesAsReceived) {
  StationRun run;
  Configure(run);
  ASSERT_TRUE(run.Started());
  run.fake.console.PushKey(kKeyAltM);
  MainLoopPass(*run.program, 0);
  ASSERT_TRUE(run.program->Connected());
  std::string captured;
  run.program->monitor->captureByte = [&](uint8_t b) { captured.push_back(static_cast<char>(b)); };
  std::string received;
  for (const std::string& read : kReceived) {
    received += read;
    run.tnc->Receive(read);
    MainLoopPass(*run.program, 0);
  }
  const std::string screen = ScreenText(run.program->display->screen().Cells());
  EXPECT_TRUE(Contains(screen, "N0CALL de " + kTalkShown)) << screen;
  EXPECT_TRUE(Contains(screen, kAnnounceShown)) << screen;
  EXPECT_TRUE(Contains(screen, kSpotShown)) << screen;
  // The capture's own line ends and dropped bells aside, the bytes as the node sent them.
  std::string expected;
  for (char c : received) {
    if (c == '\r') expected.push_back('\n');
    else if (c != '\a') expected.push_back(c);
  }
  EXPECT_EQ(captured, expected);
}

}  // namespace
}  // namespace korval
