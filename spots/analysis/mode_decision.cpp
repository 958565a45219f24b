#include "spots/analysis/mode_decision.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/word_scan.h"

namespace korval {

namespace {

constexpr std::string_view kRttyWord = "RTTY";
constexpr std::size_t kPackedMax = 8;  // words up to 8 characters are compared as one number
constexpr std::size_t kCommentLookMax = 64;

constexpr std::array<std::string_view, 27> kDigitalWords = {
    "FT8",  "FT4",   "JS8",    "JS8CALL", "JT65", "JT9",    "JT4",    "JT6M",  "MSK144", "Q65",
    "FST4", "FST4W", "OLIVIA", "MFSK",    "RTTY", "PACKET", "PACTOR", "AMTOR", "HELL",   "FELDHELL",
    "THOR", "THROB", "DOMINO", "MT63",    "VARA", "ARDOP",  "FSK441",
};
constexpr std::string_view kContestia = "CONTESTIA";  // the one word too long to be packed
// Families written with a number: PSK31, BPSK63, QPSK125, MFSK16, OLIVIA8.
constexpr std::array<std::string_view, 5> kDigitalStems = {"PSK", "BPSK", "QPSK", "MFSK", "OLIVIA"};
constexpr std::array<std::string_view, 1> kCwWords = {"CW"};
constexpr std::array<std::string_view, 3> kPhoneWords = {"SSB", "USB", "LSB"};

constexpr uint64_t Packed(std::string_view word) {
  uint64_t packed = 0;
  for (char c : word) packed = packed << 8 | static_cast<uint8_t>(c);
  return packed;
}

// Every mode word in one small open-addressed table: a word of the comment costs one hash and a
// probe or two, whatever the number of words known.
constexpr std::size_t kWordSlots = 128;
constexpr std::size_t WordSlot(uint64_t packed) {
  return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ull) >> 57) % kWordSlots;
}
struct WordEntry {
  uint64_t packed = 0;
  ModeWord word = ModeWord::None;
};
constexpr void Insert(std::array<WordEntry, kWordSlots>& table, std::string_view text, ModeWord word) {
  std::size_t slot = WordSlot(Packed(text));
  while (table[slot].packed != 0) slot = (slot + 1) % kWordSlots;
  table[slot] = {Packed(text), word};
}
constexpr std::array<WordEntry, kWordSlots> WordTable() {
  std::array<WordEntry, kWordSlots> table{};
  for (std::string_view w : kDigitalWords) Insert(table, w, ModeWord::Digital);
  for (std::string_view w : kCwWords) Insert(table, w, ModeWord::Cw);
  for (std::string_view w : kPhoneWords) Insert(table, w, ModeWord::Phone);
  return table;
}
constexpr std::array<WordEntry, kWordSlots> kWordTable = WordTable();

