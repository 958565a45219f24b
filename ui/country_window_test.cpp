#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/country_file.h"
#include "ui/country_window.h"
#include "ui/country_window_text.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

const char kCountries[] =
    "#DL#DA#DJ#DK#\r\n"
    "DL Fed-Rep-of-Germany 28 14 -1.0 51.0 10.0\r\n"
    "#VK#VK2#\r\n"
    "VK Australia 55 29 -10.0 -25.0 135.0\r\n"
    "#ZZ#\r\n";

class CountryWindowTest : public ::testing::Test {
 protected:
  CountryWindowTest() {
    world.messages.text[kLatitudeLabelMessage] = "Latitude";
    world.messages.text[kLongitudeLabelMessage] = "Longitude";
    world.messages.text[kSunriseLabelMessage] = "Sunrise";
    world.messages.text[kSunsetLabelMessage] = "Sunset";
    world.messages.text[kCountryPromptMessage] = "Callsign";
    world.messages.text[kCountryNotFoundMessage] = "Not in COUNTRY.DAT";
    world.settings.myLat = 50.0 * 3.14159265358979 / 180;
    world.settings.myLong = 8.0 * 3.14159265358979 / 180;
    world.settings.myTime = 0;
    now.month = 6;
    now.day = 21;
    now.hour = 10;
    now.minute = 20;
    // Every turn of a wait shows the screen as the operator sees it then.
    world.d().SetTickService([this] {
      seen.push_back(world.cells());
      cursors.push_back(world.screen().Cursor());
    });
    world.FillPattern();
    before = world.cells();
  }

  void Run(std::string_view lastSpotPrefix = "") {
    ShowCountryWindow(world.d(), file, lastSpotPrefix, now);
  }
  std::string Row(const CellBuffer& cells, int row) { return RowText(cells, row); }

  testing::UiWorld world;
  CountryFile file = ParseCountryFileText(kCountries);
  LocalDateTime now;
  std::vector<CellBuffer> seen;
  std::vector<CursorState> cursors;
  CellBuffer before;
  static constexpr int kCentre = 12;
};

TEST_F(CountryWindowTest, TypedPrefixShowsTheCountryRows) {
  world.fake.console.PushText("dk\r");  // the window searches for just what was typed
  world.fake.console.PushKey(kKeyEsc, 100);
  Run();
  ASSERT_FALSE(seen.empty());
  const CellBuffer& shown = seen.back();
  // Box: title "DK = Fed-Rep-of-Germany (DL)" (28) is narrower than the labels (8 + 9 + 24),
  // so the box is 45 columns wide, columns 18 to 62, rows 6 to 17.
  EXPECT_EQ(RowText(shown, kCentre - 6, 17, 61), "\xDA" + std::string(43, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(shown, kCentre - 5, 17, 61), "\xB3       DK = Fed-Rep-of-Germany (DL)        \xB3");
  EXPECT_EQ(RowText(shown, kCentre - 4, 17, 61), "\xC3" + std::string(43, '\xC4') + "\xB4");
  EXPECT_EQ(RowText(shown, kCentre - 2, 21, 55), "WAZ = 14    ITU = 28    QTR = 11:20");
  EXPECT_EQ(RowText(shown, kCentre, 19, 59), "Latitude =  51.0 N    Longitude =  10.0 E");
  EXPECT_EQ(RowText(shown, kCentre + 2, 22, 53), "QRB :   180 km       QTF :  51 \xF8");
  EXPECT_EQ(RowText(shown, kCentre + 4, 22, 55), "Sunrise = 03:13z   Sunset = 19:32z");
  EXPECT_EQ(RowText(shown, kCentre + 5, 17, 61), "\xC0" + std::string(43, '\xC4') + "\xD9");
  EXPECT_EQ(AttrAt(shown, kCentre, 30), world.colours.Attribute(kSearch));
  // Closed: the screen is back as it was.
  EXPECT_EQ(world.cells(), before);
}

TEST_F(CountryWindowTest, TheLastSpotPrefixIsOfferedAndReplacedByTyping) {
  world.fake.console.PushText("x", 10);
  world.fake.console.PushKey(kKeyBackspace, 20);
  world.fake.console.PushKey(kKeyBackspace, 30);  // on an empty field: nothing
  world.fake.console.PushText("vk2abc", 40);      // the field takes four characters
  world.fake.console.PushKey(kKeyBackspace, 50);
  world.fake.console.PushText("\r", 60);
  world.fake.console.PushKey(kKeyEsc, 100);
  Run("DL");
  // The prompt: the message and one blank at column 40 - a + 2 (a = (8 + 5) div 2 + 2 = 8),
  // then the four-cell field; what it showed, turn by turn.
  const int field = 34 + 8 + 1 - 1;  // cell column, from 0
  EXPECT_EQ(RowText(seen.front(), kCentre, 33, field - 1), "Callsign ");
  std::vector<std::string> states;
  for (const CellBuffer& cells : seen) {
    std::string state = RowText(cells, kCentre, field, field + 3) + "/" + std::to_string(AttrAt(cells, kCentre, field));
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  ASSERT_GE(states.size(), 8u);
  states.resize(8);  // then the result window
  EXPECT_EQ(states, (std::vector<std::string>{"DL  /112", "X   /14", "    /14", "V   /14", "VK  /14", "VK2 /14",
                                             "VK2A/14", "VK2 /14"}));
  // No cursor on a suggestion or a full field; otherwise it stands after the input.
  auto cursorWhen = [&](const std::string& fieldText) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (RowText(seen[i], kCentre, field, field + 3) == fieldText) return cursors[i];
    }
    ADD_FAILURE() << "the field never showed '" << fieldText << "'";
    return CursorState{};
  };
  EXPECT_EQ(cursorWhen("DL  ").shape, CursorShape::Hidden);
  const CursorState afterX = cursorWhen("X   ");
  EXPECT_NE(afterX.shape, CursorShape::Hidden);
  EXPECT_EQ(afterX.row, kCentre);
  EXPECT_EQ(afterX.column, field + 1);
  EXPECT_EQ(cursorWhen("VK2A").shape, CursorShape::Hidden);
  EXPECT_EQ(cursorWhen("VK2 ").column, field + 3);
  EXPECT_EQ(RowText(seen.back(), kCentre - 5, 29, 48), "VK2 = Australia (VK)");
  EXPECT_EQ(world.cells(), before);
}

