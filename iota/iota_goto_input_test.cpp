#include "iota/iota_goto_input.h"

#include <gtest/gtest.h>

#include <string>

#include "iota/iota_table.h"

namespace korval {
namespace {

using Outcome = IotaGotoInput::Outcome;

// Types every character and says, per character, "+" accepted, "x" refused, "." ignored.
std::string Typed(IotaGotoInput& input, const std::string& keys) {
  std::string outcomes;
  for (char c : keys) {
    switch (input.Type(c)) {
      case Outcome::Accepted: outcomes += '+'; break;
      case Outcome::Refused: outcomes += 'x'; break;
      case Outcome::Ignored: outcomes += '.'; break;
    }
  }
  return outcomes;
}

TEST(IotaGotoInput, EachColumnAcceptsOnlyWhatCanStillNameAReference) {
  struct Case {
    const char* keys;
    const char* outcomes;
    const char* text;
    int index;  // kNoIotaIndex while incomplete
  };
  const Case cases[] = {
      {"an050", "+++++", "AN050", 365},      // the last AN reference
      {"AN1", "++x", "AN", kNoIotaIndex},    // 100 exceeds the 50 numbers of AN
      {"AN051", "++++x", "AN05", kNoIotaIndex},
      {"AN060", "+++x+", "AN00", kNoIotaIndex},  // 60 refused at its tens
      {"eu001", "+++++", "EU001", 1},
      {"SA100", "+++++", "SA100", 1200},
      {"OC285", "+++++", "OC285", 1100},
      {"OC286", "++++x", "OC28", kNoIotaIndex},
      {"AF3", "++x", "AF", kNoIotaIndex},    // no first digit above 2
      {"NA250", "+++++", "NA250", 815},
      {"NA260", "+++x+", "NA20", kNoIotaIndex},
      {"XEBUA", "x+x+x", "EU", kNoIotaIndex},  // only AENOS first; E takes only U; then a digit
      {"EA", "+x", "E", kNoIotaIndex},
      {"AE", "+x", "A", kNoIotaIndex},
      {"OA", "+x", "O", kNoIotaIndex},
      {"SU", "+x", "S", kNoIotaIndex},
      {"EU-0", "++x+", "EU0", kNoIotaIndex},  // the "-" is fixed in the field, not typed
      {"EU12345", "+++++..", "EU123", 123},
      // 000 passes every capacity test but names nothing: its last 0 is refused.
      {"AS000", "++++x", "AS00", kNoIotaIndex},
      {"AS0001", "++++x+", "AS001", 366},
  };
  for (const Case& c : cases) {
    IotaGotoInput input;
    EXPECT_EQ(Typed(input, c.keys), c.outcomes) << c.keys;
    EXPECT_EQ(input.Text(), c.text) << c.keys;
    EXPECT_EQ(input.Index(), c.index) << c.keys;
    EXPECT_EQ(input.Complete(), c.index != kNoIotaIndex) << c.keys;
  }
}

TEST(IotaGotoInput, BackspaceGivesTheContinentBack) {
  IotaGotoInput input;
  EXPECT_FALSE(input.Backspace());
  EXPECT_EQ(Typed(input, "AN05"), "++++");
  EXPECT_TRUE(input.Backspace());
  EXPECT_TRUE(input.Backspace());
  EXPECT_TRUE(input.Backspace());
  EXPECT_EQ(input.Text(), "A");
  // With the continent open again, a larger one takes the digits AN refused.
  EXPECT_EQ(Typed(input, "S199"), "++++");
  EXPECT_EQ(input.Index(), IotaIndexOf(IotaContinentNumber("AS"), 199));
}

}  // namespace
}  // namespace korval
