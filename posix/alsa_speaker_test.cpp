#include "posix/alsa_speaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korval {
namespace {

// Time passes only by sleeping, so the tests see exactly how long the speaker kept the program.
class SleepOnlyClock : public Clock {
 public:
  LocalDateTime Now() override { return {}; }
  uint64_t MonotonicMs() override { return ms; }
  void SleepMs(uint32_t sleep) override { ms += sleep; }
  uint64_t ms = 0;
};

TEST(AlsaSpeaker, SoundSetting) {
  using Mode = SoundSetting::Mode;
  EXPECT_EQ(ParseSoundSetting(nullptr).mode, Mode::Device);
  EXPECT_EQ(ParseSoundSetting("on").mode, Mode::Device);
  EXPECT_EQ(ParseSoundSetting("off").mode, Mode::Off);
  EXPECT_EQ(ParseSoundSetting("log:").mode, Mode::Off);
  const SoundSetting log = ParseSoundSetting("log:/tmp/tones.txt");
  EXPECT_EQ(log.mode, Mode::Log);
  EXPECT_EQ(log.logPath, "/tmp/tones.txt");
}

TEST(AlsaSpeaker, LogKeepsTheTiming) {
  const auto path = std::filesystem::path(testing::TempDir()) / "korval_tones.txt";
  std::filesystem::remove(path);
  std::ofstream(path) << "1200 150\n";  // appended to, not replaced
  SleepOnlyClock clock;
  AlsaSpeaker speaker(clock, ParseSoundSetting(("log:" + path.string()).c_str()));
  speaker.Tone(1000, 60);
  speaker.Pause(25);
  speaker.Tone(1100, 60);
  EXPECT_EQ(clock.ms, 145u);
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_EQ(text.str(), "1200 150\n1000 60\n0 25\n1100 60\n");
}

TEST(AlsaSpeaker, SilentOrWithoutDeviceTheToneTakesItsTime) {
  for (const char* setting : {"off", static_cast<const char*>(nullptr)}) {
    SleepOnlyClock clock;
    AlsaSpeaker speaker(clock, ParseSoundSetting(setting));
    speaker.Tone(1000, 100);
    speaker.Tone(0, 20);       // no frequency: silence of the same length
    speaker.Tone(30000, 10);   // above what the device plays
    speaker.Tone(800, -5);     // nothing to wait for
    EXPECT_EQ(clock.ms, 130u) << (setting ? setting : "device");
  }
}

}  // namespace
}  // namespace korval
