#include "config/configuration_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <span>
#include <vector>

#include "config/continent_set.h"
#include "config/locator.h"
#include "config/startup_stop.h"
#include "config/text_line.h"
#include "platform/ascii.h"

namespace korval {
namespace {

// Words of the error lines, by message number.
constexpr int kRangeToMessage = 4;
constexpr int kLastValueMessage = 5;
constexpr int kLinkWordMessage = 6;
constexpr int kUnknownKeyBeforeMessage = 15;
constexpr int kUnknownKeyAfterMessage = 16;
constexpr int kInvalidMessage = 21;
constexpr int kAllowedMessage = 22;
constexpr int kSmallerHintMessage = 24;
constexpr int kNoMemoryMessage = 68;

constexpr int kPortTfx = 5;
constexpr int kSerialPortCount = 4;
constexpr std::array<uint16_t, kSerialPortCount + 1> kDefaultPortBase = {0, 0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr std::array<int64_t, 10> kSpeeds = {110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
constexpr int64_t kMorseUnitDividend = 6250;
constexpr uint8_t kMainBottom25 = 23, kMainBottom50 = 48;
constexpr int64_t kTextColourMax = 15, kBackColourMax = 7;
constexpr std::size_t kModeRejectExamined = 2;
constexpr std::size_t kIotaNumberDigits = 3;
constexpr std::size_t kMacroKeyDigit = 4;  // index of the macro digit in "ALTFn"
// Numbers far beyond every range: anything longer is refused as not a number.
constexpr int64_t kNumberLimit = int64_t{1} << 48;
// A key or value quoted in an error line is cut here: a file of random bytes has lines of any
// length, and the error must still fit on the screen.
constexpr std::size_t kQuotedTextMax = 60;
constexpr const char* kQuotedTextCut = "...";
constexpr double kFullCircle = 360;

// Rig control: the serial speeds a radio's port takes, and the two forms of RIGPORT named in its
// error line.
constexpr std::array<int64_t, 12> kRigSpeeds = {300,   600,   1200,  2400,   4800,   9600,
                                                19200, 38400, 57600, 115200, 230400, 460800};
constexpr std::string_view kRigPortDeviceExample = "/dev/ttyUSB0";
constexpr std::string_view kRigPortHostExample = "localhost:4532";
constexpr int64_t kHighestTcpPort = 65535;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A key or value as an error line quotes it.
std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedTextMax) return std::string(text);
  return std::string(text.substr(0, kQuotedTextMax)) + kQuotedTextCut;
}

// A whole number: optional sign, then decimal digits or "$" and hexadecimal digits.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    value = value * base + digit;
    if (value > kNumberLimit) return std::nullopt;
  }
  return negative ? -value : value;
}

// A decimal fraction: optional sign, digits with an optional decimal point, optional exponent.
std::optional<double> ParseDecimalFraction(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  std::size_t i = 0, mantissaDigits = 0;
  while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i, ++mantissaDigits;
  if (i < digits.size() && digits[i] == '.') {
    ++i;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < digits.size() && (digits[i] == 'E' || digits[i] == 'e')) {
    ++i;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < digits.size() && digits[i] >= '0' && digits[i] <= '9') ++i;
    if (i == exponentStart) return std::nullopt;
  }
  if (i != digits.size()) return std::nullopt;
  double value = 0;
  // from_chars takes no leading "+"; a result out of double's range is refused.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return (!text.empty() && text[0] == '-') ? -value : value;
}

std::string HexText(int64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value > 0);
  return "$" + text;
}

