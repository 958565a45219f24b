/*
 * Checks what the Morse announcer and the spot alarm send to the loudspeaker, by running them
 * against a fake platform and comparing the recorded tones, where 0 Hz stands for silence. The
 * Morse tests drive the announcer directly, while the alarm tests share a fixture that sets level
 * and status and clears the recording before each sound. Long announcements are compared by their
 * pauses, filtered out of the recording, rather than tone by tone.
 */
#include "spots/analysis/spot_alarm.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "spots/analysis/analysis_test_world.h"
#include "spots/analysis/morse_announcer.h"
#include "tests/support/fake_platform.h"

namespace korval {
namespace {

using Tones = std::vector<ToneRecord>;

constexpr int kUnit = 50;  // CWSPEED 125
constexpr int kCwHz = 700;

// Morse starts switched off (tone 0), so a test hears the bare alarm tones until it sets cwToneHz.
// Settings changed after construction count from the next Sound call.
struct SoundWorld {
  SoundWorld() {
    settings.soundOn = true;
    settings.cwToneHz = 0;
    settings.cwElementMs = kUnit;
  }
  // The result refers to the speaker's recording, which the next call clears, so a test copies it
  // to keep it longer. Texts, callsign and the other settings carry over from call to call.
  const Tones& Sound(uint8_t status, int level, LineKind kind = LineKind::SpotUser) {
    settings.alarmLevel = static_cast<uint8_t>(level);
    spot.status = status;
    fake.speaker.Clear();
    alarm.SoundAlarm(spot, kind, texts);
    return fake.speaker.Tones();
  }

