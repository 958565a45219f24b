/*
 * Feeds log records one at a time into the DXCC and IOTA tables. Take checks a record's slots and
 * then its country row before it touches a table, so a record that fails either check only adds to
 * the skip counts. An accepted record raises letters in its country row and, when it carries an
 * island reference, in the IOTA table too. Both tables and the resolver are held by reference and
 * must outlive the importer.
 */
#include "tools/kvadif/log_import.h"

#include <algorithm>
#include <numeric>

#include "platform/ascii.h"

namespace korval {
namespace {

constexpr std::size_t kIotaCodeLength = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::uint64_t ImportCounts::Skipped() const { return std::accumulate(skipped.begin(), skipped.end(), std::uint64_t{0}); }

int IotaIndexOfReference(std::string_view reference, std::string& why) {
  std::string code(reference.substr(0, kIotaCodeLength));
  MakeAsciiUpper(code);
  const int continent = IotaContinentNumber(code);
  const std::string_view digits = reference.size() > kIotaCodeLength + 1 ? reference.substr(kIotaCodeLength + 1) : "";
  const bool shaped = continent != 0 && reference[kIotaCodeLength] == '-' && !digits.empty() &&
                      digits.size() <= static_cast<std::size_t>(kIotaNumberDigits) &&
                      std::all_of(digits.begin(), digits.end(), IsDigit);
  if (!shaped) {
    why = "IOTA " + std::string(reference) + " is no island reference";
    return kNoIotaIndex;
  }
  // The shape test has left nothing but digits here, at least one of them, and leading zeros drop
  // out: "005" becomes 5.
  const int number = std::stoi(std::string(digits));
  const int index = IotaIndexOf(continent, number);
  if (index == kNoIotaIndex) {
    why = "IOTA " + std::string(reference) + " is beyond the table (" + code + " holds " +
          std::to_string(IotaCapacity(continent)) + " references)";
  }
  return index;
}

LogImport::LogImport(DxccTable& dxcc, IotaTable& iota, CountryResolver& resolver, ImportOptions options)
    : dxcc_(dxcc), iota_(iota), resolver_(resolver), options_(options) {}

void LogImport::Skip(SkipReason reason, const std::string& detail, const AdifRecord& record, std::string_view file) {
  ++counts_.skipped[static_cast<std::size_t>(reason)];
  // The count above covers every skip, while notes stop at kNotesShown, so a long log cannot pile
  // them up.
  if (counts_.firstSkips.size() < kNotesShown) {
    std::string what(SkipReasonText(reason));
    if (!detail.empty()) what += ": " + detail;
    counts_.firstSkips.push_back({std::string(file), record.line, what});
  }
}

void LogImport::Take(const AdifRecord& record, std::string_view file) {
  ++counts_.read;
  const SlotVerdict slots = SlotsOf(record);
  if (!slots.slots) {
    Skip(slots.reason, slots.detail, record, file);
    return;
  }
  const CountryVerdict country = resolver_.RowOf(record);
  if (!country.row) {
    Skip(SkipReason::UnknownCountry, country.detail, record, file);
    return;
  }
  ++counts_.used;
  DxccEntry& row = dxcc_.Row(*country.row);
  const char letter = DxccLetterOf(record, options_);
  // The new letter is weighed against the one already in the row, so several contacts with one
  // country build on each other.
  row.Letter(slots.slots->mode) = RaisedLetter(row.Letter(slots.slots->mode), letter);
  if (slots.slots->band) row.Letter(*slots.slots->band) = RaisedLetter(row.Letter(*slots.slots->band), letter);
  RaiseIota(record, file);
}

void LogImport::RaiseIota(const AdifRecord& record, std::string_view file) {
  const std::string_view reference = record.Value(AdifField::Iota);
  if (reference.empty()) return;
  std::string why;
  const int index = IotaIndexOfReference(reference, why);
  if (index == kNoIotaIndex) {
    // A bad reference is not a skip: Take has already counted the record as used, and its DXCC
    // letters stay raised.
    ++counts_.iotaProblems;
    if (counts_.firstIotaProblems.size() < kNotesShown) {
      counts_.firstIotaProblems.push_back({std::string(file), record.line, why});
    }
    return;
  }
  iota_.SetIotaStatus(index, RaisedLetter(iota_.IotaStatus(index), IotaLetterOf(record, options_)));
}

}  // namespace korval
