/*
 * Decides from constant tables which award slots one ADIF record touches and which status letter
 * it earns. SlotsOf checks for a malformed record, then the call, the mode and the band, and the
 * first check that fails gives the reason for skipping. DxccLetterOf and IotaLetterOf read only
 * the credit and QSL fields and do not ask whether SlotsOf accepted the record. RaisedLetter then
 * merges an earned letter with the one already held. Nothing is remembered between calls.
 */
#include "tools/kvadif/contact_rules.h"

#include <charconv>

#include "platform/ascii.h"

namespace korval {
namespace {

// SkipReason's number is the index, so the texts must stay in the order of the enum. A reason
// added without its text would come out as an empty string.
constexpr std::array<std::string_view, kSkipReasonCount> kSkipReasonTexts = {
    "no call", "no band and no frequency", "unknown band", "unknown mode", "unknown country", "malformed",
};

// One mode matched by its whole name. The name must be upper case, because GroupOfName raises its
// input before comparing.
struct NamedMode {
  std::string_view name;
  ModeGroup group;
};

// The modes of ADIF (those of today and those it still reads), the mode groups of the
// confirmation reports, and a few names that logging programs write although ADIF files them as
// submodes. Image modes count with phone, as the award counts them.
constexpr NamedMode kModes[] = {
    {"CW", ModeGroup::Cw},
    {"SSB", ModeGroup::Phone}, {"AM", ModeGroup::Phone}, {"FM", ModeGroup::Phone}, {"USB", ModeGroup::Phone},
    {"LSB", ModeGroup::Phone}, {"DIGITALVOICE", ModeGroup::Phone}, {"C4FM", ModeGroup::Phone},
    {"DSTAR", ModeGroup::Phone}, {"DMR", ModeGroup::Phone}, {"FREEDV", ModeGroup::Phone}, {"M17", ModeGroup::Phone},
    {"PHONE", ModeGroup::Phone}, {"SSTV", ModeGroup::Phone}, {"ATV", ModeGroup::Phone}, {"FAX", ModeGroup::Phone},
    {"IMAGE", ModeGroup::Phone},
    {"DATA", ModeGroup::Data}, {"DIGITAL", ModeGroup::Data},
    {"RTTY", ModeGroup::Data}, {"RTTYM", ModeGroup::Data}, {"ARDOP", ModeGroup::Data}, {"CLO", ModeGroup::Data},
    {"CONTESTI", ModeGroup::Data}, {"DYNAMIC", ModeGroup::Data}, {"FSK441", ModeGroup::Data},
    {"FT8", ModeGroup::Data}, {"FT4", ModeGroup::Data}, {"FST4", ModeGroup::Data}, {"FST4W", ModeGroup::Data},
    {"Q65", ModeGroup::Data}, {"JS8", ModeGroup::Data}, {"ISCAT", ModeGroup::Data}, {"MSK144", ModeGroup::Data},
    {"MT63", ModeGroup::Data}, {"OPERA", ModeGroup::Data}, {"PKT", ModeGroup::Data}, {"Q15", ModeGroup::Data},
    {"QRA64", ModeGroup::Data}, {"ROS", ModeGroup::Data}, {"T10", ModeGroup::Data}, {"TOR", ModeGroup::Data},
    {"V4", ModeGroup::Data}, {"WINMOR", ModeGroup::Data}, {"WSPR", ModeGroup::Data},
    {"AMTORFEC", ModeGroup::Data}, {"ASCI", ModeGroup::Data}, {"GTOR", ModeGroup::Data}, {"HFSK", ModeGroup::Data},
    {"FMHELL", ModeGroup::Data}, {"PCW", ModeGroup::Cw},
};

// Families of data modes, each with many members ("PSK31", "JT65B", "OLIVIA 8/250").
constexpr std::string_view kDataFamilies[] = {
    "PSK", "QPSK", "JT", "MFSK", "OLIVIA", "CONTESTIA", "HELL", "DOMINO", "THOR", "THRB", "CHIP", "PAC", "PAX",
    "FSK", "VARA",
};

// Whole names are tried first, then family prefixes: "PSK31" is not in kModes but starts with
// "PSK", so it is Data. Matching kModes in full keeps "FMHELL" from being taken for "FM" and so
// for Phone.
std::optional<ModeGroup> GroupOfName(std::string_view mode) {
  if (mode.empty()) return std::nullopt;
  const std::string upper = AsciiUpper(mode);
  for (const NamedMode& named : kModes) {
    if (named.name == upper) return named.group;
  }
  for (std::string_view family : kDataFamilies) {
    if (upper.starts_with(family)) return ModeGroup::Data;
  }
  return std::nullopt;
}

// Both limits belong to the band, in MHz, and the ranges do not overlap: 5m starts at 54.000001 so
// that 54 stays in 6m. Names must be lower case for AdifBandNamed. A nullopt slot marks a band
// that is known but has no DXCC slot of its own.
constexpr AdifBand kBands[] = {
    {"2190m", 0.1357, 0.1378, std::nullopt},   {"630m", 0.472, 0.479, std::nullopt},
    {"560m", 0.501, 0.504, std::nullopt},      {"160m", 1.8, 2.0, DxccSlot::Band160},
    {"80m", 3.5, 4.0, DxccSlot::Band80},       {"60m", 5.06, 5.45, std::nullopt},
    {"40m", 7.0, 7.3, DxccSlot::Band40},       {"30m", 10.1, 10.15, DxccSlot::Band30},
    {"20m", 14.0, 14.35, DxccSlot::Band20},    {"17m", 18.068, 18.168, DxccSlot::Band17},
    {"15m", 21.0, 21.45, DxccSlot::Band15},    {"12m", 24.89, 24.99, DxccSlot::Band12},
    {"10m", 28.0, 29.7, DxccSlot::Band10},     {"8m", 40.0, 45.0, std::nullopt},
    {"6m", 50.0, 54.0, DxccSlot::Band6},       {"5m", 54.000001, 69.9, std::nullopt},
    {"4m", 70.0, 71.0, std::nullopt},          {"2m", 144.0, 148.0, std::nullopt},
    {"1.25m", 222.0, 225.0, std::nullopt},     {"70cm", 420.0, 450.0, std::nullopt},
    {"33cm", 902.0, 928.0, std::nullopt},      {"23cm", 1240.0, 1300.0, std::nullopt},
    {"13cm", 2300.0, 2450.0, std::nullopt},    {"9cm", 3300.0, 3500.0, std::nullopt},
    {"6cm", 5650.0, 5925.0, std::nullopt},     {"3cm", 10000.0, 10500.0, std::nullopt},
    {"1.25cm", 24000.0, 24250.0, std::nullopt}, {"6mm", 47000.0, 47200.0, std::nullopt},
    {"4mm", 75500.0, 81000.0, std::nullopt},   {"2.5mm", 119980.0, 123000.0, std::nullopt},
    {"2mm", 134000.0, 149000.0, std::nullopt}, {"1mm", 241000.0, 250000.0, std::nullopt},
    {"submm", 300000.0, 7500000.0, std::nullopt},
};

// Other values, such as "R" for a card only requested, confirm nothing.
bool IsYes(std::string_view value) { return value == "Y" || value == "y" || value == "V" || value == "v"; }

// The credits of a CREDIT_GRANTED list ("DXCC:LOTW,DXCC_BAND:CARD&LOTW,IOTA"): each credit's
// name, without the QSL media after ":".
template <typename Test>
bool AnyCredit(std::string_view list, Test test) {
  // Each pass takes one credit off the front. "IOTA, DXCC_MODE:CARD" gives "IOTA", then "
  // DXCC_MODE:CARD", which loses its media and its leading space and is tested as "DXCC_MODE".
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view credit = list.substr(0, comma);
    // The last credit has no comma, and npos + 1 wraps to 0, so without this check the list would
    // never get shorter.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    credit = credit.substr(0, credit.find(':'));
    // Empty and blank entries, as in "DXCC,,IOTA", are passed over.
    const auto first = credit.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    credit = credit.substr(first, credit.find_last_not_of(' ') - first + 1);
    if (test(AsciiUpper(credit))) return true;
  }
  return false;
}

bool Confirmed(const AdifRecord& record, const ImportOptions& options) {
  return IsYes(record.Value(AdifField::QslRcvd)) || IsYes(record.Value(AdifField::LotwQslRcvd)) ||
         (options.eqsl && IsYes(record.Value(AdifField::EqslQslRcvd)));
}

// The order has to be spelled out, since the letters W, C, A rise in rank while their character
// codes fall. Any other character ranks lowest.
int Rank(char letter) {
  switch (letter) {
    case kWorked: return 1;
    case kConfirmed: return 2;
    case kCredited: return 3;
    default: return 0;
  }
}

}  // namespace

