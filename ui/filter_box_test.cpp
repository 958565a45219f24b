/*
 * Drives the filter box with scripted keys and clicks and checks what it leaves in the settings,
 * on the screen and in KORVAL.CFG. Each test queues its events first and then calls Run, which
 * returns once one of them closes the box, so every script has to hold such an event. While the
 * box waits, a tick service copies the screen to text, which lets a test look at the box after it
 * is gone. Settings, file keys and the scratch directory carry over between two runs of one world.
 */
#include "ui/filter_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "config/configuration_file.h"
#include "tests/support/fault_file_store.h"
#include "tests/support/scratch_directory.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::UiWorld;

// Longer than any notice waits for a key.
constexpr uint64_t kNoticeOverMs = 10000;

// The blanks around the first '=', the remark and the CRLF ends are there to show which bytes a
// save leaves alone.
constexpr const char* kConfig = "PORT=1\r\n# the filters\r\nDXREJECT = K\r\nMODEREJECT=\r\nSPEED=9600\r\n";

struct BoxWorld : UiWorld {
  BoxWorld() {
    for (const AddedMessage& added : kAddedMessages) messages.text[added.number] = added.english;
    settings.spotFilter.band[static_cast<std::size_t>(BandFlagIndex('K'))] = false;
    // Taken after K is switched off, so that settings and file agree at the start; otherwise K
    // itself would count as a change to save.
    fileKeys = FilterKeysOf(settings);
    dir.Write(kConfigurationFileName, kConfig);
    // The screen as the box's last wait showed it.
    display->SetTickService([this] { shown = ScreenText(cells()); });
  }
  void Run() {
    FaultFileStore store;
    ShowFilterBox(d(), settings, fileKeys, store, dir.path());
  }
  FilterKeys fileKeys;
  ScratchDirectory dir;
  std::string shown;
};

// The band flags say what is let through, so a rejection is a flag that is false.
bool Rejected(const Settings& settings, char band) {
  return !settings.spotFilter.band[static_cast<std::size_t>(BandFlagIndex(band))];
}

TEST(FilterBox, KeysWalkTheItemsAndSwitchThemForTheRun) {
  BoxWorld w;
  w.FillPattern();
  const CellBuffer before = w.cells();
  for (KeyCode key : {kKeySpace,                                  // 160 m off
                      kKeyDown, kKeyDown, kKeyDown, kKeyDown,     // to CW
                      kKeyRight, kKeySpace,                       // SSB off
                      kKeyDown, kKeySpace,                        // not worked and unconfirmed
                      kKeyDown, kKeySpace,                        // AF off
                      kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyRight, kKeyRight, kKeyEnter,  // 2 m back on
                      kKeyEsc}) {
    w.fake.console.PushKey(key);
  }
  w.Run();
  EXPECT_TRUE(Rejected(w.settings, 'A'));
  EXPECT_FALSE(Rejected(w.settings, 'B'));
  EXPECT_FALSE(Rejected(w.settings, 'K')) << "the file's rejection switched off";
  EXPECT_FALSE(w.settings.spotFilter.mode[static_cast<std::size_t>(ModeFlagIndex('S'))]);
  EXPECT_TRUE(w.settings.spotFilter.mode[static_cast<std::size_t>(ModeFlagIndex('C'))]);
  EXPECT_EQ(w.settings.neededOnly, NeededOnly::NotWorkedOrUnconfirmed);
  EXPECT_EQ(w.settings.spotterContinents, kAllContinents & ~(1u << 1));
  EXPECT_EQ(w.fileKeys.spotFilter.band[static_cast<std::size_t>(BandFlagIndex('K'))], false) << "nothing saved";
  // The box showed the names ticked as they were at its last wait.
  for (const char* text : {"[ ] 160 m", "[x] 80 m", "[x] 2 m", "[ ] SSB", "(*) not worked and unconfirmed",
                           "( ) off", "[x] EU", "[ ] AF", "[x] satellite", "[x] microwave", "Save to KORVAL.CFG"}) {
    EXPECT_NE(w.shown.find(text), std::string::npos) << text << "\n" << w.shown;
  }
  EXPECT_EQ(w.cells(), before) << "the covered screen comes back";
  EXPECT_EQ(w.dir.Read(kConfigurationFileName), kConfig);
}

