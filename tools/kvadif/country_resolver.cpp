/*
 * Finds the DXCC table row for a log record, from its entity number when there is a number list,
 * else from its callsign. Entity rows are looked up once in the constructor, callsign prefixes on
 * first use and then cached, so later changes to the table's prefixes are not noticed. A verdict
 * without a row says why in its detail.
 */
#include "tools/kvadif/country_resolver.h"

#include <charconv>

#include "platform/ascii.h"
#include "spots/analysis/callsign_prefix.h"

namespace korval {
namespace {

// Cuts or fills with blanks, so that the result always has exactly kDxccPrefixLength characters.
std::string PaddedPrefix(const std::string& prefix) {
  std::string padded = prefix.substr(0, kDxccPrefixLength);
  padded.resize(kDxccPrefixLength, ' ');
  return padded;
}

}  // namespace

CountryResolver::CountryResolver(const DxccTable& table, const EntityNumbers* numbers, const CountryIndex& countries,
                                 const LinkList& links)
    : table_(table), numbers_(numbers), countries_(countries), links_(links) {
  // Without a number list entityRows_ stays empty; RowOf tests the same pointer before it goes to
  // RowOfEntity.
  if (numbers_ == nullptr) return;
  // One extra entry lets the entity number be the index; entry 0 stays unused.
  entityRows_.resize(kHighestEntityNumber + 1);
  for (int number = 1; number <= kHighestEntityNumber; ++number) {
    if (const std::optional<std::string> prefix = numbers_->PrefixOf(number)) {
      // The row of exactly that prefix, as the DXCC editor finds it: "K" must not land on "KG4".
      entityRows_[static_cast<std::size_t>(number)] = FindDxccRow(table_, PaddedPrefix(*prefix));
    }
  }
}

CountryVerdict CountryResolver::RowOf(const AdifRecord& record) {
  const std::string_view number = record.Value(AdifField::Dxcc);
  // A number that leads to no row is final: the callsign is not tried instead.
  if (numbers_ != nullptr && !number.empty()) return RowOfEntity(number);
  return RowOfCallsign(record.Value(AdifField::Call));
}

CountryVerdict CountryResolver::RowOfEntity(std::string_view text) const {
  CountryVerdict verdict;
  int number = -1;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || ptr != end) {
    verdict.detail = "DXCC " + std::string(text) + " is not an entity number";
    return verdict;
  }
  if (number == 0) {
    verdict.detail = "DXCC 0: in no DXCC entity";
    return verdict;
  }
  const std::optional<std::string> prefix = numbers_->PrefixOf(number);
  if (!prefix) {
    verdict.detail = "DXCC " + std::to_string(number) + " is no entity of " + kEntityNumberFileName;
    return verdict;
  }
  // This index relies on PrefixOf giving nothing for numbers outside 1 to kHighestEntityNumber,
  // negative ones included.
  verdict.row = entityRows_[static_cast<std::size_t>(number)];
  if (!verdict.row) verdict.detail = "DXCC " + std::to_string(number) + " = " + *prefix + ", which has no row in DXCC.DAT";
  return verdict;
}

CountryVerdict CountryResolver::RowOfCallsign(std::string_view call) {
  CountryVerdict verdict;
  // The callsign as a spot carries it: upper case, cut and filled to the width of the lists.
  std::string dxCallsign(call.substr(0, kWatchCallsignWidth));
  MakeAsciiUpper(dxCallsign);
  dxCallsign.resize(kWatchCallsignWidth, ' ');
  std::string prefix;
  // An entry in the link list overrides the prefix derived from the callsign.
  if (const LinkEntry* link = links_.Find(dxCallsign)) {
    prefix = link->prefix;
  } else if (std::optional<std::string> derived = DeriveSpotPrefix(dxCallsign, countries_)) {
    prefix = std::move(*derived);
  } else {
    verdict.detail = "CALL " + std::string(call) + " has no prefix in COUNTRY.DAT";
    return verdict;
  }
  auto cached = prefixRows_.find(prefix);
  // A prefix without a row is cached too, so the failed search is not repeated.
  if (cached == prefixRows_.end()) cached = prefixRows_.emplace(prefix, FindDxccRow(table_, prefix)).first;
  verdict.row = cached->second;
  if (!verdict.row) verdict.detail = "CALL " + std::string(call) + ": prefix " + prefix + " has no row in DXCC.DAT";
  return verdict;
}

}  // namespace korval
