/*
 * Checks how a dispatched line ends up in the DX window, on the monitor rows that show it, on the
 * speaker and in the printed copy. The ColourDxLine tests play the dispatcher themselves: they put
 * bytes on the monitor, then hand over a line with a chosen status, kind and layout, and compare
 * both the stored line attributes and the painted cells. How far the monitor has got when the line
 * is handed over matters, because the presenter finds the row from the monitor's current line. The
 * last test lets the recogniser and the analyser do that work from raw characters.
 */
#include "ui/spot_presenter.h"

#include <gtest/gtest.h>

#include "spots/analysis/analysis_test_world.h"
#include "spots/line_recogniser.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using testing::DxCall;

// Screen and windows with a distinct attribute per colour element: element k shows as attribute k.
struct PresenterWorld {
  // Slot 2k - 1 holds the text colour of element k and slot 2k its background. An element 18 would
  // get text 2 and background 1, which pack back into 18, so tests can compare an attribute
  // directly with a ColourElement.
  PresenterWorld() {
    for (int k = 1; k <= kColourElementCount; ++k) {
      ui.colours.slot[static_cast<std::size_t>(2 * k - 1)] = static_cast<uint8_t>(k % 16);
      ui.colours.slot[static_cast<std::size_t>(2 * k)] = static_cast<uint8_t>(k / 16);
    }
    ui.settings.cwToneHz = 0;
    monitor = std::make_unique<MonitorWindow>(ui.d(), bar);
    dx = std::make_unique<DxWindow>(ui.d(), bar);
    presenter = std::make_unique<SpotPresenter>(ui.d(), *dx, *monitor, alarms, speaker,
                                                [this](const ClusterLine& line) { printed.push_back(line); });
  }
  // Connected mode has to be entered first, since ColourDxLine leaves the monitor alone without
  // it. Then the monitor is put on show at its newest line, so that recoloured rows can be checked
  // on the screen.
  void Connect() {
    ui.mode.EnterConnected();
    monitor->SelectMonitorWindow();
    monitor->ScrollMonitor(kScrollEnd);
    monitor->OpenMonitorBurst();
  }
  // The bytes reach the monitor only. No recogniser listens here, so a test calls Colour at the
  // point where the dispatch would come.
  void Receive(std::string_view bytes) {
    for (char c : bytes) monitor->MonitorPutChar(static_cast<uint8_t>(c));
  }
  // Only the status of the shared spot changes between calls. The line passed in need not match
  // what the monitor received, which some tests use to show where a width or row count comes from.
  void Colour(const ClusterLine& line, uint8_t status, LineKind kind = LineKind::SpotUser,
              SpotLayout layout = SpotLayout::Compact, int talkLength = 0) {
    spot.status = status;
    presenter->ColourDxLine(DxLineEntry{line, kind, layout, spot, talkLength});
  }
  // Rows and columns count from 0 here, while text columns count from 1: the character in column
  // 48 is cell 47.
  uint8_t ScreenAttr(int row, int column) { return ui.cells().At(row, column).attr; }
  uint8_t Mon() { return monitor->MonAttribute(); }

  // Keep this order: `bar` and `speaker` take the display from `ui` while they are initialised, so
  // `ui` must be declared before them.
  testing::UiWorld ui;
  ScrollBar bar{ui.d()};
  std::unique_ptr<MonitorWindow> monitor;
  std::unique_ptr<DxWindow> dx;
  AlarmTexts alarms;
  DisplaySpeaker speaker{ui.d()};
  std::unique_ptr<SpotPresenter> presenter;
  std::vector<std::string> printed;
  DxSpot spot;
};

// The text takes 48 characters and the rest is padding, hence the substr(0, 48) where a test sends
// it as a short line.
const ClusterLine kLine = PadRight("DX de G3XYZ:      14025.0  DL1ABC       1200Z CQ", kLineColumns);

// The second TalkToMe case carries a not-worked status to show that the kind outranks the status.
TEST(ColourDxLine, DxWindowAttributeByStatus) {
  struct Case {
    uint8_t status;
    LineKind kind;
    ColourElement element;
  } cases[] = {
      {kStatusMuted, LineKind::SpotUser, kInfo},           {kStatusKnown, LineKind::SpotNode, kInfo},
      {kStatusUnconfirmed, LineKind::SpotUser, kNoCfm},    {kStatusNotWorked, LineKind::SpotUser, kNoWkd},
      {kStatusSought, LineKind::SpotUser, kDxStn},         {kStatusIotaUnconfirmed, LineKind::SpotUser, kIotaW},
      {kStatusIotaNotWorked, LineKind::SpotUser, kIotaM},  {kStatusKnown, LineKind::AnnounceAll, kInfo},
      {kStatusKnown, LineKind::TalkToMe, kTalk},           {kStatusNotWorked, LineKind::TalkToMe, kTalk},
      {kStatusAllTimeNew, LineKind::SpotUser, kAllTimeNew},
  };
  PresenterWorld w;
  int count = 0;
  for (const Case& c : cases) {
    w.Colour(kLine, c.status, c.kind);
    ++count;
    EXPECT_EQ(w.dx->Count(), count);
    EXPECT_EQ(w.dx->Lines()[count].attr, c.element) << int(c.status);
    EXPECT_EQ(w.dx->Lines()[count].Text(), kLine);
  }
}

