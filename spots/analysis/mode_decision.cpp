#include "spots/analysis/mode_decision.h"

#include <algorithm>

namespace korval {

namespace {

constexpr std::string_view kRttyWord = "RTTY";
constexpr std::size_t kCommentLookMax = 64;
constexpr std::array<std::string_view, 28> kDigitalWords = {
    "FT8",    "FT4",    "JS8",    "JS8CALL",    "JT65",   "JT9",    "JT4",   "JT6M",   "MSK144", "Q65",
    "FST4",   "FST4W",  "OLIVIA", "CONTESTIA", "MFSK", "RTTY",  "PACKET", "PACTOR", "AMTOR",
    "HELL",   "FELDHELL", "THOR", "THROB",  "DOMINO", "MT63",  "VARA",   "ARDOP",  "FSK441",
};
// Families written with a number: PSK31, BPSK63, QPSK125, MFSK16, OLIVIA8, Q65A.
constexpr std::array<std::string_view, 5> kDigitalStems = {"PSK", "BPSK", "QPSK", "MFSK", "OLIVIA"};
constexpr std::array<std::string_view, 1> kCwWords = {"CW"};
constexpr std::array<std::string_view, 3> kPhoneWords = {"SSB", "USB", "LSB"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }

template <std::size_t N>
bool OneOf(std::string_view word, const std::array<std::string_view, N>& words) {
  for (std::string_view w : words) {
    if (word == w) return true;
  }
  return false;
}

// The first letters of every digital word and stem: most words of a comment ("dB", "WPM", "up",
// numbers) are turned away by this one test.
constexpr uint32_t DigitalFirstLetters() {
  uint32_t mask = 0;
  for (std::string_view w : kDigitalWords) mask |= 1u << (w[0] - 'A');
  for (std::string_view w : kDigitalStems) mask |= 1u << (w[0] - 'A');
  return mask;
}
constexpr uint32_t kDigitalFirstLetters = DigitalFirstLetters();

bool IsDigitalWord(std::string_view word) {
  if (word[0] < 'A' || word[0] > 'Z' || (kDigitalFirstLetters & (1u << (word[0] - 'A'))) == 0) return false;
  if (OneOf(word, kDigitalWords)) return true;
  for (std::string_view stem : kDigitalStems) {
    if (word.size() <= stem.size() || word.substr(0, stem.size()) != stem) continue;
    bool digits = true;
    for (char c : word.substr(stem.size())) digits = digits && IsDigit(c);
    if (digits) return true;
  }
  // Q65 and JT65 with their sub-mode letter (Q65A ... Q65E, JT65A ... JT65C).
  return word.size() >= 4 && (word.substr(0, 3) == "Q65" || word.substr(0, 4) == "JT65") &&
         word.back() >= 'A' && word.back() <= 'E' && (word.size() == 4 || word.size() == 5);
}

}  // namespace

bool InDigitalWindow(double frequencyKhz) {
  for (double dial : kDigitalDialsKhz) {
    if (dial <= frequencyKhz && frequencyKhz <= dial + kDialWindowKhz) return true;
  }
  return false;
}

ModeWord ModeWordOf(std::string_view comment) {
  // Comments are short (31 characters); a longer one is looked at up to this many.
  std::array<char, kCommentLookMax> buffer{};
  const std::size_t length = std::min(comment.size(), buffer.size());
  for (std::size_t i = 0; i < length; ++i) {
    const char c = comment[i];
    buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view upper(buffer.data(), length);
  if (upper.find(kRttyWord) != std::string_view::npos) return ModeWord::Digital;
  bool cw = false, phone = false;
  std::size_t at = 0;
  while (at < upper.size()) {
    while (at < upper.size() && !IsWordChar(upper[at])) ++at;
    const std::size_t begin = at;
    while (at < upper.size() && IsWordChar(upper[at])) ++at;
    if (at == begin) break;
    const std::string_view word = upper.substr(begin, at - begin);
    if (IsDigitalWord(word)) return ModeWord::Digital;
    cw = cw || OneOf(word, kCwWords);
    phone = phone || OneOf(word, kPhoneWords);
  }
  if (cw && phone) return ModeWord::Mixed;
  if (cw) return ModeWord::Cw;
  if (phone) return ModeWord::Phone;
  return ModeWord::None;
}

char DecideMode(uint16_t band, double frequencyKhz, std::string_view comment, const BandInfo& info) {
  // 6 m and up: no mode distinction, whatever the comment says.
  if (band >= kModeStatusBandLimit) return kModeNone;
  const ModeWord word = ModeWordOf(comment);
  if (word == ModeWord::Digital) return kModeRtty;
  // On 160 m a CW or phone word keeps the spot without a mode, as before.
  if (band == kBand160) return word == ModeWord::None && InDigitalWindow(frequencyKhz) ? kModeRtty : kModeNone;
  if (word == ModeWord::Cw) return kModeCw;
  if (word == ModeWord::Phone) return kModeSsb;
  if (word == ModeWord::None && InDigitalWindow(frequencyKhz)) return kModeRtty;
  if (band == kBand30) return kModeCw;
  if (info.subBandLimitKhz) return frequencyKhz < *info.subBandLimitKhz ? kModeCw : kModeSsb;
  return kModeNone;  // 60 m without a mode word or window
}

}  // namespace korval