std::string_view SkipReasonText(SkipReason reason) { return kSkipReasonTexts[static_cast<std::size_t>(reason)]; }

// "MFSK" with submode "FT4" is settled by "MFSK" alone; "?" with submode "USB" falls through to
// the submode and gives Phone.
std::optional<ModeGroup> ModeGroupOf(std::string_view mode, std::string_view submode) {
  if (std::optional<ModeGroup> group = GroupOfName(mode)) return group;
  return GroupOfName(submode);
}

// All data modes share the RTTY slot.
DxccSlot ModeSlotOf(ModeGroup group) {
  switch (group) {
    case ModeGroup::Cw: return DxccSlot::Cw;
    case ModeGroup::Phone: return DxccSlot::Ssb;
    case ModeGroup::Data: break;
  }
  return DxccSlot::Rtty;
}

// The result points into kBands, so it stays valid for the whole run and is not to be freed.
const AdifBand* AdifBandNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const AdifBand& band : kBands) {
    if (band.name == lower) return &band;
  }
  return nullptr;
}

const AdifBand* AdifBandOfFrequency(std::string_view freqMhz) {
  double mhz = 0;
  const char* end = freqMhz.data() + freqMhz.size();
  const auto [ptr, error] = std::from_chars(freqMhz.data(), end, mhz);
  // The whole text has to be a number: "14,074" stops at the comma and is refused rather than read
  // as 14 MHz.
  if (freqMhz.empty() || error != std::errc() || ptr != end) return nullptr;
  for (const AdifBand& band : kBands) {
    if (mhz >= band.lowMhz && mhz <= band.highMhz) return &band;
  }
  return nullptr;
}