TEST(FilterBox, AClickSwitchesAnItemAndTheRightButtonCloses) {
  BoxWorld w;
  w.EnableMouse();
  // Once to see where the words stand.
  w.fake.console.PushKey(kKeyEsc);
  w.Run();
  // Turns a text's place in the dump into a cell counted from 0. With 80 columns a row takes 81
  // characters, so offset 815 is row 10, column 5.
  const auto cellOf = [&w](const std::string& text) {
    const std::size_t at = w.shown.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    const int rowLength = kScreenColumns + 1;  // ScreenText ends each row with a line feed
    return CellPos{static_cast<int>(at % rowLength), static_cast<int>(at / rowLength)};
  };
  const CellPos satellite = cellOf("[x] satellite");
  const CellPos notWorked = cellOf("( ) not worked only");
  const CellPos oceania = cellOf("[x] OC");
  // Six cells on is inside the word, past the "[x] ": the label switches the item as well as the
  // mark does.
  w.fake.console.PushClick(satellite.column + 6, satellite.row);
  w.fake.console.PushClick(notWorked.column, notWorked.row);
  w.fake.console.PushClick(oceania.column + 4, oceania.row);
  w.fake.console.PushClick(oceania.column + 20, oceania.row - 6);  // no item there
  w.fake.console.PushClick(1, 1, kMouseRight);
  // The box must not take this key: had the right button left it open, Esc would be used up and
  // the count below would be 0.
  w.fake.console.PushKey(kKeyEsc);  // left for the screen below
  w.Run();
  EXPECT_TRUE(Rejected(w.settings, 'S'));
  EXPECT_EQ(w.settings.neededOnly, NeededOnly::NotWorked);
  EXPECT_EQ(w.settings.spotterContinents, kAllContinents & ~(1u << 5));
  EXPECT_EQ(w.fake.console.ScriptedEvents(), 1u) << "the right button closed the box";
}

TEST(FilterBox, TheLastContinentCannotBeTakenAway) {
  BoxWorld w;
  w.settings.spotterContinents = 1u << 6;  // SA only
  // The box opens on item 1, so 28 steps reach item 29.
  for (int i = 0; i < 28; ++i) w.fake.console.PushKey(kKeyTab);  // SA: the 29th item
  w.fake.console.PushKey(kKeySpace);
  w.fake.console.PushKey(kKeyLeft);
  w.fake.console.PushKey(kKeySpace);  // OC on
  w.fake.console.PushKey(kKeyEsc);
  w.Run();
  // SA is still set, so the first Space was refused; only OC was added: 64 + 32 = 96.
  EXPECT_EQ(w.settings.spotterContinents, (1u << 6) | (1u << 5));
  // Every continent ticked is no limit at all.
  w.settings.spotterContinents = kAllContinents & ~1u;
  w.fake.console.PushKey(kKeyEnd);
  // From the save key, item 30, one step back is SA; six more reach EU, item 23.
  w.fake.console.PushKey(kKeyLeft);
  for (int i = 0; i < 6; ++i) w.fake.console.PushKey(kKeyLeft);  // to EU
  w.fake.console.PushKey(kKeySpace);
  w.fake.console.PushKey(kKeyEsc);
  w.Run();
  // Ticking EU completes the mask, which is stored as 0 and not as kAllContinents.
  EXPECT_EQ(w.settings.spotterContinents, 0);
}

TEST(FilterBox, SaveWritesTheChangedKeysOrSaysTheFileStaysAsItWas) {
  BoxWorld w;
  w.fake.console.PushKey(kKeySpace);  // 160 m off
  w.fake.console.PushKey(kKeyEnd);    // the save key
  w.fake.console.PushKey(kKeyEnter);
  // An earlier Esc could be taken by the notice, leaving the box without a key to close it.
  w.fake.console.PushKey(kKeyEsc, kNoticeOverMs);  // after the notice's wait
  w.Run();
  // Only the DXREJECT line is rewritten, now without its blanks; MODEREJECT did not change and
  // keeps its line.
  EXPECT_EQ(w.dir.Read(kConfigurationFileName),
            "PORT=1\r\n# the filters\r\nDXREJECT=AK\r\nMODEREJECT=\r\nSPEED=9600\r\n");
  EXPECT_EQ(w.fileKeys, FilterKeysOf(w.settings)) << "what the file holds now";

  // Read-only: the box says so, the filter stays for the run, the file keeps its bytes.
  const std::string saved = w.dir.Read(kConfigurationFileName);
  ASSERT_EQ(::chmod((w.dir / kConfigurationFileName).c_str(), 0444), 0);
  std::string notice;
  // The notice is gone again by the box's last wait, so its screen is kept at the moment the text
  // is seen.
  w.display->SetTickService([&] {
    const std::string screen = ScreenText(w.cells());
    if (screen.find("could not be written") != std::string::npos) notice = screen;
  });
  w.fake.console.PushKey(kKeyHome);
  w.fake.console.PushKey(kKeySpace);  // 160 m on again
  w.fake.console.PushKey(kKeyEnd);
  w.fake.console.PushKey(kKeyEnter);
  w.fake.console.PushKey(kKeyEsc, kNoticeOverMs);
  w.Run();
  EXPECT_NE(notice.find("KORVAL.CFG could not be written; the filters stay for this run."), std::string::npos);
  EXPECT_FALSE(Rejected(w.settings, 'A'));
  // The file keys move only with a save that worked. As they still differ from the settings here,
  // a later save has the change left to write.
  EXPECT_FALSE(w.fileKeys.spotFilter.band[0]) << "the file still rejects 160 m";
  EXPECT_EQ(w.dir.Read(kConfigurationFileName), saved);
}

}  // namespace
}  // namespace korval
