#pragma once
// What one contact of a log does to the award records: which DXCC slots it touches (its mode
// group, its band, satellite) and which letter it earns there (worked, confirmed, credited), and
// the same letter rules for its island reference.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dxcc/dxcc_table.h"
#include "tools/kvadif/adif_record.h"

namespace korval {

// Why a record is not used; the order is the order of the summary.
enum class SkipReason : int { NoCall, NoBand, UnknownBand, UnknownMode, UnknownCountry, Malformed };
constexpr std::size_t kSkipReasonCount = 6;
std::string_view SkipReasonText(SkipReason reason);

enum class ModeGroup { Cw, Phone, Data };
// The group of an ADIF mode (and submode), case ignored; the mode decides, the submode only
// when the mode is unknown. nullopt when neither names a mode.
std::optional<ModeGroup> ModeGroupOf(std::string_view mode, std::string_view submode);
DxccSlot ModeSlotOf(ModeGroup group);

// An amateur band of the ADIF band list, with its DXCC slot where the table has one.
struct AdifBand {
  std::string_view name;  // lower case, as ADIF writes it ("20m", "70cm")
  double lowMhz;
  double highMhz;
  std::optional<DxccSlot> slot;
};
// The band of a BAND value, case ignored; nullptr when it names none.
const AdifBand* AdifBandNamed(std::string_view name);
// The band a FREQ value (MHz) lies in; nullptr outside every band or when it is not a number.
const AdifBand* AdifBandOfFrequency(std::string_view freqMhz);

struct ImportOptions {
  bool eqsl = false;  // EQSL_QSL_RCVD confirms too
};

// The slots of a contact: its mode slot and, when it has one, its band slot (SAT for a
// satellite contact, which is no contact on the band).
struct ContactSlots {
  DxccSlot mode = DxccSlot::Cw;
  std::optional<DxccSlot> band;
};

struct SlotVerdict {
  std::optional<ContactSlots> slots;  // set when the record can be used
  SkipReason reason = SkipReason::Malformed;
  std::string detail;                 // what the reason is about ("MODE XYZ")
};
// The slots of a readable record; the country is decided elsewhere.
SlotVerdict SlotsOf(const AdifRecord& record);

// The letter a contact earns: "W" worked, "C" confirmed by card or by the award's online service
// (or by eQSL with options.eqsl), "A" granted for the DXCC award.
char DxccLetterOf(const AdifRecord& record, const ImportOptions& options);
// The same for its island reference: "A" when the credit granted names IOTA.
char IotaLetterOf(const AdifRecord& record, const ImportOptions& options);

// The higher of two status letters in the order - W C A: a letter is never lowered.
char RaisedLetter(char current, char earned);

}  // namespace korval
