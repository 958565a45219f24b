#include "config/configuration_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "config/startup_stop.h"
#include "config/text_line.h"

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
constexpr int64_t kIrqMin = 1, kIrqMax = 15;
constexpr int64_t kIoPortMin = 0x100, kIoPortMax = 0xFFF;
constexpr std::array<int64_t, 10> kSpeeds = {110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
constexpr int64_t kCharDelayMax = 50;
constexpr int64_t kCwToneMin = 100, kCwToneMax = 10000;
constexpr int64_t kCwSpeedMin = 20, kCwSpeedMax = 300;
constexpr int64_t kMorseUnitDividend = 6250;
constexpr int64_t kPrintLinesMin = 25, kPrintLinesMax = 400;
constexpr int64_t kSaverSecondsMax = 3600;
constexpr double kLatitudeLimit = 90, kLongitudeLimit = 180;
constexpr int64_t kTimeOffsetLimit = 12;
constexpr int64_t kDxBufMin = 50, kDxBufMax = 1000;
constexpr int64_t kMonBufMin = 50, kMonBufMax = 1500;
constexpr uint8_t kMainBottom25 = 23, kMainBottom50 = 48;
constexpr int64_t kTextColourMax = 15, kBackColourMax = 7;
constexpr char kSoundOnIndicator = 14;  // the note glyph
constexpr char kSoundOffIndicator = 'O';
constexpr std::size_t kModeRejectExamined = 2;
constexpr std::size_t kIotaNumberDigits = 3;
constexpr std::size_t kMacroKeyDigit = 4;  // index of the macro digit in "ALTFn"
constexpr char kEscape = 27;
constexpr char kCarriageReturn = 13;
// Numbers far beyond every range: anything longer is refused as not a number.
constexpr int64_t kNumberLimit = int64_t{1} << 48;

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperCased(std::string text) {
  for (char& c : text) c = UpperCase(c);
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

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

// Index of `value` among the exact texts `choices`, or -1.
int ChoiceIndex(const std::string& value, std::initializer_list<std::string_view> choices) {
  int index = 0;
  for (std::string_view choice : choices) {
    if (value == choice) return index;
    ++index;
  }
  return -1;
}

class ConfigurationReader {
 public:
  ConfigurationReader(Settings& settings, ColourTable& colours, const MessageTable& messages, Memory& memory)
      : settings_(settings), colours_(colours), m_(messages), memory_(memory) {}

  void ProcessLine(const std::string& rawLine) {
    std::string line;
    for (char c : rawLine) {
      if (c != ' ') line += UpperCase(c);
    }
    const std::size_t equals = line.find('=');
    const std::string key = equals == std::string::npos ? std::string() : line.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);

    if (StartsWith(key, "TCOL") || StartsWith(key, "BCOL")) return ColourKey(key, value);
    if (const auto handler = Handlers().find(key); handler != Handlers().end()) {
      return (this->*(handler->second))(key, value);
    }
    if (StartsWith(key, "ALTF")) return MacroKey(key, rawLine);
    Stop(kConfigErrorStart + m_[kUnknownKeyBeforeMessage] + " " + key + " " + m_[kUnknownKeyAfterMessage]);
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
  using Handler = void (ConfigurationReader::*)(const std::string& key, const std::string& value);

  static const std::unordered_map<std::string, Handler>& Handlers() {
    static const std::unordered_map<std::string, Handler> handlers = {
        {"PORT", &ConfigurationReader::Port},
        {"IRQ", &ConfigurationReader::Irq},
        {"IOPORT", &ConfigurationReader::IoPort},
        {"SPEED", &ConfigurationReader::Speed},
        {"PARITY", &ConfigurationReader::Parity},
        {"STOPBITS", &ConfigurationReader::StopBits},
        {"DATABITS", &ConfigurationReader::DataBits},
        {"HANDSHAKE", &ConfigurationReader::Handshake},
        {"CHRDELAY", &ConfigurationReader::CharDelay},
        {"SOUND", &ConfigurationReader::Sound},
        {"ALARMLEVEL", &ConfigurationReader::AlarmLevel},
        {"DXREJECT", &ConfigurationReader::BandLetters},
        {"DXNOBEEP", &ConfigurationReader::BandLetters},
        {"MODEREJECT", &ConfigurationReader::ModeLetters},
        {"MODENOBEEP", &ConfigurationReader::ModeLetters},
        {"CWTONE", &ConfigurationReader::CwTone},
        {"CWSPEED", &ConfigurationReader::CwSpeed},
        {"WWV", &ConfigurationReader::Switch},
        {"ANN", &ConfigurationReader::Switch},
        {"TALK", &ConfigurationReader::Switch},
        {"IOTA", &ConfigurationReader::Switch},
        {"LASTIOTA", &ConfigurationReader::LastIota},
        {"DISK", &ConfigurationReader::Switch},
        {"MOUSE", &ConfigurationReader::Switch},
        {"PRLEN", &ConfigurationReader::PrintLines},
        {"SCRSAVER", &ConfigurationReader::ScreenSaver},
        {"MYLAT", &ConfigurationReader::Position},
        {"MYLONG", &ConfigurationReader::Position},
        {"MYTIME", &ConfigurationReader::MyTime},
        {"MYCALL", &ConfigurationReader::MyCall},
        {"ECHO", &ConfigurationReader::Switch},
        {"DXBUF", &ConfigurationReader::DxBuf},
        {"MONBUF", &ConfigurationReader::MonBuf},
        {"LINES", &ConfigurationReader::Lines},
        {"PASSWORD", &ConfigurationReader::Password},
    };
    return handlers;
  }

  [[noreturn]] static void Stop(std::string line) { throw StartupStop(std::move(line)); }

  // Range texts of the standard error form; each ends with the closing parenthesis.
  std::string Range(std::string_view low, std::string_view high, std::string_view unit = "") const {
    return " " + std::string(low) + " " + m_[kRangeToMessage] + " " + std::string(high) + std::string(unit) + ")";
  }
  std::string LastOf(std::string_view first, std::string_view last) const {
    return " " + std::string(first) + " " + m_[kLastValueMessage] + " " + std::string(last) + ")";
  }

  [[noreturn]] void StandardError(const std::string& key, const std::string& value, const std::string& range) const {
    Stop(kConfigErrorStart + key + " = " + value + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] + range);
  }
  [[noreturn]] void SpecialError(const std::string& key, const std::string& value) const {
    Stop(kConfigErrorStart + key + " = " + value + " " + m_[kInvalidMessage]);
  }
  [[noreturn]] void TfxError(const std::string& key) const {
    Stop(kConfigErrorStart + key + " = " + m_[kInvalidMessage] + " " + m_[kLinkWordMessage] + " TFX");
  }

  // A number within [low, high], or the standard error with `range`.
  int64_t NumberIn(const std::string& key, const std::string& value, int64_t low, int64_t high,
                   const std::string& range) const {
    const std::optional<int64_t> number = ParseWholeNumber(value);
    if (!number || *number < low || *number > high) StandardError(key, value, range);
    return *number;
  }

  // The index of `value` among exact texts, or the standard error with `range`.
  int ExactChoice(const std::string& key, const std::string& value, std::initializer_list<std::string_view> choices,
                  const std::string& range) const {
    const int index = ChoiceIndex(value, choices);
    if (index < 0) StandardError(key, value, range);
    return index;
  }

  bool SerialPortInForce() const { return settings_.port >= 1 && settings_.port <= kSerialPortCount; }

  void Port(const std::string& key, const std::string& value) {
    settings_.port = static_cast<uint8_t>(ExactChoice(key, value, {"1", "2", "3", "4", "5"}, Range("1", "5")) + 1);
  }

  void Irq(const std::string& key, const std::string& value) {
    if (settings_.port == kPortTfx) TfxError(key);
    const auto irq = static_cast<uint8_t>(NumberIn(key, value, kIrqMin, kIrqMax, Range("1", "15")));
    settings_.lastIrq = irq;
    if (SerialPortInForce()) {
      settings_.portIrq[settings_.port] = irq;
      settings_.portBase[settings_.port] = kDefaultPortBase[settings_.port];
    }
  }

  void IoPort(const std::string& key, const std::string& value) {
    if (settings_.port == kPortTfx) TfxError(key);
    const auto base = static_cast<uint16_t>(NumberIn(key, value, kIoPortMin, kIoPortMax, Range("$100", "$FFF")));
    if (!SerialPortInForce()) return;
    settings_.portBase[settings_.port] = base;
    // With no IRQ line read yet the port keeps its interrupt line: line 0 serves no port.
    if (settings_.lastIrq != 0) settings_.portIrq[settings_.port] = settings_.lastIrq;
  }

  void Speed(const std::string& key, const std::string& value) {
    const std::optional<int64_t> speed = ParseWholeNumber(value);
    if (!speed || std::find(kSpeeds.begin(), kSpeeds.end(), *speed) == kSpeeds.end()) {
      Stop(kConfigErrorStart + key + " = " + value + " Bd " + m_[kInvalidMessage]);
    }
    settings_.speed = static_cast<uint16_t>(*speed);
  }

  void Parity(const std::string& key, const std::string& value) {
    static constexpr char kLetters[] = {'k', 'u', 'g'};
    settings_.parity = kLetters[ExactChoice(key, value, {"0", "1", "2"}, LastOf("0, 1", "2"))];
  }

  void StopBits(const std::string& key, const std::string& value) {
    settings_.stopBits = static_cast<uint8_t>(ExactChoice(key, value, {"1", "2"}, LastOf("1", "2")) + 1);
  }

  void DataBits(const std::string& key, const std::string& value) {
    settings_.dataBits = static_cast<uint8_t>(ExactChoice(key, value, {"7", "8"}, LastOf("7", "8")) + 7);
  }

  void Handshake(const std::string& key, const std::string& value) {
    static constexpr char kLetters[] = {'K', 'S', 'H'};
    settings_.handshake = kLetters[ExactChoice(key, value, {"0", "1", "2"}, LastOf("0, 1", "2"))];
  }

  void CharDelay(const std::string& key, const std::string& value) {
    settings_.charDelay = static_cast<uint8_t>(NumberIn(key, value, 0, kCharDelayMax, Range("0", "50")));
  }

  void Sound(const std::string& key, const std::string& value) {
    settings_.soundOn = ExactChoice(key, value, {"0", "1"}, LastOf("0", "1")) == 1;
    settings_.soundIndicator = settings_.soundOn ? kSoundOnIndicator : kSoundOffIndicator;
  }

  void AlarmLevel(const std::string& key, const std::string& value) {
    settings_.alarmLevel = static_cast<uint8_t>(ExactChoice(key, value, {"0", "1", "2", "3"}, Range("0", "3")));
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

  void CwTone(const std::string& key, const std::string& value) {
    const std::string range = " 0 " + m_[kLastValueMessage] + Range("100", "10000");
    const std::optional<int64_t> tone = ParseWholeNumber(value);
    if (!tone || (*tone != 0 && (*tone < kCwToneMin || *tone > kCwToneMax))) StandardError(key, value, range);
    settings_.cwToneHz = static_cast<uint16_t>(*tone);
    settings_.cwOn = *tone != 0;
  }

  void CwSpeed(const std::string& key, const std::string& value) {
    const int64_t speed = NumberIn(key, value, kCwSpeedMin, kCwSpeedMax, Range("20", "300"));
    // Rounded to the nearest millisecond, halves upwards.
    settings_.cwElementMs = static_cast<uint16_t>((2 * kMorseUnitDividend + speed) / (2 * speed));
  }

  void Switch(const std::string& key, const std::string& value) {
    const bool on = ExactChoice(key, value, {"0", "1"}, LastOf("0", "1")) == 1;
    if (key == "WWV") settings_.wwvOn = on;
    else if (key == "ANN") settings_.annOn = on;
    else if (key == "TALK") settings_.talkOn = on;
    else if (key == "IOTA") settings_.iotaOn = on;
    else if (key == "DISK") settings_.diskOn = on;
    else if (key == "MOUSE") settings_.mouseOn = on;
    else settings_.echoOn = on;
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

  void PrintLines(const std::string& key, const std::string& value) {
    settings_.printLines = static_cast<uint16_t>(NumberIn(key, value, kPrintLinesMin, kPrintLinesMax, Range("25", "400")));
  }

  void ScreenSaver(const std::string& key, const std::string& value) {
    settings_.saverSeconds = static_cast<uint16_t>(NumberIn(key, value, 0, kSaverSecondsMax, Range("0", "3600", " [s]")));
    settings_.saverOn = settings_.saverSeconds != 0;
  }

  void Position(const std::string& key, const std::string& value) {
    const bool latitude = key == "MYLAT";
    const double limit = latitude ? kLatitudeLimit : kLongitudeLimit;
    const std::optional<double> degrees = ParseDecimalFraction(value);
    if (!degrees || *degrees < -limit || *degrees > limit) SpecialError(key, value);
    (latitude ? settings_.myLat : settings_.myLong) = *degrees * std::numbers::pi / 180;
  }

  void MyTime(const std::string& key, const std::string& value) {
    const std::optional<int64_t> offset = ParseWholeNumber(value);
    if (!offset || *offset < -kTimeOffsetLimit || *offset > kTimeOffsetLimit) SpecialError(key, value);
    settings_.myTime = static_cast<int16_t>(*offset);
  }

  void MyCall(const std::string& key, const std::string& value) {
    bool letter = false, digit = false, onlyCallCharacters = true;
    for (char c : value) {
      if (c >= 'A' && c <= 'Z') letter = true;
      else if (c >= '0' && c <= '9') digit = true;
      else if (c != '-') onlyCallCharacters = false;
    }
    if (!letter || !digit || !onlyCallCharacters) Stop(kConfigErrorStart + key + "=" + value + " " + m_[kInvalidMessage]);
    settings_.myCall = value.substr(0, kMyCallMax);
  }

  void Password(const std::string&, const std::string& value) { settings_.password = value.substr(0, kPasswordMax); }

  void Lines(const std::string& key, const std::string& value) {
    settings_.mainBottom = ExactChoice(key, value, {"25", "50"}, LastOf("25", "50")) == 0 ? kMainBottom25 : kMainBottom50;
  }

  void DxBuf(const std::string& key, const std::string& value) {
    const int64_t lines = NumberIn(key, value, kDxBufMin, kDxBufMax, Range("50", "1000"));
    ReserveBuffer(key, lines);
    settings_.dxBufLines = static_cast<int32_t>(lines);
  }

  void MonBuf(const std::string& key, const std::string& value) {
    const int64_t lines = NumberIn(key, value, kMonBufMin, kMonBufMax, Range("50", "1500"));
    ReserveBuffer(key, lines);
    settings_.monBufLines = static_cast<int32_t>(lines);
  }

  // The two lines of a buffer memory error: the buffer that did not fit, and smaller values
  // that would. For MONBUF the hint also offers a DXBUF smaller by the same number of lines.
  [[noreturn]] void MemoryError(const std::string& key, int64_t lines, int64_t hint) const {
    std::string hintLine = "    " + m_[kSmallerHintMessage] + " " + key + " < " + std::to_string(hint);
    if (key == "MONBUF") {
      const int64_t fewer = lines - hint;
      hintLine += " " + m_[kLastValueMessage] + " DXBUF < " + std::to_string(settings_.dxBufLines - fewer);
    }
    throw StartupStop(std::vector<std::string>{
        "*** " + m_[kNoMemoryMessage] + " " + m_[kLinkWordMessage] + " " + key + " = " + std::to_string(lines),
        hintLine});
  }

  void ReserveBuffer(const std::string& key, int64_t lines) {
    const uint64_t need = static_cast<uint64_t>(lines) * kWindowLineBytes + kBufferReserveBytes;
    const uint64_t available = memory_.FreeBytes();
    if (available < need) {
      const auto missingLines = static_cast<int64_t>((need - available) / kWindowLineBytes);
      MemoryError(key, lines, lines - missingLines);
    }
    for (int64_t line = 1; line <= lines; ++line) {
      // The hint is the line that did not fit; for MONBUF the DXBUF figure is lower by as many
      // lines as are still missing, as in the total-memory hint above.
      if (memory_.LargestFreeBlock() < kSmallestLineBlock) MemoryError(key, lines, line);
      memory_.NoteReserved(kWindowLineBytes);
    }
  }

  void ColourKey(const std::string& key, const std::string& value) {
    const std::string name = key.substr(4);
    int element = 0;
    for (int k = 1; k <= kColourElementCount; ++k) {
      if (name == kColourElementNames[k - 1]) element = k;
    }
    if (element == 0) {
      Stop(kConfigErrorStart + m_[kUnknownKeyBeforeMessage] + " " + key + " " + m_[kUnknownKeyAfterMessage]);
    }
    const bool text = key[0] == 'T';
    const int64_t high = text ? kTextColourMax : kBackColourMax;
    const std::optional<int64_t> colour = ParseWholeNumber(value);
    if (!colour || *colour < 0 || *colour > high) {
      Stop(kConfigErrorStart + key + "=" + value + " " + m_[kInvalidMessage] + " (" + m_[kAllowedMessage] + " 0 " +
           m_[kRangeToMessage] + (text ? " 15)" : " 7)"));
    }
    colours_.slot[text ? 2 * element - 1 : 2 * element] = static_cast<uint8_t>(*colour);
  }

  void MacroKey(const std::string& key, const std::string& rawLine) {
    if (key.size() <= kMacroKeyDigit || key[kMacroKeyDigit] < '1' || key[kMacroKeyDigit] > '9') return;
    const int number = key[kMacroKeyDigit] - '0';
    std::string text = UpperCased(rawLine);
    const std::size_t open = text.find('"');
    if (open == std::string::npos) return;
    text.erase(0, open + 1);
    if (StartsWith(text, "ESC")) text.replace(0, 3, 1, kEscape);
    const std::size_t close = text.find('"');
    if (close == std::string::npos) return;
    text.resize(close);
    text += kCarriageReturn;
    settings_.macro[number] = text.substr(0, kMacroMax);
  }

  Settings& settings_;
  ColourTable& colours_;
  const MessageTable& m_;
  Memory& memory_;
};

}  // namespace

void ReadConfiguration(const std::filesystem::path& dir, Settings& settings, ColourTable& colours,
                       const MessageTable& messages, Memory& memory) {
  const std::filesystem::path file = dir / kConfigurationFileName;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) throw StartupStop(kConfigFileNotFound);
  std::ifstream in(file, std::ios::binary);
  if (!in || status.type() == std::filesystem::file_type::directory) throw StartupStop(kConfigFileNotOpened);

  ConfigurationReader reader(settings, colours, messages, memory);
  std::string line;
  while (ReadTextLine(in, kConfigLineMax, line)) {
    if (line.empty() || line[0] == '#') continue;
    reader.ProcessLine(line);
  }
  if (in.bad()) throw StartupStop(kConfigFileUnreadable);
  reader.CheckRequiredKeys();
}

}  // namespace korval