  FakePlatform fake;
  Settings settings;
  DxSpot spot;
  AlarmTexts texts;
  // Must stay below settings and fake: members are built in order of declaration, and this one is
  // given both.
  SpotAlarm alarm{settings, fake.speaker};
};

// The pauses that are not part of a character's own keying: what separates characters and texts.
std::vector<int> Separators(const Tones& tones) {
  std::vector<int> pauses;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    // The fixed pauses of 63, 156 and 188 ms are kept because they differ from the 50 ms unit.
    // With a unit equal to one of them, that pause would be lost here whenever it follows a tone.
    const bool keyerGap = tones[i].hz == 0 && tones[i].ms == kUnit && i > 0 && tones[i - 1].hz != 0;
    if (tones[i].hz == 0 && !keyerGap) pauses.push_back(tones[i].ms);
  }
  return pauses;
}

TEST(MorseAnnouncer, KeyerTimingOfParis) {
  FakePlatform fake;
  MorseAnnouncer morse(fake.speaker, kCwHz, kUnit);
  morse.SendCharacter('D');
  EXPECT_EQ(fake.speaker.Tones(), (Tones{{kCwHz, 3 * kUnit}, {0, kUnit}, {kCwHz, kUnit}, {0, kUnit}, {kCwHz, kUnit}, {0, kUnit}}));
  fake.speaker.Clear();
  for (char c : std::string("PARIS")) morse.SendCharacter(c);
  int on = 0, total = 0;
  for (const ToneRecord& t : fake.speaker.Tones()) {
    total += t.ms;
    if (t.hz != 0) {
      EXPECT_EQ(t.hz, kCwHz);
      on += t.ms;
    }
  }
  // 22 units of tone; one unit of silence after each of the 14 elements.
  EXPECT_EQ(on, 22 * kUnit);
  EXPECT_EQ(total, 36 * kUnit);
}

TEST(MorseAnnouncer, ItuCodesForSlashDigitsAndLettersOnly) {
  EXPECT_EQ(MorseCode('/'), "-..-.");
  EXPECT_EQ(MorseCode('0'), "-----");
  EXPECT_EQ(MorseCode('9'), "----.");
  EXPECT_EQ(MorseCode('Q'), "--.-");
  EXPECT_EQ(MorseCode('Y'), "-.--");
  for (char none : {'a', ' ', '-', '?', '.', '\0'}) EXPECT_TRUE(MorseCode(none).empty()) << int(none);
  // A character without a code sends nothing but still gets its pause.
  FakePlatform fake;
  MorseAnnouncer morse(fake.speaker, kCwHz, kUnit);
  // Expected in order: 156 ms for "a", 188 between the texts, 156 for "b", 63 for the blank, 156
  // for "c". No 188 follows the last text.
  morse.AnnounceMorse("a", "b c");
  EXPECT_EQ(fake.speaker.Tones(), (Tones{{0, 156}, {0, 188}, {0, 156}, {0, 63}, {0, 156}}));
}

TEST(MorseAnnouncer, FixedPausesOfWordAndTexts) {
  FakePlatform fake;
  MorseAnnouncer morse(fake.speaker, kCwHz, kUnit);
  morse.AnnounceMorse("DX", "DL", "1 4");
  EXPECT_EQ(Separators(fake.speaker.Tones()), (std::vector<int>{156, 156, 188, 156, 156, 188, 156, 63, 156}));
}

TEST(SpotAlarm, TonesByStatusAndAlarmLevel) {
  const Tones known = {{1000, 400}};
  const Tones unconfirmed = {{1200, 300}, {900, 500}};
  const Tones notWorked = {{800, 300}, {1000, 300}, {1200, 600}};
  const Tones sought = {{800, 300}, {1000, 300}, {1200, 300}, {1000, 300}, {1200, 600}};
  // Most statuses appear twice, at the highest level that keeps them silent and at the lowest that
  // sounds them; an empty list means silence.
  struct Case {
    uint8_t status;
    int level;
    LineKind kind;
    Tones tones;
  } cases[] = {
      {kStatusSought, 0, LineKind::SpotUser, sought},     {kStatusSought, 3, LineKind::SpotNode, sought},
      {kStatusNotWorked, 0, LineKind::SpotUser, {}},      {kStatusNotWorked, 1, LineKind::SpotUser, notWorked},
      {kStatusUnconfirmed, 1, LineKind::SpotUser, {}},    {kStatusUnconfirmed, 2, LineKind::SpotUser, unconfirmed},
      {kStatusKnown, 2, LineKind::SpotUser, {}},          {kStatusKnown, 3, LineKind::SpotNode, known},
      {kStatusKnown, 3, LineKind::AnnounceAll, {}},       {kStatusKnown, 3, LineKind::WwvUser, {}},
      {kStatusIotaUnconfirmed, 1, LineKind::SpotUser, {}}, {kStatusIotaUnconfirmed, 2, LineKind::SpotUser, unconfirmed},
      {kStatusIotaNotWorked, 0, LineKind::SpotUser, {}},  {kStatusIotaNotWorked, 1, LineKind::SpotUser, notWorked},
      {kStatusMuted, 3, LineKind::SpotUser, {}},
  };
  SoundWorld world;
  for (const Case& c : cases) {
    EXPECT_EQ(world.Sound(c.status, c.level, c.kind), c.tones) << int(c.status) << " at level " << c.level;
  }
}

TEST(SpotAlarm, TalkLinesBeepAtEveryLevelAndNothingSoundsWithSoundOff) {
  SoundWorld world;
  world.settings.cwToneHz = kCwHz;
  const Tones beeps = {{1000, 100}, {0, 25}, {1000, 100}, {0, 25}, {1000, 100}, {0, 25}, {1000, 100}};
  EXPECT_EQ(world.Sound(kStatusKnown, 0, LineKind::TalkToMe), beeps);
  EXPECT_EQ(world.Sound(kStatusKnown, 3, LineKind::TalkToMe), beeps);
  // The sought status sounds even at level 0, so silence at level 3 can only come from this
  // switch.
  world.settings.soundOn = false;
  EXPECT_TRUE(world.Sound(kStatusSought, 3).empty());
  EXPECT_TRUE(world.Sound(kStatusKnown, 3, LineKind::TalkToMe).empty());
}

TEST(SpotAlarm, AnnouncementsFollowTheTonesAfterHalfASecond) {
  SoundWorld world;
  world.settings.cwToneHz = kCwHz;
  world.spot.prefix = "K";
  world.spot.dxCallsign = testing::DxCall("K1A");
  world.texts.band = "14";
  world.texts.iota = "EU5";

  // "DX" K 14: three alarm tones, 500 ms, then D X / K / 1 4.
  Tones tones = world.Sound(kStatusNotWorked, 1);
  // Stops the test here if the recording is too short for the indexing and the iterator offset
  // below.
  ASSERT_GE(tones.size(), 4u);
  EXPECT_EQ((Tones{tones[0], tones[1], tones[2], tones[3]}), (Tones{{800, 300}, {1000, 300}, {1200, 600}, {0, 500}}));
  EXPECT_EQ(Separators(Tones(tones.begin() + 4, tones.end())), (std::vector<int>{156, 156, 188, 156, 188, 156, 156}));
  int cwOn = 0;
  // The 700 Hz keying tone matches none of the alarm tones, and the sum leaves out the silences:
  // 40 units of 50 ms make 2000 ms.
  for (auto t = tones.begin() + 4; t != tones.end(); ++t) cwOn += t->hz == kCwHz ? t->ms : 0;
  // D -.. X -..- K -.- 1 .---- 4 ....-: 5 + 8 + 7 + 13 + 7 units of tone
  EXPECT_EQ(cwOn, 40 * kUnit);

  // "CALL" and the callsign with its blanks: twelve characters, each with its pause.
  tones = world.Sound(kStatusSought, 0);
  // Five sought tones and the 500 ms pause come first, hence the offset of 6. The blanks that fill
  // up "K1A" leave no tone, only their 156 ms.
  EXPECT_EQ(Separators(Tones(tones.begin() + 6, tones.end())),
            (std::vector<int>{156, 156, 156, 156, 188, 156, 156, 156, 156, 156, 156, 156, 156, 156, 156, 156, 156, 188}));
  EXPECT_EQ(tones[5], (ToneRecord{0, 500}));

  // "IOTA" and the reference; the word alone when there is no text.
  tones = world.Sound(kStatusIotaNotWorked, 1);
  EXPECT_EQ(Separators(Tones(tones.begin() + 4, tones.end())), (std::vector<int>{156, 156, 156, 156, 188, 156, 156, 156}));
  world.texts.iota.clear();
  tones = world.Sound(kStatusIotaUnconfirmed, 2);
  // The unconfirmed alarm has two tones, so the word starts at index 3. Its 188 ms pause is sent
  // even though no reference follows.
  EXPECT_EQ(Separators(Tones(tones.begin() + 3, tones.end())), (std::vector<int>{156, 156, 156, 156, 188}));

  // No band text: the tones only. CWTONE 0: the tones only.
  world.texts.band.clear();
  // Without a band text the 500 ms pause is left out too.
  EXPECT_EQ(world.Sound(kStatusUnconfirmed, 2), (Tones{{1200, 300}, {900, 500}}));
  // Put back so that the zero CW tone alone accounts for the missing announcement.
  world.texts.band = "14";
  world.settings.cwToneHz = 0;
  EXPECT_EQ(world.Sound(kStatusKnown, 3), (Tones{{1000, 400}}));
}

}  // namespace
}  // namespace korval
