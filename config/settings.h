#pragma once
// Every value read from KORVAL.CFG, with its default when the key is absent.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/node_address.h"

namespace korval {

// Bands of the spot filter and alarm mask: letters A-N, then S (satellite), then O (60 m).
constexpr int kBandFlagCount = 16;
// Index of a band letter in the flag arrays, or -1 for a letter that names no band.
inline int BandFlagIndex(char letter) {
  if (letter >= 'A' && letter <= 'N') return letter - 'A';
  if (letter == 'S') return 14;
  if (letter == 'O') return 15;
  return -1;
}
// Modes of the filter and mask: C (CW), S (SSB), R (RTTY).
constexpr int kModeFlagCount = 3;
inline int ModeFlagIndex(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'S': return 1;
    case 'R': return 2;
    default: return -1;
  }
}

// Band and mode flags of one list (accepted / alarm on = true).
struct BandModeFlags {
  std::array<bool, kBandFlagCount> band{};
  std::array<bool, kModeFlagCount> mode{};
  BandModeFlags() { band.fill(true); mode.fill(true); }
  bool operator==(const BandModeFlags&) const = default;
};

// NEEDEDONLY: which statuses of a spot are shown (sought calls always are).
enum class NeededOnly : uint8_t {
  Off = 0,                     // every spot
  NotWorkedOrUnconfirmed = 1,  // not worked, all-time new, unconfirmed, and the same for IOTA
  NotWorked = 2,               // not worked, all-time new, IOTA not worked
};
constexpr int kNeededOnlyHighest = 2;

// IOTA continents in the order the configuration checks them.
constexpr int kContinentCount = 7;
constexpr std::array<const char*, kContinentCount> kContinentCodes = {"EU", "AF", "AN", "AS", "NA", "OC", "SA"};
// The place of a two-letter code (as written, upper case) in kContinentCodes; -1 for none.
constexpr int ContinentIndexOf(std::string_view code) {
  for (int c = 0; c < kContinentCount; ++c) {
    if (code == kContinentCodes[static_cast<std::size_t>(c)]) return c;
  }
  return -1;
}
constexpr std::array<int, kContinentCount> kIotaCapacity = {180, 135, 50, 200, 250, 285, 100};
// SPOTTERCONT as a set of continents, bit c for kContinentCodes[c]; no bit (or every bit) set: the
// spotters of every continent.
constexpr uint8_t kAllContinents = (1u << kContinentCount) - 1;

constexpr int kMacroCount = 9;
constexpr std::size_t kMacroMax = 78;
constexpr std::size_t kMyCallMax = 9;
constexpr std::size_t kPasswordMax = 255;
// Rig control: the largest Hamlib model number and the longest port name taken.
constexpr uint32_t kRigModelMax = 99999;
constexpr std::size_t kRigPortMax = 200;