ModeWord LookUp(uint64_t packed) {
  for (std::size_t slot = WordSlot(packed);; slot = (slot + 1) % kWordSlots) {
    if (kWordTable[slot].packed == packed) return kWordTable[slot].word;
    if (kWordTable[slot].packed == 0) return ModeWord::None;
  }
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsWordChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z'); }

// For every byte of a comment: its upper-case form when it belongs to a word, else 0.
constexpr std::array<char, 256> WordCharacters() {
  std::array<char, 256> upper{};
  for (std::size_t b = 0; b < upper.size(); ++b) {
    const char c = AsciiUpper(static_cast<char>(b));
    upper[b] = IsWordChar(c) ? c : 0;
  }
  return upper;
}
constexpr std::array<char, 256> kWordCharacters = WordCharacters();

// Every mode word begins with a letter and has two characters or more: the words of a comment
// that do not (numbers, reports, single letters) need no look-up.
constexpr bool MayBeModeWord(std::string_view word) { return word.size() >= 2 && !IsDigit(word.front()); }
constexpr bool AllMayBeModeWords() {
  for (std::string_view w : kDigitalWords) if (!MayBeModeWord(w)) return false;
  for (std::string_view w : kDigitalStems) if (!MayBeModeWord(w)) return false;
  for (std::string_view w : kCwWords) if (!MayBeModeWord(w)) return false;
  for (std::string_view w : kPhoneWords) if (!MayBeModeWord(w)) return false;
  return MayBeModeWord(kContestia) && MayBeModeWord("Q65") && MayBeModeWord("JT65");
}
static_assert(AllMayBeModeWords());

// The mode word a word of the comment is, if any.
ModeWord WordOf(std::string_view word) {
  if (!MayBeModeWord(word)) return ModeWord::None;
  if (word.size() > kPackedMax) return word == kContestia ? ModeWord::Digital : ModeWord::None;
  if (const ModeWord known = LookUp(Packed(word)); known != ModeWord::None) return known;
  if (!IsDigit(word.back())) {
    // Q65 and JT65 with their sub-mode letter (Q65A ... Q65E, JT65A ... JT65C).
    const bool subMode = (word.size() == 4 && word.substr(0, 3) == "Q65" && word.back() <= 'E') ||
                         (word.size() == 5 && word.substr(0, 4) == "JT65" && word.back() <= 'C');
    return subMode ? ModeWord::Digital : ModeWord::None;
  }
  for (std::string_view stem : kDigitalStems) {
    if (word.size() <= stem.size() || word.substr(0, stem.size()) != stem) continue;
    bool digits = true;
    for (char c : word.substr(stem.size())) digits = digits && IsDigit(c);
    if (digits) return ModeWord::Digital;
  }
  return ModeWord::None;
}

}  // namespace

// The dials in ascending order. The windows are of one width, so a frequency lies in some window
// exactly when it lies in that of the highest dial at or below it: one search instead of a pass.
constexpr std::array<double, kDigitalDialsKhz.size()> SortedDials() {
  std::array<double, kDigitalDialsKhz.size()> dials = kDigitalDialsKhz;
  std::sort(dials.begin(), dials.end());
  return dials;
}
constexpr std::array<double, kDigitalDialsKhz.size()> kSortedDialsKhz = SortedDials();

bool InDigitalWindow(double frequencyKhz) {
  const auto above = std::upper_bound(kSortedDialsKhz.begin(), kSortedDialsKhz.end(), frequencyKhz);
  return above != kSortedDialsKhz.begin() && frequencyKhz <= *(above - 1) + kDialWindowKhz;
}

ModeWord ModeWordOf(std::string_view comment) {
  // One pass: each word is upper-cased into the buffer as it is read and judged at its end. "RTTY"
  // is made of word characters, so it lies inside one word wherever it stands.
  constexpr uint32_t kRttyPacked = static_cast<uint32_t>(Packed(kRttyWord));
  std::array<char, kCommentLookMax> buffer;  // only what is written is read
  std::size_t length = std::min(comment.size(), buffer.size());
  // The comment field is blank-filled: its blanks after the last word end no word. A short
  // comment is mostly blanks, so they go eight at a time first.
  constexpr uint64_t kEightBlanks = word_scan::kOnes * ' ';
  for (; length >= sizeof(uint64_t); length -= sizeof(uint64_t)) {
    if (word_scan::Word(comment.data() + length - sizeof(uint64_t)) != kEightBlanks) break;
  }
  while (length > 0 && comment[length - 1] == ' ') --length;
  bool cw = false, phone = false;
  std::size_t begin = 0;
  uint32_t lastFour = 0;
  for (std::size_t at = 0; at <= length; ++at) {
    const char c = at < length ? kWordCharacters[static_cast<uint8_t>(comment[at])] : 0;
    if (c != 0) {
      buffer[at] = c;
      lastFour = lastFour << 8 | static_cast<uint8_t>(c);
      if (lastFour == kRttyPacked) return ModeWord::Digital;
      continue;
    }
    if (at > begin) {
      const ModeWord word = WordOf(std::string_view(buffer.data() + begin, at - begin));
      if (word == ModeWord::Digital) return ModeWord::Digital;
      cw = cw || word == ModeWord::Cw;
      phone = phone || word == ModeWord::Phone;
    }
    begin = at + 1;
    lastFour = 0;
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
