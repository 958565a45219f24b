/*
 * Reduces a DX callsign to its country prefix in steps: normalise it, try the fixed rules, and
 * only then ask the country index. The rules and the index both look at the start of the text, so
 * a prefix-like suffix has to be moved there first. The steps pass views along, and the functions
 * that return strings copy only the final result.
 */
#include "spots/analysis/callsign_prefix.h"

#include "spots/dx_spot.h"

namespace korval {

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// KG4 + two letters is Guantanamo Bay; KG4 + three letters is a US callsign.
constexpr std::size_t kGuantanamoLength = 5;
constexpr std::size_t kGuantanamoSlotPosition = 6;  // counted from 1

// The normalised callsign: a view of the callsign itself unless the suffix moves to the front,
// then of `moved`. Every spot asks, and nearly no callsign has a suffix: that costs no copy.
std::optional<std::string_view> Normalised(std::string_view dxCallsign, std::string& moved) {
  std::string_view w = dxCallsign;
  while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
  const std::size_t slash = w.find('/');
  if (slash == std::string_view::npos) return w;
  // Must come before the rotation, which would take "MM" for a two-letter prefix and put it in
  // front.
  if (EndsWith(w, "/AM") || EndsWith(w, "/MM") || EndsWith(w, "/BCN")) return std::nullopt;

  int letters = 0;
  int digits = 0;
  for (std::size_t i = slash + 1; i < w.size(); ++i) {
    if (IsLetter(w[i])) ++letters;
    if (IsDigit(w[i])) ++digits;
  }
  const std::size_t position = slash + 1;  // counted from 1
  // The half is rounded up: "DL1AB/HB9" has 9 characters, so its slash at position 6 lies beyond
  // 5, while in "KH6/W1AW" position 4 does not lie beyond 4.
  const bool secondHalf = position > (w.size() + 1) / 2;
  if (secondHalf && (letters >= 2 || (letters == 1 && digits >= 1))) {
    moved.assign(w.substr(slash + 1));
    moved += '/';
    moved.append(w.substr(0, slash));
    // The view points into the caller's string, which must outlive every use of it.
    return std::string_view(moved);
  }
  return w;
}

std::optional<std::string_view> SpecialPrefixText(std::string_view w) {
  // Asked only of the few callsigns that the rules are for.
  const auto hasSlash = [w] { return w.find('/') != std::string_view::npos; };
  if (w.starts_with("FR")) {
    if (hasSlash()) {
      if (EndsWith(w, "/G")) return "FR/G";
      if (EndsWith(w, "/B") || EndsWith(w, "/E") || EndsWith(w, "/J")) return "FR/J";
      if (EndsWith(w, "/T")) return "FR/T";
    }
    return "FR";
  }
  if (w.starts_with("KG4")) {
    const std::size_t slash = w.find('/');
    // Both tests ask for five characters before any slash: "KG4AB/P" has its slash at position 6,
    // "KG4ABC/P" at 7 and so gives "K".
    const bool guantanamo = (slash == std::string_view::npos && w.size() == kGuantanamoLength) ||
                            (slash != std::string_view::npos && slash + 1 == kGuantanamoSlotPosition);
    return guantanamo ? "KG4" : "K";
  }
  // SV5 and SV9 fall through to nullopt, which leaves them to the country index.
  if (w.starts_with("SV") && !(w.size() > 2 && (w[2] == '5' || w[2] == '9'))) {
    return hasSlash() && EndsWith(w, "/A") ? "SY" : "SV";
  }
  return std::nullopt;
}

std::optional<std::string> Owned(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

}  // namespace

std::optional<std::string> NormaliseCallsign(std::string_view dxCallsign) {
  std::string moved;
  return Owned(Normalised(dxCallsign, moved));
}

std::optional<std::string> SpecialPrefix(std::string_view callsign) { return Owned(SpecialPrefixText(callsign)); }

std::optional<std::string_view> SpotPrefixOf(std::string_view dxCallsign, const CountryIndex& countries) {
  std::string moved;
  const std::optional<std::string_view> w = Normalised(dxCallsign, moved);
  if (!w) return std::nullopt;
  // The special prefixes are literals, so returning one stays valid after `moved` is gone.
  if (const std::optional<std::string_view> special = SpecialPrefixText(*w)) return special;
  if (const std::optional<std::string_view> found = countries.SpotPrefix(*w)) return found->substr(0, kLastSpotPrefixMax);
  return std::nullopt;
}

std::optional<std::string> DeriveSpotPrefix(std::string_view dxCallsign, const CountryIndex& countries) {
  return Owned(SpotPrefixOf(dxCallsign, countries));
}

}  // namespace korval