struct Settings {
  uint8_t port = 0;  // 1-4 COM1-COM4, 5 the network TNC, 0 none
  std::array<uint16_t, 5> portBase = {0, 0x3F8, 0x2F8, 0x3E8, 0x2E8};  // index 1..4
  std::array<uint8_t, 5> portIrq = {0, 4, 3, 4, 3};                     // index 1..4
  uint8_t lastIrq = 0;
  uint16_t speed = 0;
  uint8_t dataBits = 0;
  char parity = 0;       // 'k' none, 'u' odd, 'g' even; 0 when not set
  uint8_t stopBits = 0;  // 0 means one stop bit
  char handshake = 0;    // 'K', 'S', 'H'; 0 when not set (taken as 'K')
  uint8_t charDelay = 0; // ms after each character sent
  bool soundOn = false;
  uint8_t alarmLevel = 0;
  BandModeFlags spotFilter;  // DXREJECT / MODEREJECT
  BandModeFlags alarmMask;   // DXNOBEEP / MODENOBEEP
  uint16_t cwToneHz = 0;
  bool cwOn = false;
  uint16_t cwElementMs = 0;
  bool wwvOn = false, annOn = false, talkOn = false;
  bool iotaOn = false;
  bool diskOn = false;
  bool mouseOn = false;
  bool echoOn = false;
  std::array<int, kContinentCount> iotaLimit = kIotaCapacity;
  uint16_t printLines = 0;
  uint16_t saverSeconds = 0;
  bool saverOn = false;
  double myLat = 0, myLong = 0;  // radians
  int16_t myTime = 0;
  std::string myCall = "XX0XX";
  // What KORVAL.CFG named: without them the built-in call and 0/0 stand in, and the start says so.
  bool myCallGiven = false;
  bool positionGiven = false;  // MYLOC, or both MYLAT and MYLONG
  std::vector<NodeAddress> nodes;  // NODE: the network TNC's nodes, in the order they are tried
  int32_t dxBufLines = 0;
  int32_t monBufLines = 0;
  uint8_t mainBottom = 0;  // 23 for LINES=25, 48 for LINES=50; 0 when not set
  std::string password;
  std::array<std::string, kMacroCount + 1> macro;  // index 1..9
  // Rig control through Hamlib: the model number (0: no rig; 2: a rigctld on the network), the
  // serial device or host:port (empty: the model's own default) and the serial speed (0: the
  // model's own).
  uint32_t rigModel = 0;
  std::string rigPort;
  uint32_t rigSpeed = 0;
  // BANDMAPAGE: minutes a station stays in the band map after its last spot.
  uint16_t bandMapAgeMinutes = 30;
  // A TCOLNEW or BCOLNEW line: countries worked in no slot at all get a status of their own.
  bool allTimeNewOn = false;
  // The filters beside DXREJECT/MODEREJECT that hide a spot without dropping it (it is still
  // logged): by its status, and by the continent of its spotter. Changed by the filter box.
  NeededOnly neededOnly = NeededOnly::Off;
  uint8_t spotterContinents = 0;  // 0: all

  int Lines() const { return mainBottom + 2; }
};

// The colour elements, k = 1..18; slot 2k-1 is the text colour, slot 2k the background. NEW (a
// country worked in no slot at all) came after the first 17.
enum ColourElement : int {
  kInfo = 1, kNoCfm, kNoWkd, kSta, kMon, kShow, kVidInv, kFile, kSearch, kErr,
  kMonWin, kInput, kTx, kTalk, kIotaW, kIotaM, kDxStn, kAllTimeNew
};
constexpr int kColourElementCount = 18;
constexpr std::array<const char*, kColourElementCount> kColourElementNames = {
    "INFO", "NOCFM", "NOWKD", "STA", "MON", "SHOW", "VIDINV", "FILE", "SEARCH",
    "ERR", "MONWIN", "INPUT", "TX", "TALK", "IOTAW", "IOTAM", "DXSTN", "NEW"};
// NEW where only one of TCOLNEW/BCOLNEW is set: white on red, apart from NOWKD's light red on blue.
constexpr uint8_t kAllTimeNewTextDefault = 15;
constexpr uint8_t kAllTimeNewBackDefault = 4;

struct ColourTable {
  std::array<uint8_t, 2 * kColourElementCount + 1> slot = DefaultSlots();  // index 1..36, 0 unused

  uint8_t Text(ColourElement k) const { return slot[2 * k - 1]; }
  uint8_t Back(ColourElement k) const { return slot[2 * k]; }
  // Attribute byte of an element: text colour + 16 * background.
  uint8_t Attribute(ColourElement k) const { return static_cast<uint8_t>(Text(k) + 16 * Back(k)); }

 private:
  static constexpr std::array<uint8_t, 2 * kColourElementCount + 1> DefaultSlots() {
    std::array<uint8_t, 2 * kColourElementCount + 1> slots{};
    slots[2 * kAllTimeNew - 1] = kAllTimeNewTextDefault;
    slots[2 * kAllTimeNew] = kAllTimeNewBackDefault;
    return slots;
  }
};

}  // namespace korval