TEST(ColourDxLine, MonitorRowOfACompactSpotUpToItsText) {
  PresenterWorld w;
  w.Connect();
  w.Receive("line one\r\n");
  w.Receive(std::string(kLine.substr(0, 48)) + "\r\n");  // the spot, then its line end
  // The line end has already opened a new row, so the spot is the line before the current one.
  const int spotLine = w.monitor->Count() - 1;
  // The window's top line is on screen row 1, below the legend on row 0.
  const int row = spotLine - w.monitor->Top() + 1;
  const uint8_t beyond = w.ScreenAttr(row, 49);
  w.Colour(kLine, kStatusNotWorked);
  EXPECT_EQ(w.monitor->Lines()[spotLine].attr, kNoWkd);
  EXPECT_EQ(w.monitor->Lines()[spotLine - 1].attr, w.Mon());
  // "CQ" ends in column 48: the row is coloured through column 49.
  EXPECT_EQ(w.ScreenAttr(row, 0), kNoWkd);
  EXPECT_EQ(w.ScreenAttr(row, 48), kNoWkd);
  EXPECT_EQ(w.ScreenAttr(row, 49), beyond);
  EXPECT_EQ(w.ScreenAttr(row - 1, 0), w.Mon());
}

TEST(ColourDxLine, MonitorRowOfAFullSpotIsTheCurrentOne) {
  PresenterWorld w;
  w.Connect();
  const ClusterLine full = PadRight("DX de SJ2W-#:    14060.0  IK2JET       CW  4 dB 21 WPM CQ             1048Z", kLineColumns);
  w.Receive(std::string(full.substr(0, 75)));  // dispatched on its 75th character
  const int spotLine = w.monitor->Count();
  w.Colour(full, kStatusSought, LineKind::SpotUser, SpotLayout::Full);
  EXPECT_EQ(w.monitor->Lines()[spotLine].attr, kDxStn);
  const int row = spotLine - w.monitor->Top() + 1;
  // Recolouring covers 77 cells, 0 to 76, although only 75 characters have arrived.
  EXPECT_EQ(w.ScreenAttr(row, 76), kDxStn);
  EXPECT_NE(w.ScreenAttr(row, 77), kDxStn);
}

TEST(ColourDxLine, MonitorRowOfANodeFrameIsTheOneItStandsOn) {
  PresenterWorld w;
  w.Connect();
  w.Receive("line one\r\n");
  const std::string frame = "PC11^14025.0^DL1ABC^ 1-Mar-2026^1200Z^CQ^G3XYZ^DB0ABC^H99^~";
  w.Receive(frame);  // dispatched at its "~", before its line end
  const int frameLine = w.monitor->Count();
  const int row = frameLine - w.monitor->Top() + 1;
  const uint8_t beyond = w.ScreenAttr(row, static_cast<int>(frame.size()) + 1);
  // The frame has 59 characters, so cells 0 to 59 change colour. Measured from kLine, the width
  // would be 49, so this also shows that it comes from the monitor's column.
  w.Colour(kLine, kStatusNotWorked, LineKind::SpotNode);
  EXPECT_EQ(w.monitor->Lines()[frameLine].attr, kNoWkd);
  EXPECT_EQ(w.monitor->Lines()[frameLine - 1].attr, w.Mon()) << "the line before the frame keeps its colour";
  EXPECT_EQ(w.ScreenAttr(row, 0), kNoWkd);
  EXPECT_EQ(w.ScreenAttr(row, static_cast<int>(frame.size())), kNoWkd);
  EXPECT_EQ(w.ScreenAttr(row, static_cast<int>(frame.size()) + 1), beyond);
  EXPECT_EQ(w.ScreenAttr(row - 1, 0), w.Mon());
}

TEST(ColourDxLine, MonitorLeftAloneForKnownSpotsAndInReceiveMode) {
  PresenterWorld w;
  w.Receive(std::string(kLine.substr(0, 48)) + "\r\n");
  w.Colour(kLine, kStatusNotWorked);  // receive mode
  EXPECT_EQ(w.monitor->Lines()[1].attr, w.Mon());
  w.Connect();
  w.Receive(std::string(kLine.substr(0, 48)) + "\r\n");
  // A copy of the whole screen, so that a repaint anywhere would show up, not just one on the
  // spot's row.
  const CellBuffer before = w.ui.cells();
  w.Colour(kLine, kStatusKnown);
  w.Colour(kLine, kStatusMuted);
  EXPECT_EQ(w.monitor->Lines()[w.monitor->Count() - 1].attr, w.Mon());
  EXPECT_TRUE(w.ui.cells() == before);
}

