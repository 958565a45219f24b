/*
 * Checks the slot, skip and letter rules on records built in memory, without a reader. Make fills
 * a record from field and value pairs. The first test walks one table: each row goes through
 * SlotsOf, and a row that is to be used also goes through DxccLetterOf. The second covers the
 * island letter and tries RaisedLetter on pairs of held and earned letters. A new rule usually
 * needs only a new row in the table.
 */
#include "tools/kvadif/contact_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace korval {
namespace {

// Builds a record with just the given fields, all others left as AdifRecord starts them. If a
// field is given twice, the last value stays.
AdifRecord Make(std::initializer_list<std::pair<AdifField, std::string_view>> fields) {
  AdifRecord record;
  record.line = 1;
  for (const auto& [field, value] : fields) {
    // The two arrays run in parallel under the field's number, so both entries must be set for a
    // field to count as given.
    record.present[static_cast<std::size_t>(field)] = true;
    // The text is stored as given, blanks included. The "blank call" row therefore depends on
    // Value() returning an empty view for "  ", since SlotsOf only tests for empty.
    record.values[static_cast<std::size_t>(field)] = std::string(value);
  }
  return record;
}

using F = AdifField;
using S = DxccSlot;
// It marks a row by its letter column, so it must differ from every letter a used contact can
// earn.
constexpr char kNone = 0;  // the record is skipped

// The slot and letter rules in one table: the record, the options, the slots it touches (or why
// it is skipped) and the letter it earns.
TEST(ContactRules, SlotsAndLetters) {
  // A row is read in one of two ways. With a real letter, mode must be set, band is the exact slot
  // expected (nullopt for a known band without one, such as 60m), and reason is a filler. With
  // kNone, only reason counts, and mode and band are left empty.
  const struct {
    const char* name;
    AdifRecord record;
    bool eqsl;
    std::optional<S> mode;
    std::optional<S> band;
    SkipReason reason;
    char letter;
  } cases[] = {
      // Mode groups.
      {"CW", Make({{F::Call, "G4AB"}, {F::Band, "20M"}, {F::Mode, "CW"}}), false, S::Cw, S::Band20, {}, kWorked},
      {"SSB", Make({{F::Call, "G4AB"}, {F::Band, "40m"}, {F::Mode, "SSB"}}), false, S::Ssb, S::Band40, {}, kWorked},
      {"AM", Make({{F::Call, "G4AB"}, {F::Band, "80m"}, {F::Mode, "am"}}), false, S::Ssb, S::Band80, {}, kWorked},
      {"FM", Make({{F::Call, "G4AB"}, {F::Band, "10m"}, {F::Mode, "FM"}}), false, S::Ssb, S::Band10, {}, kWorked},
      {"digital voice", Make({{F::Call, "G4AB"}, {F::Band, "2m"}, {F::Mode, "DIGITALVOICE"}}), false, S::Ssb,
       std::nullopt, {}, kWorked},
      {"RTTY", Make({{F::Call, "G4AB"}, {F::Band, "15m"}, {F::Mode, "RTTY"}}), false, S::Rtty, S::Band15, {}, kWorked},
      {"FT8", Make({{F::Call, "G4AB"}, {F::Band, "17m"}, {F::Mode, "FT8"}}), false, S::Rtty, S::Band17, {}, kWorked},
      {"FT4 as MFSK", Make({{F::Call, "G4AB"}, {F::Band, "12m"}, {F::Mode, "MFSK"}, {F::Submode, "FT4"}}), false,
       S::Rtty, S::Band12, {}, kWorked},
      {"FT4 written as a mode", Make({{F::Call, "G4AB"}, {F::Band, "30m"}, {F::Mode, "FT4"}}), false, S::Rtty,
       S::Band30, {}, kWorked},
      {"PSK31", Make({{F::Call, "G4AB"}, {F::Band, "160m"}, {F::Mode, "PSK31"}}), false, S::Rtty, S::Band160, {},
       kWorked},
      {"JT65", Make({{F::Call, "G4AB"}, {F::Band, "6m"}, {F::Mode, "JT65"}}), false, S::Rtty, S::Band6, {}, kWorked},
      {"mode group DATA", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "DATA"}}), false, S::Rtty, S::Band20,
       {}, kWorked},
      {"submode when the mode is unknown", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "?"}, {F::Submode, "USB"}}),
       false, S::Ssb, S::Band20, {}, kWorked},
      {"unknown mode", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "XYZZY"}}), false, {}, {},
       SkipReason::UnknownMode, kNone},
      {"no mode", Make({{F::Call, "G4AB"}, {F::Band, "20m"}}), false, {}, {}, SkipReason::UnknownMode, kNone},
      // Bands.
      {"FREQ without BAND", Make({{F::Call, "G4AB"}, {F::Freq, "14.074"}, {F::Mode, "FT8"}}), false, S::Rtty,
       S::Band20, {}, kWorked},
      {"FREQ on a band edge", Make({{F::Call, "G4AB"}, {F::Freq, "50"}, {F::Mode, "CW"}}), false, S::Cw, S::Band6, {},
       kWorked},
      {"unknown BAND, good FREQ", Make({{F::Call, "G4AB"}, {F::Band, "11m"}, {F::Freq, "28.5"}, {F::Mode, "CW"}}),
       false, S::Cw, S::Band10, {}, kWorked},
      {"60 m counts for its mode", Make({{F::Call, "G4AB"}, {F::Band, "60m"}, {F::Mode, "CW"}}), false, S::Cw,
       std::nullopt, {}, kWorked},
      {"70 cm counts for its mode", Make({{F::Call, "G4AB"}, {F::Freq, "432.1"}, {F::Mode, "SSB"}}), false, S::Ssb,
       std::nullopt, {}, kWorked},
      {"no band and no frequency", Make({{F::Call, "G4AB"}, {F::Mode, "CW"}}), false, {}, {}, SkipReason::NoBand,
       kNone},
      {"a band that does not exist", Make({{F::Call, "G4AB"}, {F::Band, "11m"}, {F::Mode, "CW"}}), false, {}, {},
       SkipReason::UnknownBand, kNone},
      {"a frequency outside every band", Make({{F::Call, "G4AB"}, {F::Freq, "27.555"}, {F::Mode, "CW"}}), false, {},
       {}, SkipReason::UnknownBand, kNone},
      {"a frequency that is no number", Make({{F::Call, "G4AB"}, {F::Freq, "14,074"}, {F::Mode, "CW"}}), false, {},
       {}, SkipReason::UnknownBand, kNone},
      // Satellite: the SAT slot instead of the band's, and no band needed.
      {"satellite", Make({{F::Call, "G4AB"}, {F::Band, "2m"}, {F::Mode, "FM"}, {F::PropMode, "SAT"}}), false, S::Ssb,
       S::Satellite, {}, kWorked},
      {"satellite on 10 m", Make({{F::Call, "G4AB"}, {F::Band, "10m"}, {F::Mode, "CW"}, {F::PropMode, "sat"}}), false,
       S::Cw, S::Satellite, {}, kWorked},
      {"satellite without band", Make({{F::Call, "G4AB"}, {F::Mode, "CW"}, {F::PropMode, "SAT"}}), false, S::Cw,
       S::Satellite, {}, kWorked},
      // Letters.
      {"card", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::QslRcvd, "Y"}}), false, S::Cw,
       S::Band20, {}, kConfirmed},
      {"card verified", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::QslRcvd, "V"}}), false, S::Cw,
       S::Band20, {}, kConfirmed},
      {"card requested only", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::QslRcvd, "R"}}), false,
       S::Cw, S::Band20, {}, kWorked},
      {"online service", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::LotwQslRcvd, "y"}}), false,
       S::Cw, S::Band20, {}, kConfirmed},
      {"eQSL, off by default", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::EqslQslRcvd, "Y"}}),
       false, S::Cw, S::Band20, {}, kWorked},
      {"eQSL with --eqsl", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::EqslQslRcvd, "Y"}}), true,
       S::Cw, S::Band20, {}, kConfirmed},
      {"credit DXCC", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::CreditGranted, "DXCC"}}), false,
       S::Cw, S::Band20, {}, kCredited},
      {"credit DXCC:LOTW", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"},
                                 {F::CreditGranted, "WAS:LOTW,DXCC:LOTW&CARD"}}),
       false, S::Cw, S::Band20, {}, kCredited},
      {"credit DXCC_BAND", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::CreditGranted, "dxcc_band"}}),
       false, S::Cw, S::Band20, {}, kCredited},
      {"credit DXCC_MODE", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"},
                                 {F::CreditGranted, "IOTA, DXCC_MODE:CARD"}}),
       false, S::Cw, S::Band20, {}, kCredited},
      {"credit of another award", Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}, {F::QslRcvd, "Y"},
                                        {F::CreditGranted, "WAS,IOTA,DXCCX"}}),
       false, S::Cw, S::Band20, {}, kConfirmed},
      // Records that cannot be used at all.
      {"no call", Make({{F::Band, "20m"}, {F::Mode, "CW"}}), false, {}, {}, SkipReason::NoCall, kNone},
      {"blank call", Make({{F::Call, "  "}, {F::Band, "20m"}, {F::Mode, "CW"}}), false, {}, {}, SkipReason::NoCall,
       kNone},
  };
  for (const auto& c : cases) {
    // The row's name appears in each failure message, the only way to tell which row of the loop
    // went wrong.
    SCOPED_TRACE(c.name);
    const SlotVerdict verdict = SlotsOf(c.record);
    // A skipped row ends here: it has no slots to compare, and its letter column is only the
    // marker.
    if (c.letter == kNone) {
      EXPECT_FALSE(verdict.slots);
      EXPECT_EQ(verdict.reason, c.reason);
      continue;
    }
    // An assertion rather than an expectation, because the lines below dereference the slots. On
    // failure it prints why SlotsOf refused the record.
    ASSERT_TRUE(verdict.slots) << SkipReasonText(verdict.reason) << " " << verdict.detail;
    // Each row that gets this far must give a mode, or this dereference is undefined.
    EXPECT_EQ(verdict.slots->mode, *c.mode);
    // Both sides are optionals, so nullopt equals only nullopt: a 70cm contact fails the row if it
    // is given any band slot.
    EXPECT_EQ(verdict.slots->band, c.band);
    // The eqsl column is the one option that varies. The same eQSL record appears twice in the
    // table, worked with it off and confirmed with it on.
    EXPECT_EQ(DxccLetterOf(c.record, ImportOptions{c.eqsl}), c.letter);
  }
  AdifRecord broken = Make({{F::Call, "G4AB"}, {F::Band, "20m"}, {F::Mode, "CW"}});
  broken.fault = "a tag that a \"<\" interrupts";
  EXPECT_EQ(SlotsOf(broken).reason, SkipReason::Malformed);
}

