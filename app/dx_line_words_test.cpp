#include "app/dx_line_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/app_test_station.h"
#include "app/main_loop.h"

namespace korval {
namespace {

void Pass(StationRun& run) { MainLoopPass(*run.program, 0); }

void Receive(StationRun& run, const std::string& line) {
  run.tnc->Receive(line + "\r");
  while (!run.tnc->incoming.empty()) Pass(run);
}

std::string Screen(StationRun& run) { return ScreenText(run.program->display->screen().Cells()); }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The screen row (from 0) of a screen text that holds `part`; -1 when none does.
int RowOf(const std::string& screen, const std::string& part) {
  const std::size_t at = screen.find(part);
  if (at == std::string::npos) return -1;
  return static_cast<int>(std::count(screen.begin(), screen.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The shipped data, the operator at 0/0: Germany is a new one, 5749 km away at 8 degrees.
TEST(DxLineWords, ARightClickOnASpotLineSaysWhyItHasItsColourAndATalkLineSaysNothing) {
  StationRun run;
  run.station.WriteConfig("PORT=5\nSPEED=9600\nDATABITS=8\nLINES=25\nDXBUF=100\nMONBUF=100\nMOUSE=1\nMYCALL=N0CALL\n"
                          "TALK=1\n");
  ASSERT_TRUE(run.Started());
  Receive(run, "DX de SQ5AM:     14025.0  DL1ABC       cq                             1200Z");
  Receive(run, "N0CALL de DL1ABC: QSY 14.025?");
  ASSERT_EQ(run.program->dxWindow->Count(), 2);

  const std::string words = ScreenDuringFirstWait(run, [&] {
    run.fake.console.PushClick(10, 1, kMouseRight);
    Pass(run);
  });
  EXPECT_TRUE(Has(words, "DL1ABC  new one  Fed.-Rep.-of-Germany EU, CQ 14, ITU 28, 5749 km, 8\xF8")) << words;
  // Next to the line: the box's text two rows under it.
  EXPECT_EQ(RowOf(words, "new one"), 3) << words;
  // Gone with the key that ends it; the DX window is as it was.
  EXPECT_FALSE(Has(Screen(run), "new one")) << Screen(run);
  EXPECT_TRUE(Has(Screen(run), "DX de SQ5AM:     14025.0  DL1ABC")) << Screen(run);

  const std::string before = Screen(run);
  const std::string talk = ScreenDuringFirstWait(run, [&] {
    run.fake.console.PushClick(10, 2, kMouseRight);
    Pass(run);
  });
  EXPECT_EQ(talk, "") << "a talk line has no words: nothing waits";
  EXPECT_EQ(Screen(run), before);
}

}  // namespace
}  // namespace korval