TEST(ColourDxLine, TalkLinesColourEveryRowTheyTook) {
  PresenterWorld w;
  w.Connect();
  w.Receive("before\r\n");
  const std::string talk = "N0CALL de G3XYZ: " + std::string(90, 'x');  // 107 characters: two rows
  w.Receive(talk + "\r\n");
  const int last = w.monitor->Count() - 1;
  // The row count comes from the talk length without its line end, not from the line given: (107 +
  // 78) / 79 is 2 rows.
  w.Colour(PadRight("G3XYZ: xxx", kLineColumns), kStatusKnown, LineKind::TalkToMe, SpotLayout::Undecided,
           static_cast<int>(talk.size()));
  EXPECT_EQ(w.dx->Lines()[1].attr, kTalk);
  EXPECT_EQ(w.monitor->Lines()[last].attr, kTalk);
  EXPECT_EQ(w.monitor->Lines()[last - 1].attr, kTalk);
  EXPECT_EQ(w.monitor->Lines()[last - 2].attr, w.Mon());
  EXPECT_EQ(w.ScreenAttr(last - w.monitor->Top() + 1, 0), kTalk);
}

TEST(ColourDxLine, AHeldMonitorViewIsNotPaintedOver) {
  PresenterWorld w;
  w.Connect();
  for (int i = 0; i < 60; ++i) w.Receive("line " + std::to_string(i) + "\r\n");
  w.monitor->ScrollMonitor(kScrollFirst);
  w.monitor->BeginScrollBack();
  w.Receive(std::string(kLine.substr(0, 48)) + "\r\n");
  const CellBuffer before = w.ui.cells();
  w.Colour(kLine, kStatusNotWorked);
  // The stored attribute changes even though the held view does not show the line.
  EXPECT_EQ(w.monitor->Lines()[w.monitor->Count() - 1].attr, kNoWkd);
  EXPECT_TRUE(w.ui.cells() == before);
}

// The whole road of a spot: recogniser, analysis with records, DX window, alarm, printer.
TEST(SpotPresenter, ASpotOfANewCountryShowsInItsColourAndSounds) {
  PresenterWorld w;
  w.ui.settings.soundOn = true;
  w.ui.settings.alarmLevel = 1;
  w.ui.settings.cwToneHz = 600;
  w.ui.settings.cwElementMs = 60;
  w.ui.settings.diskOn = false;
  w.ui.settings.myCall = "N0CALL";
  testing::AnalysisWorld records;
  records.dxcc.Append(MakeDxccEntry("DL", "Germany"));
  SeekList seek;
  seek.calls = {DxCall("G3ABC")};
  SpotAnalyser analyser(w.ui.settings, records.countries, records.dxcc, records.iota, seek, {});
  // A presenter of its own is needed here, because the world's one reads an AlarmTexts that no
  // analyser fills.
  SpotPresenter presenter(w.ui.d(), *w.dx, *w.monitor, analyser.Alarms(), w.speaker,
                          [&w](const ClusterLine& line) { w.printed.push_back(line); });
  LineRecogniser recogniser(w.ui.settings, ".", analyser, presenter);

  const std::string spot = "DX de W1AW:       14025.0 DL1ABC       1200Z CQ DX UP 2\r";
  for (char c : spot) recogniser.FeedCharacter(static_cast<uint8_t>(c));
  ASSERT_EQ(w.dx->Count(), 1);
  EXPECT_EQ(w.dx->Lines()[1].attr, kNoWkd);
  EXPECT_EQ(w.ui.Row(1, 0, 78), std::string(w.dx->Lines()[1].Text()));  // on screen, live
  // Without an alarm queue the tones play inside FeedCharacter, so they are all recorded by now.
  const std::vector<ToneRecord>& tones = w.ui.fake.speaker.Tones();
  ASSERT_GE(tones.size(), 4u);
  EXPECT_EQ((std::vector<ToneRecord>(tones.begin(), tones.begin() + 4)),
            (std::vector<ToneRecord>{{800, 300}, {1000, 300}, {1200, 600}, {0, 500}}));
  EXPECT_EQ(tones[4], (ToneRecord{600, 180}));  // "D": a dash of three units
  EXPECT_EQ(w.printed.size(), 1u);
  EXPECT_EQ(recogniser.Spot().status, kStatusKnown);

  // A sought station: the strongest pattern and the callsign in Morse.
  w.ui.fake.speaker.Clear();
  const std::string sought = "DX de W1AW:       14030.0 G3ABC        1201Z QRV\r";
  for (char c : sought) recogniser.FeedCharacter(static_cast<uint8_t>(c));
  EXPECT_EQ(w.dx->Lines()[2].attr, kDxStn);
  ASSERT_GE(w.ui.fake.speaker.Tones().size(), 6u);
  // The 1200 Hz tone and the pause come third and fourth in the first alarm, but fifth and sixth
  // here: the sought pattern is two tones longer.
  EXPECT_EQ(w.ui.fake.speaker.Tones()[4], (ToneRecord{1200, 600}));
  EXPECT_EQ(w.ui.fake.speaker.Tones()[5], (ToneRecord{0, 500}));
}

}  // namespace
}  // namespace korval