SlotVerdict SlotsOf(const AdifRecord& record) {
  SlotVerdict verdict;
  // The verdict starts out with the reason Malformed, so only the detail needs setting here.
  if (record.Malformed()) {
    verdict.detail = record.fault;
    return verdict;
  }
  if (record.Value(AdifField::Call).empty()) {
    verdict.reason = SkipReason::NoCall;
    return verdict;
  }
  const std::string_view mode = record.Value(AdifField::Mode);
  const std::string_view submode = record.Value(AdifField::Submode);
  const std::optional<ModeGroup> group = ModeGroupOf(mode, submode);
  if (!group) {
    verdict.reason = SkipReason::UnknownMode;
    verdict.detail = mode.empty() && submode.empty() ? "no MODE" : "MODE " + std::string(mode.empty() ? submode : mode);
    return verdict;
  }
  ContactSlots slots;
  slots.mode = ModeSlotOf(*group);
  // A satellite contact never looks at BAND or FREQ, so they may be missing or wrong.
  if (AsciiUpper(record.Value(AdifField::PropMode)) == "SAT") {
    slots.band = DxccSlot::Satellite;
  } else {
    const std::string_view bandName = record.Value(AdifField::Band);
    const std::string_view freq = record.Value(AdifField::Freq);
    // BAND wins when it names a band, even if FREQ disagrees. Otherwise FREQ decides: "11m" with
    // "28.5" gives 10m.
    const AdifBand* band = !bandName.empty() ? AdifBandNamed(bandName) : nullptr;
    if (band == nullptr && !freq.empty()) band = AdifBandOfFrequency(freq);
    if (band == nullptr) {
      // NoBand means both fields are empty. With BAND "11m" and FREQ "27.555" the reason is
      // UnknownBand and the detail "BAND 11m, FREQ 27.555".
      verdict.reason = bandName.empty() && freq.empty() ? SkipReason::NoBand : SkipReason::UnknownBand;
      if (!bandName.empty()) verdict.detail = "BAND " + std::string(bandName);
      if (!freq.empty()) verdict.detail += (verdict.detail.empty() ? "FREQ " : ", FREQ ") + std::string(freq);
      return verdict;
    }
    // This may be nullopt, as for 60m: the contact is still used, but only for its mode.
    slots.band = band->slot;
  }
  verdict.slots = slots;
  return verdict;
}

// A granted credit outranks the QSL fields and needs none of them. Names must match in full, so
// "DXCCX" is no DXCC credit.
char DxccLetterOf(const AdifRecord& record, const ImportOptions& options) {
  const bool credited = AnyCredit(record.Value(AdifField::CreditGranted), [](const std::string& credit) {
    return credit == "DXCC" || credit == "DXCC_BAND" || credit == "DXCC_MODE" || credit == "DXCC_SAT";
  });
  if (credited) return kCredited;
  return Confirmed(record, options) ? kConfirmed : kWorked;
}

// The QSL fields are shared with DxccLetterOf, so one card confirms both country and island; only
// the credits are told apart.
char IotaLetterOf(const AdifRecord& record, const ImportOptions& options) {
  const bool credited = AnyCredit(record.Value(AdifField::CreditGranted),
                                  [](const std::string& credit) { return credit == "IOTA"; });
  if (credited) return kCredited;
  return Confirmed(record, options) ? kConfirmed : kWorked;
}

// On equal rank the current letter stays.
char RaisedLetter(char current, char earned) { return Rank(earned) > Rank(current) ? earned : current; }

}  // namespace korval