TEST_F(CountryWindowTest, UnknownPrefixShowsTheNoticeWithTheErrorSound) {
  world.fake.console.PushText("zz\r");  // listed only on the last line: no hit
  Run();
  const std::vector<ToneRecord> tones = world.fake.speaker.Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 1200);
  const CellBuffer& notice = seen.back();
  EXPECT_NE(Row(notice, kCentre).find("Not in COUNTRY.DAT"), std::string::npos);
  EXPECT_EQ(AttrAt(notice, kCentre, 40), world.colours.Attribute(kErr));
  EXPECT_EQ(world.cells(), before);
}

TEST_F(CountryWindowTest, WithSoundOffTheNoticeStillStaysAMoment) {
  world.settings.soundOn = false;
  world.fake.console.PushText("q\r");
  const uint64_t start = world.fake.clock.MonotonicMs();
  Run();
  EXPECT_TRUE(world.fake.speaker.Tones().empty());
  EXPECT_GE(world.fake.clock.MonotonicMs() - start, 1500u);
  EXPECT_NE(Row(seen.back(), kCentre).find("Not in COUNTRY.DAT"), std::string::npos);
}

TEST_F(CountryWindowTest, EscEmptyEnterAndTheRightButtonCloseOrWait) {
  world.fake.console.PushText("\r", 10);   // nothing typed: Enter does nothing
  world.fake.console.PushKey(kKeyF1, 10);  // nor does a key without a character
  world.fake.console.PushKey(kKeyEsc, 10);
  Run();
  EXPECT_NE(cursors.front().shape, CursorShape::Hidden);  // an empty field shows the cursor
  EXPECT_EQ(world.cells(), before);
  EXPECT_TRUE(world.fake.speaker.Tones().empty());
  EXPECT_EQ(world.fake.console.ScriptedEvents(), 0u);

  world.EnableMouse();
  world.fake.console.PushText("dl");
  world.fake.console.PushClick(40, kCentre, kMouseRight, 10);
  Run();
  EXPECT_EQ(world.cells(), before);
  EXPECT_FALSE(world.d().TextCursorVisible());
}

}  // namespace
}  // namespace korval
