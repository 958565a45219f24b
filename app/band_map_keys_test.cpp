// The band map in the running program: its key, the spots that reach it from the link while it
// is on show, and the keys and clicks that act on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/app_test_station.h"
#include "app/key_bindings.h"
#include "app/main_loop.h"
#include "rig/rig_fault_text.h"
#include "tests/support/fake_rig.h"

namespace korval {
namespace {

std::string Spot(const char* call, double khz) {
  char text[96];
  std::snprintf(text, sizeof text, "DX de SQ5AM: %11.1f  %-44s1000Z\r", khz, call);
  return text;
}

void Pass(StationRun& run) { MainLoopPass(*run.program, 0); }

void Receive(StationRun& run, const std::string& line) {
  run.tnc->Receive(line);
  while (!run.tnc->incoming.empty()) Pass(run);
}

std::string Screen(StationRun& run) { return ScreenText(run.program->display->screen().Cells()); }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BandMapInTheProgram, AltAShowsItAndSpotsAppearInItWithoutAKeyWhileTheOtherKeysWork) {
  StationRun run;
  FakeRig* made = nullptr;
  run.openRig = [&made](const Settings&, std::function<void()>) {
    auto rig = std::make_unique<FakeRig>();
    rig->state.frequencyHz = 14001000;
    made = rig.get();
    return rig;
  };
  ASSERT_TRUE(run.Started());
  ASSERT_NE(made, nullptr);
  FakeRig& rig = *made;
  Receive(run, Spot("DL1ABC", 14025.0));
  Receive(run, Spot("JA1XYZ", 7010.0));
  Receive(run, Spot("VK2AA", 21010.0));

  run.fake.console.PushKey(kKeyAltA);
  Pass(run);
  ASSERT_EQ(&KeysInForce(*run.program), &kBandMapKeys);
  std::string screen = Screen(run);
  EXPECT_TRUE(Has(screen, "14025.0  DL1ABC")) << screen;
  EXPECT_FALSE(Has(screen, "JA1XYZ")) << "the radio's band only";

  // A spot from the link is on the map with the next pass, no key pressed; the DX window
  // takes it too, under the map.
  Receive(run, Spot("K1TTT", 14003.0));
  screen = Screen(run);
  EXPECT_TRUE(Has(screen, "14003.0  K1TTT")) << screen;
  EXPECT_FALSE(Has(screen, "DX de SQ5AM")) << screen;
  EXPECT_EQ(run.program->dxWindow->Count(), 4);

  // Down to DL1ABC, Enter tunes the radio to it.
  run.fake.console.PushKey(kKeyDown);
  Pass(run);
  run.fake.console.PushKey(kKeyEnter);
  Pass(run);
  ASSERT_EQ(rig.requests.size(), 1u);
  EXPECT_EQ(rig.requests[0].frequencyHz, 14025000);

  // Receive mode's own keys still work beside it (Alt-G: sound off).
  const bool sound = run.program->settings.soundOn;
  run.fake.console.PushKey(kKeyAltG);
  Pass(run);
  EXPECT_NE(run.program->settings.soundOn, sound);

  // Alt-A again: the DX window with every spot is back.
  run.fake.console.PushKey(kKeyAltA);
  Pass(run);
  EXPECT_EQ(&KeysInForce(*run.program), &kReceiveKeys);
  screen = Screen(run);
  EXPECT_TRUE(Has(screen, "DX de SQ5AM:     14003.0  K1TTT")) << screen;
  EXPECT_TRUE(Has(screen, "JA1XYZ")) << screen;
}

// Enter on the map while the radio does not answer: the DX window's notice, the tune dropped.
TEST(BandMapInTheProgram, EnterWhileTheRadioIsSilentSaysSo) {
  StationRun run;
  FakeRig* rig = nullptr;
  run.openRig = [&rig](const Settings&, std::function<void()>) {
    auto made = std::make_unique<FakeRig>();
    made->state.frequencyHz = 14001000;
    rig = made.get();
    return made;
  };
  ASSERT_TRUE(run.Started());
  Receive(run, Spot("DL1ABC", 14025.0));
  run.fake.console.PushKey(kKeyAltA);
  Pass(run);
  rig->Fail(RigFault{RigFaultKind::NotAnswering, "localhost:4532", "Communication timed out"});
  Pass(run);
  const std::string notice = ScreenDuringFirstWait(run, [&] {
    run.fake.console.PushKey(kKeyEnter);
    Pass(run);
  });
  EXPECT_TRUE(Has(notice, run.program->messages[kRigTuneDroppedMessage])) << notice;
  EXPECT_EQ(rig->dropped, 1);
  // The map is back once the notice has gone.
  EXPECT_TRUE(Has(Screen(run), "14025.0  DL1ABC")) << Screen(run);
}

TEST(BandMapInTheProgram, ConnectedModeLeavesItAndComesBackToIt) {
  StationRun run;
  ASSERT_TRUE(run.Started());
  Receive(run, Spot("DL1ABC", 14025.0));
  run.fake.console.PushKey(kKeyAltA);
  Pass(run);
  run.fake.console.PushKey(kKeyAltM);
  Pass(run);
  ASSERT_TRUE(run.program->Connected());
  Receive(run, Spot("K1TTT", 14003.0));
  EXPECT_FALSE(Has(Screen(run), "Band map")) << "the monitor window is on show";
  run.fake.console.PushKey(kKeyAltM);
  Pass(run);
  const std::string screen = Screen(run);
  EXPECT_TRUE(Has(screen, "14003.0  K1TTT")) << screen;
  EXPECT_TRUE(Has(screen, "14025.0  DL1ABC")) << screen;
  EXPECT_TRUE(Has(screen, "Band map 20 m")) << screen;
}

}  // namespace
}  // namespace korval