// Shows that the island letter follows the same QSL fields but its own credit, then checks the
// raising rule for each held letter against each earned one.
TEST(ContactRules, IotaCreditAndLettersNeverLowered) {
  // There is no band or mode here: SlotsOf would skip this record, yet the letter functions need
  // neither.
  const AdifRecord island = Make({{F::Call, "G4AB"}, {F::Iota, "EU-005"}, {F::QslRcvd, "Y"}});
  EXPECT_EQ(IotaLetterOf(island, {}), kConfirmed);
  const AdifRecord credited = Make({{F::Call, "G4AB"}, {F::Iota, "EU-005"}, {F::CreditGranted, "IOTA"}});
  EXPECT_EQ(IotaLetterOf(credited, {}), kCredited);
  EXPECT_EQ(DxccLetterOf(credited, {}), kWorked);  // an IOTA credit is no DXCC credit

  // The letters stand in rising rank, so a position in this array can be compared in place of a
  // rank.
  const char letters[] = {kNotWorked, kWorked, kConfirmed, kCredited};
  for (int now = 0; now < 4; ++now) {
    // This starts at 1 because a contact earns at least kWorked, while the held letter may also be
    // kNotWorked. That makes 4 times 3, or 12 pairs.
    for (int earned = 1; earned < 4; ++earned) {
      // The later position must win. Held kConfirmed (2) and earned kWorked (1) give max 2, so
      // kConfirmed stays; held kNotWorked (0) and earned kCredited (3) give kCredited.
      EXPECT_EQ(RaisedLetter(letters[now], letters[earned]), letters[std::max(now, earned)]);
    }
  }
}

}  // namespace
}  // namespace korval