// RIGPORT: a device path, or a host name or address (an IPv6 one in brackets) with an optional
// ":port" of 1-65535; nothing longer than kRigPortMax, no control characters.
bool IsRigPort(std::string_view value) {
  if (value.empty() || value.size() > kRigPortMax) return false;
  for (char c : value) {
    if (static_cast<unsigned char>(c) < ' ' || c == 127) return false;
  }
  if (value[0] == '/') return true;
  std::string_view host = value, port;
  const std::size_t bracketEnd = value[0] == '[' ? value.find(']') : std::string_view::npos;
  if (value[0] == '[' && bracketEnd == std::string_view::npos) return false;
  const std::size_t colon = value.find(':', bracketEnd == std::string_view::npos ? 0 : bracketEnd);
  if (colon != std::string_view::npos) {
    host = value.substr(0, colon);
    port = value.substr(colon + 1);
    const std::optional<int64_t> number = ParseWholeNumber(port);
    if (!number || port != std::to_string(*number) || *number < 1 || *number > kHighestTcpPort) return false;
  }
  if (bracketEnd != std::string_view::npos) return host.size() > 2 && bracketEnd + 1 == host.size();
  if (host.empty()) return false;
  for (char c : host) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

bool SerialPortInForce(const Settings& s) { return s.port >= 1 && s.port <= kSerialPortCount; }

class ConfigurationReader;
using SpecialHandler = void (ConfigurationReader::*)(const std::string& key, const std::string& value);

// How a key's value is written, and how its error line names the values it allows.
enum class ValueForm : uint8_t {
  Exact,     // exactly the decimal text of a number of the range ("01" is not "1"); named as a range
  Choice,    // exactly the decimal text of low, low + step, ... high; named as a list "0, 1 or 2"
  Number,    // any whole number of the range, decimal or "$" hexadecimal, with a sign
  Fraction,  // a decimal fraction of the range
  Special,   // checked by a handler of its own
};

// One row per configuration key: its name, the values it takes and the field they go to. The
// error line of a refused value is built from the same row, so the limit and its text agree.
struct KeyRule {
  std::string_view name;
  ValueForm form = ValueForm::Special;
  int64_t low = 0, high = 0;
  int64_t step = 1;
  bool zeroToo = false;        // 0 is taken beside the range
  bool hexBounds = false;      // the bounds are named in "$" hexadecimal
  std::string_view unit = "";  // written after the upper bound
  bool namesRange = true;      // false: the error line names the value only
  bool refusedForTfx = false;  // an error of its own while PORT=5 is in force
  bool reservesBuffer = false;
  void (*store)(Settings&, int64_t) = nullptr;
  void (*storeFraction)(Settings&, double) = nullptr;
  SpecialHandler special = nullptr;
};

template <auto Field>
void StoreSwitch(Settings& s, int64_t on) {
  s.*Field = on != 0;
}

class ConfigurationReader {
 public:
  ConfigurationReader(Settings& settings, ColourTable& colours, const MessageTable& messages, Memory& memory)
      : settings_(settings), colours_(colours), m_(messages), memory_(memory) {}

  void ProcessLine(const std::string& rawLine) {
    std::string line, caseKept;
    for (char c : rawLine) {
      if (c == ' ') continue;
      line += AsciiUpper(c);
      caseKept += c;
    }
    const std::size_t equals = line.find('=');
    const std::string key = equals == std::string::npos ? std::string() : line.substr(0, equals);
    std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    // The node compares the password as it was written, a node's host name is quoted as written
    // and device names are case-sensitive; every other value is upper-cased.
    if (key == "PASSWORD" || key == "NODE" || key == "RIGPORT") value = caseKept.substr(equals + 1);

    if (StartsWith(key, "TCOL") || StartsWith(key, "BCOL")) return ColourKey(key, value);
    if (const KeyRule* rule = FindRule(key)) {
      Apply(*rule, key, value);
      if (key == "MYLAT") givenLat_ = value;
      if (key == "MYLONG") givenLong_ = value;
      return;
    }
    if (StartsWith(key, "ALTF")) return MacroKey(key, rawLine);
    // Without a key the line itself is named, so that the user can find it.
    UnknownKey(key.empty() ? line : key);
  }

  // MYLOC sets the position to the centre of its square. MYLAT and MYLONG are the finer figures
  // and stand where they are given, as long as they lie within a square's size of that centre:
  // farther away one of the two is a mistake, and which one only the user knows.
  void ApplyLocator() {
    settings_.positionGiven = locator_.has_value() || (givenLat_ && givenLong_);
    if (!locator_) return;
    const double latitude = settings_.myLat * 180 / std::numbers::pi;
    const double longitude = settings_.myLong * 180 / std::numbers::pi;
    double longitudeApart = std::abs(longitude - locator_->longitude);
    longitudeApart = std::min(longitudeApart, kFullCircle - longitudeApart);
    const bool latFar = givenLat_ && std::abs(latitude - locator_->latitude) > locator_->height;
    const bool longFar = givenLong_ && longitudeApart > locator_->width;
    if (latFar || longFar) {
      std::string given;
      if (givenLat_) given = "MYLAT = " + Quoted(*givenLat_);
      if (givenLat_ && givenLong_) given += ", ";
      if (givenLong_) given += "MYLONG = " + Quoted(*givenLong_);
      Stop(kConfigErrorStart + std::string("MYLOC = ") + Quoted(locatorText_) + " " + m_[kLocatorFarMessage] + " " +
           given);
    }
    if (!givenLat_) settings_.myLat = locator_->latitude * std::numbers::pi / 180;
    if (!givenLong_) settings_.myLong = locator_->longitude * std::numbers::pi / 180;
  }

  // The keys without which the link, the screen or the windows cannot be built.
  void CheckRequiredKeys() const {
    const std::pair<bool, const char*> required[] = {
        {settings_.port != 0, "PORT"},         {settings_.speed != 0, "SPEED"},
        {settings_.dataBits != 0, "DATABITS"}, {settings_.mainBottom != 0, "LINES"},
        {settings_.dxBufLines != 0, "DXBUF"},  {settings_.monBufLines != 0, "MONBUF"}};
    for (const auto& [present, key] : required) {
      if (!present) Stop(std::string(kConfigErrorStart) + key + " is missing (this key is required)");
    }
  }

 private:
  static std::span<const KeyRule> Rules() {
    using F = ValueForm;
    using R = ConfigurationReader;
    static constexpr KeyRule kRules[] = {
        {.name = "PORT", .form = F::Exact, .low = 1, .high = 5,
         .store = [](Settings& s, int64_t v) { s.port = static_cast<uint8_t>(v); }},
        {.name = "IRQ", .form = F::Number, .low = 1, .high = 15, .refusedForTfx = true,
         .store = [](Settings& s, int64_t v) {
           s.lastIrq = static_cast<uint8_t>(v);
           if (!SerialPortInForce(s)) return;
           s.portIrq[s.port] = static_cast<uint8_t>(v);
           s.portBase[s.port] = kDefaultPortBase[s.port];
         }},
        {.name = "IOPORT", .form = F::Number, .low = 0x100, .high = 0xFFF, .hexBounds = true, .refusedForTfx = true,
         .store = [](Settings& s, int64_t v) {
           if (!SerialPortInForce(s)) return;
           s.portBase[s.port] = static_cast<uint16_t>(v);
           // With no IRQ line read yet the port keeps its interrupt line: line 0 serves no port.
           if (s.lastIrq != 0) s.portIrq[s.port] = s.lastIrq;
         }},
        {.name = "SPEED", .special = &R::Speed},
        {.name = "PARITY", .form = F::Choice, .low = 0, .high = 2,
         .store = [](Settings& s, int64_t v) { s.parity = "kug"[v]; }},
        {.name = "STOPBITS", .form = F::Choice, .low = 1, .high = 2,
         .store = [](Settings& s, int64_t v) { s.stopBits = static_cast<uint8_t>(v); }},
        {.name = "DATABITS", .form = F::Choice, .low = 7, .high = 8,
         .store = [](Settings& s, int64_t v) { s.dataBits = static_cast<uint8_t>(v); }},
        {.name = "HANDSHAKE", .form = F::Choice, .low = 0, .high = 2,
         .store = [](Settings& s, int64_t v) { s.handshake = "KSH"[v]; }},
        {.name = "CHRDELAY", .form = F::Number, .low = 0, .high = 50,
         .store = [](Settings& s, int64_t v) { s.charDelay = static_cast<uint8_t>(v); }},
        {.name = "SOUND", .form = F::Choice, .low = 0, .high = 1,
         .store = [](Settings& s, int64_t v) { s.soundOn = v == 1; }},
        {.name = "ALARMLEVEL", .form = F::Exact, .low = 0, .high = 3,
         .store = [](Settings& s, int64_t v) { s.alarmLevel = static_cast<uint8_t>(v); }},
        {.name = "DXREJECT", .special = &R::BandLetters},
        {.name = "DXNOBEEP", .special = &R::BandLetters},
        {.name = "MODEREJECT", .special = &R::ModeLetters},
        {.name = "MODENOBEEP", .special = &R::ModeLetters},
        {.name = "CWTONE", .form = F::Number, .low = 100, .high = 10000, .zeroToo = true,
         .store = [](Settings& s, int64_t v) {
           s.cwToneHz = static_cast<uint16_t>(v);
           s.cwOn = v != 0;
         }},
        {.name = "CWSPEED", .form = F::Number, .low = 20, .high = 300,
         .store = [](Settings& s, int64_t v) {
           // Rounded to the nearest millisecond, halves upwards.
           s.cwElementMs = static_cast<uint16_t>((2 * kMorseUnitDividend + v) / (2 * v));
         }},
        {.name = "WWV", .form = F::Choice, .low = 0, .high = 1, .store = StoreSwitch<&Settings::wwvOn>},
        {.name = "ANN", .form = F::Choice, .low = 0, .high = 1, .store = StoreSwitch<&Settings::annOn>},
        {.name = "TALK", .form = F::Choice, .low = 0, .high = 1, .store = StoreSwitch<&Settings::talkOn>},
        {.name = "IOTA", .form = F::Choice, .low = 0, .high = 1, .store = StoreSwitch<&Settings::iotaOn>},
        {.name = "LASTIOTA", .special = &R::LastIota},
        {.name = "DISK", .form = F::Choice, .low = 0, .high = 1, .store = StoreSwitch<&Settings::diskOn>},
        {.name = "MOUSE", .form = F::Choice, .low = 0, .high = 1, .store = StoreSwitch<&Settings::mouseOn>},
        {.name = "PRLEN", .form = F::Number, .low = 25, .high = 400,
         .store = [](Settings& s, int64_t v) { s.printLines = static_cast<uint16_t>(v); }},
        {.name = "SCRSAVER", .form = F::Number, .low = 0, .high = 3600, .unit = " [s]",
         .store = [](Settings& s, int64_t v) {
           s.saverSeconds = static_cast<uint16_t>(v);
           s.saverOn = v != 0;
         }},
        {.name = "MYLAT", .form = F::Fraction, .low = -90, .high = 90, .namesRange = false,
         .storeFraction = [](Settings& s, double degrees) { s.myLat = degrees * std::numbers::pi / 180; }},
        {.name = "MYLONG", .form = F::Fraction, .low = -180, .high = 180, .namesRange = false,
         .storeFraction = [](Settings& s, double degrees) { s.myLong = degrees * std::numbers::pi / 180; }},
        {.name = "MYTIME", .form = F::Number, .low = -12, .high = 12, .namesRange = false,
         .store = [](Settings& s, int64_t v) { s.myTime = static_cast<int16_t>(v); }},
        {.name = "MYCALL", .special = &R::MyCall},
        {.name = "MYLOC", .special = &R::MyLocator},
        {.name = "NODE", .special = &R::Node},
        {.name = "ECHO", .form = F::Choice, .low = 0, .high = 1, .store = StoreSwitch<&Settings::echoOn>},
        {.name = "DXBUF", .form = F::Number, .low = 50, .high = 1000, .reservesBuffer = true,
         .store = [](Settings& s, int64_t v) { s.dxBufLines = static_cast<int32_t>(v); }},
        {.name = "MONBUF", .form = F::Number, .low = 50, .high = 1500, .reservesBuffer = true,
         .store = [](Settings& s, int64_t v) { s.monBufLines = static_cast<int32_t>(v); }},
        {.name = "LINES", .form = F::Choice, .low = 25, .high = 50, .step = 25,
         .store = [](Settings& s, int64_t v) { s.mainBottom = v == 25 ? kMainBottom25 : kMainBottom50; }},
        {.name = "PASSWORD", .special = &R::Password},
        {.name = "RIG", .form = F::Number, .low = 0, .high = kRigModelMax,
         .store = [](Settings& s, int64_t v) { s.rigModel = static_cast<uint32_t>(v); }},
        {.name = "RIGPORT", .special = &R::RigPort},
        {.name = "RIGSPEED", .special = &R::RigSpeed},
        {.name = "BANDMAPAGE", .form = F::Number, .low = 1, .high = 1440, .unit = " [min]",
         .store = [](Settings& s, int64_t v) { s.bandMapAgeMinutes = static_cast<uint16_t>(v); }},
        {.name = "NEEDEDONLY", .form = F::Choice, .low = 0, .high = kNeededOnlyHighest,
         .store = [](Settings& s, int64_t v) { s.neededOnly = static_cast<NeededOnly>(v); }},
        {.name = "SPOTTERCONT", .special = &R::SpotterContinents},
    };
    return kRules;
  }

  static const KeyRule* FindRule(std::string_view key) {
    for (const KeyRule& rule : Rules()) {
      if (rule.name == key) return &rule;
    }
    return nullptr;
  }

  [[noreturn]] static void Stop(std::string line) { throw StartupStop(std::move(line)); }

  [[noreturn]] void UnknownKey(const std::string& key) const {
    Stop(kConfigErrorStart + m_[kUnknownKeyBeforeMessage] + " " + Quoted(key) + " " + m_[kUnknownKeyAfterMessage]);
  }

  std::string Bound(const KeyRule& rule, int64_t value) const {
    return rule.hexBounds ? HexText(value) : std::to_string(value);
  }

  // The allowed values as the standard error line names them, closing parenthesis included.
  std::string RangeText(const KeyRule& rule) const {
    std::string text = rule.zeroToo ? " 0 " + m_[kLastValueMessage] : "";
    if (rule.form != ValueForm::Choice) {
      return text + " " + Bound(rule, rule.low) + " " + m_[kRangeToMessage] + " " + Bound(rule, rule.high) +
             std::string(rule.unit) + ")";
    }
    for (int64_t v = rule.low; v < rule.high; v += rule.step) {
      text += (v == rule.low ? " " : ", ") + std::to_string(v);
    }
    return text + " " + m_[kLastValueMessage] + " " + std::to_string(rule.high) + ")";
  }

  [[noreturn]] void RuleError(const KeyRule& rule, const std::string& key, const std::string& value) const {
    if (!rule.namesRange) SpecialError(key, value);
    Stop(kConfigErrorStart + key + " = " + Quoted(value) + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] +
         RangeText(rule));
  }
  [[noreturn]] void SpecialError(const std::string& key, const std::string& value) const {
    Stop(kConfigErrorStart + key + " = " + Quoted(value) + " " + m_[kInvalidMessage]);
  }

  static bool InRule(const KeyRule& rule, int64_t v) {
    if (rule.zeroToo && v == 0) return true;
    return v >= rule.low && v <= rule.high && (v - rule.low) % rule.step == 0;
  }

  void Apply(const KeyRule& rule, const std::string& key, const std::string& value) {
    if (rule.form == ValueForm::Special) return (this->*rule.special)(key, value);
    if (rule.refusedForTfx && settings_.port == kPortTfx) {
      Stop(kConfigErrorStart + key + " = " + m_[kInvalidMessage] + " " + m_[kLinkWordMessage] + " TFX");
    }
    if (rule.form == ValueForm::Fraction) {
      const std::optional<double> v = ParseDecimalFraction(value);
      if (!v || *v < static_cast<double>(rule.low) || *v > static_cast<double>(rule.high)) RuleError(rule, key, value);
      return rule.storeFraction(settings_, *v);
    }
    std::optional<int64_t> v = ParseWholeNumber(value);
    // The exact forms take only the plain decimal text of the number.
    const bool exact = rule.form == ValueForm::Exact || rule.form == ValueForm::Choice;
    if (v && exact && value != std::to_string(*v)) v.reset();
    if (!v || !InRule(rule, *v)) RuleError(rule, key, value);
    if (rule.reservesBuffer) ReserveBuffer(rule, key, *v);
    rule.store(settings_, *v);
  }

  void Speed(const std::string& key, const std::string& value) {
    const std::optional<int64_t> speed = ParseWholeNumber(value);
    if (!speed || std::find(kSpeeds.begin(), kSpeeds.end(), *speed) == kSpeeds.end()) {
      Stop(kConfigErrorStart + key + " = " + Quoted(value) + " Bd " + m_[kInvalidMessage]);
    }
    settings_.speed = static_cast<uint16_t>(*speed);
  }

  // The letter keys name their allowed letters with the words of the ranges.
  std::string Range(std::string_view low, std::string_view high) const {
    return " " + std::string(low) + " " + m_[kRangeToMessage] + " " + std::string(high) + ")";
  }
  std::string LastOf(std::string_view first, std::string_view last) const {
    return " " + std::string(first) + " " + m_[kLastValueMessage] + " " + std::string(last) + ")";
  }

  [[noreturn]] void LetterError(char offending, const std::string& key, const std::string& allowed) const {
    Stop(kConfigErrorStart + std::string(1, offending) + " " + m_[kInvalidMessage] + " " + m_[kLinkWordMessage] +
         " " + key + " (" + m_[kAllowedMessage] + allowed);
  }

  void BandLetters(const std::string& key, const std::string& value) {
    BandModeFlags& flags = key == "DXREJECT" ? settings_.spotFilter : settings_.alarmMask;
    for (char letter : value) {
      const int index = BandFlagIndex(letter);
      // The allowed list names A to M only, although N and S are taken as well.
      if (index < 0) LetterError(letter, key, Range("A", "M"));
      flags.band[index] = false;
    }
  }

  void ModeLetters(const std::string& key, const std::string& value) {
    const bool reject = key == "MODEREJECT";
    BandModeFlags& flags = reject ? settings_.spotFilter : settings_.alarmMask;
    const std::string examined = reject ? value.substr(0, kModeRejectExamined) : value;
    for (char letter : examined) {
      const int index = ModeFlagIndex(letter);
      if (index < 0) LetterError(letter, key, LastOf("C, R", "S"));
      flags.mode[index] = false;
    }
  }

  void LastIota(const std::string& key, const std::string& value) {
    std::array<int, kContinentCount> limits{};
    for (int c = 0; c < kContinentCount; ++c) {
      const std::size_t at = value.find(std::string(kContinentCodes[c]) + "-");
      if (at == std::string::npos) SpecialError(key, value);
      const std::size_t numberStart = at + 3;
      const std::optional<int64_t> number = ParseWholeNumber(std::string_view(value).substr(numberStart, kIotaNumberDigits));
      if (!number || *number < 0 || *number > kIotaCapacity[c]) SpecialError(key, value);
      limits[c] = static_cast<int>(*number);
    }
    settings_.iotaLimit = limits;
  }

  // Continent codes separated by commas; an empty value stands for every continent.
  void SpotterContinents(const std::string& key, const std::string& value) {
    std::optional<uint8_t> continents = ParseContinentSet(value);
    if (!continents) {
      std::string first;
      for (int c = 0; c + 1 < kContinentCount; ++c) first += std::string(c == 0 ? "" : ", ") + kContinentCodes[c];
      Stop(kConfigErrorStart + key + " = " + Quoted(value) + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] +
           LastOf(first, kContinentCodes[kContinentCount - 1]));
    }
    settings_.spotterContinents = *continents;
  }

  void MyCall(const std::string& key, const std::string& value) {
    bool letter = false, digit = false, onlyCallCharacters = true;
    for (char c : value) {
      if (c >= 'A' && c <= 'Z') letter = true;
      else if (c >= '0' && c <= '9') digit = true;
      else if (c != '-') onlyCallCharacters = false;
    }
    if (!letter || !digit || !onlyCallCharacters) {
      Stop(kConfigErrorStart + key + "=" + Quoted(value) + " " + m_[kInvalidMessage]);
    }
    settings_.myCall = value.substr(0, kMyCallMax);
    settings_.myCallGiven = true;
  }

  void MyLocator(const std::string& key, const std::string& value) {
    locator_ = ParseLocator(value);
    if (!locator_) {
      Stop(kConfigErrorStart + key + " = " + Quoted(value) + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] +
           " JO40, JO40HC " + m_[kLastValueMessage] + " JO40HC12)");
    }
    locatorText_ = value;
  }

  void Node(const std::string& key, const std::string& value) {
    std::optional<std::vector<NodeAddress>> nodes = ParseNodeList(value);
    if (!nodes) {
      Stop(kConfigErrorStart + key + " = " + Quoted(value) + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] +
           " host:port[,host:port...])");
    }
    settings_.nodes = std::move(*nodes);
  }

  void Password(const std::string&, const std::string& value) { settings_.password = value.substr(0, kPasswordMax); }

  // A serial device ("/dev/ttyUSB0") or a rigctld's host with an optional port ("localhost:4532").
  // Only the form is checked here: whether the radio is there shows when it is opened.
  void RigPort(const std::string& key, const std::string& value) {
    if (!IsRigPort(value)) {
      Stop(kConfigErrorStart + key + " = " + Quoted(value) + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] +
           LastOf(kRigPortDeviceExample, kRigPortHostExample));
    }
    settings_.rigPort = value;
  }

  void RigSpeed(const std::string& key, const std::string& value) {
    const std::optional<int64_t> speed = ParseWholeNumber(value);
    if (!speed || value != std::to_string(*speed) ||
        std::find(kRigSpeeds.begin(), kRigSpeeds.end(), *speed) == kRigSpeeds.end()) {
      std::string first;
      for (std::size_t i = 0; i + 1 < kRigSpeeds.size(); ++i) first += (i == 0 ? "" : ", ") + std::to_string(kRigSpeeds[i]);
      Stop(kConfigErrorStart + key + " = " + Quoted(value) + " Bd " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] +
           LastOf(first, std::to_string(kRigSpeeds.back())));
    }
    settings_.rigSpeed = static_cast<uint32_t>(*speed);
  }

  // The hint of a buffer memory error names the largest value that fits: for MONBUF also, as the
  // alternative, the DXBUF that would leave room for the MONBUF asked for. A value below the
  // key's range is no hint; when neither fits the line says so.
  std::string MemoryHint(const KeyRule& rule, const std::string& key, int64_t lines, int64_t fits) const {
    std::vector<std::string> hints;
    if (fits >= rule.low) hints.push_back(key + " <= " + std::to_string(fits));
    if (key == "MONBUF") {
      const KeyRule& dx = *FindRule("DXBUF");
      const int64_t dxFits = settings_.dxBufLines - (lines - fits);
      if (settings_.dxBufLines != 0 && dxFits >= dx.low) hints.push_back("DXBUF <= " + std::to_string(dxFits));
    }
    if (hints.empty()) return "    " + key + ": no value fits";
    std::string line = "    " + m_[kSmallerHintMessage] + " " + hints[0];
    if (hints.size() > 1) line += " " + m_[kLastValueMessage] + " " + hints[1];
    return line;
  }

  [[noreturn]] void MemoryError(const KeyRule& rule, const std::string& key, int64_t lines, int64_t fits) const {
    throw StartupStop(std::vector<std::string>{
        "*** " + m_[kNoMemoryMessage] + " " + m_[kLinkWordMessage] + " " + key + " = " + std::to_string(lines),
        MemoryHint(rule, key, lines, fits)});
  }

  void ReserveBuffer(const KeyRule& rule, const std::string& key, int64_t lines) {
    const uint64_t need = static_cast<uint64_t>(lines) * kWindowLineBytes + kBufferReserveBytes;
    const uint64_t available = memory_.FreeBytes();
    if (available < need) {
      const uint64_t room = available > kBufferReserveBytes ? available - kBufferReserveBytes : 0;
      MemoryError(rule, key, lines, static_cast<int64_t>(room / kWindowLineBytes));
    }
    for (int64_t line = 1; line <= lines; ++line) {
      // The lines before this one fit.
      if (memory_.LargestFreeBlock() < kSmallestLineBlock) MemoryError(rule, key, lines, line - 1);
      memory_.NoteReserved(kWindowLineBytes);
    }
  }

  void ColourKey(const std::string& key, const std::string& value) {
    const std::string name = key.substr(4);
    int element = 0;
    for (int k = 1; k <= kColourElementCount; ++k) {
      if (name == kColourElementNames[k - 1]) element = k;
    }
    if (element == 0) UnknownKey(key);
    const bool text = key[0] == 'T';
    const int64_t high = text ? kTextColourMax : kBackColourMax;
    const std::optional<int64_t> colour = ParseWholeNumber(value);
    if (!colour || *colour < 0 || *colour > high) {
      Stop(kConfigErrorStart + key + "=" + Quoted(value) + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] +
           Range("0", std::to_string(high)));
    }
    colours_.slot[text ? 2 * element - 1 : 2 * element] = static_cast<uint8_t>(*colour);
    if (element == kAllTimeNew) settings_.allTimeNewOn = true;
  }

  void MacroKey(const std::string& key, const std::string& rawLine) {
    if (key.size() <= kMacroKeyDigit || key[kMacroKeyDigit] < '1' || key[kMacroKeyDigit] > '9') return;
    const int number = key[kMacroKeyDigit] - '0';
    std::string text = AsciiUpper(rawLine);
    const std::size_t open = text.find('"');
    if (open == std::string::npos) return;
    text.erase(0, open + 1);
    if (StartsWith(text, "ESC")) text.replace(0, 3, 1, static_cast<char>(kEsc));
    const std::size_t close = text.find('"');
    if (close == std::string::npos) return;
    text.resize(close);
    text += static_cast<char>(kCr);
    settings_.macro[number] = text.substr(0, kMacroMax);
  }

  Settings& settings_;
  ColourTable& colours_;
  const MessageTable& m_;
  Memory& memory_;
  std::optional<LocatorSquare> locator_;
  std::string locatorText_;
  std::optional<std::string> givenLat_, givenLong_;  // the values as written
};

}  // namespace

void ReadConfiguration(const std::filesystem::path& dir, Settings& settings, ColourTable& colours,
                       const MessageTable& messages, Memory& memory) {
  const std::filesystem::path file = dir / kConfigurationFileName;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) throw StartupStop(kConfigFileNotFound);
  // Only a plain file is opened: a FIFO would wait for a writer for ever, a device would never end.
  if (status.type() != std::filesystem::file_type::regular) throw StartupStop(kConfigFileNotOpened);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw StartupStop(kConfigFileNotOpened);
  SkipByteOrderMark(in);

  ConfigurationReader reader(settings, colours, messages, memory);
  std::string line;
  while (ReadTextLine(in, kConfigLineMax, line)) {
    if (line.empty() || line[0] == '#') continue;
    reader.ProcessLine(line);
  }
  if (in.bad()) throw StartupStop(kConfigFileUnreadable);
  reader.ApplyLocator();
  reader.CheckRequiredKeys();
}

}  // namespace korval
