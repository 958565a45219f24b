/*
 * Defines the key codes as compile-time constants and computes them from typed characters or
 * function key numbers. A code holds the scan code in its high byte and the character in its low
 * byte, so two keys can share either half and only the whole value identifies one. A typed byte
 * goes through KeyForCharacter, or through AltKeyForCharacter when Alt is held, and both take scan
 * codes from ScanCodeOfAscii, which models a US keyboard. The static_asserts at the end tie
 * samples of the computed codes to the named constants.
 */
#pragma once
// The 16-bit key codes of the PC keyboard BIOS (scan code * 256 + character; 0 as character for
// extended keys), which is what every key handler of the program compares against.
#include <cstdint>

namespace korval {

using KeyCode = uint16_t;

constexpr uint8_t KeyCharacter(KeyCode code) { return static_cast<uint8_t>(code & 0xFF); }
constexpr uint8_t KeyScanCode(KeyCode code) { return static_cast<uint8_t>(code >> 8); }
// MakeKey(0x1E, 'a') gives 0x1E61; a character of 0 makes an extended key.
constexpr KeyCode MakeKey(uint8_t scanCode, uint8_t character) {
  return static_cast<KeyCode>((scanCode << 8) | character);
}

// Keys with a character.
inline constexpr KeyCode kKeyEsc = 0x011B;
inline constexpr KeyCode kKeyEnter = 0x1C0D;
// Shares scan code 1Ch with Enter and differs only in the character. KeyForCharacter turns a bare
// 0Ah into kKeyEnter, so it never returns this code.
inline constexpr KeyCode kKeyCtrlEnter = 0x1C0A;
inline constexpr KeyCode kKeyBackspace = 0x0E08;
inline constexpr KeyCode kKeyCtrlBackspace = 0x0E7F;
inline constexpr KeyCode kKeyTab = 0x0F09;
inline constexpr KeyCode kKeySpace = 0x3920;

// Extended keys without a character.
inline constexpr KeyCode kKeyShiftTab = 0x0F00;
// Same scan code as Esc, told apart by the character 0.
inline constexpr KeyCode kKeyAltEsc = 0x0100;
inline constexpr KeyCode kKeyAltBackspace = 0x0E00;
inline constexpr KeyCode kKeyAltEnter = 0x1C00;
// 03h is the scan code of the 2 key, which carries the @ when shifted.
inline constexpr KeyCode kKeyCtrlSpace = 0x0300;  // Ctrl-@ / Ctrl-Space: character 0

// Alt-letters: the scan code of the letter's key, character 0.
inline constexpr KeyCode kKeyAltQ = 0x1000;
inline constexpr KeyCode kKeyAltW = 0x1100;
inline constexpr KeyCode kKeyAltE = 0x1200;
inline constexpr KeyCode kKeyAltR = 0x1300;
inline constexpr KeyCode kKeyAltT = 0x1400;
inline constexpr KeyCode kKeyAltY = 0x1500;
inline constexpr KeyCode kKeyAltU = 0x1600;
inline constexpr KeyCode kKeyAltI = 0x1700;
inline constexpr KeyCode kKeyAltO = 0x1800;
inline constexpr KeyCode kKeyAltP = 0x1900;
inline constexpr KeyCode kKeyAltA = 0x1E00;
inline constexpr KeyCode kKeyAltS = 0x1F00;
inline constexpr KeyCode kKeyAltD = 0x2000;
inline constexpr KeyCode kKeyAltF = 0x2100;
inline constexpr KeyCode kKeyAltG = 0x2200;
inline constexpr KeyCode kKeyAltH = 0x2300;
inline constexpr KeyCode kKeyAltJ = 0x2400;
inline constexpr KeyCode kKeyAltK = 0x2500;
inline constexpr KeyCode kKeyAltL = 0x2600;
inline constexpr KeyCode kKeyAltZ = 0x2C00;
inline constexpr KeyCode kKeyAltX = 0x2D00;
inline constexpr KeyCode kKeyAltC = 0x2E00;
inline constexpr KeyCode kKeyAltV = 0x2F00;
inline constexpr KeyCode kKeyAltB = 0x3000;
inline constexpr KeyCode kKeyAltN = 0x3100;
inline constexpr KeyCode kKeyAltM = 0x3200;

// Alt with the digit row: Alt-1 ... Alt-9, Alt-0, Alt-minus, Alt-equals.
inline constexpr KeyCode kKeyAlt1 = 0x7800;
// These are not the digits' own scan codes (02h for the 1 key) but a separate run. Alt-1 to Alt-9
// must stay 0x100 apart, as AltKeyForCharacter calculates with that step.
inline constexpr KeyCode kKeyAlt2 = 0x7900;
inline constexpr KeyCode kKeyAlt3 = 0x7A00;
inline constexpr KeyCode kKeyAlt4 = 0x7B00;
inline constexpr KeyCode kKeyAlt5 = 0x7C00;
inline constexpr KeyCode kKeyAlt6 = 0x7D00;
inline constexpr KeyCode kKeyAlt7 = 0x7E00;
inline constexpr KeyCode kKeyAlt8 = 0x7F00;
inline constexpr KeyCode kKeyAlt9 = 0x8000;
inline constexpr KeyCode kKeyAlt0 = 0x8100;
inline constexpr KeyCode kKeyAltMinus = 0x8200;
inline constexpr KeyCode kKeyAltEquals = 0x8300;

// Function keys.
inline constexpr KeyCode kKeyF1 = 0x3B00;
inline constexpr KeyCode kKeyF2 = 0x3C00;
inline constexpr KeyCode kKeyF3 = 0x3D00;
inline constexpr KeyCode kKeyF4 = 0x3E00;
inline constexpr KeyCode kKeyF5 = 0x3F00;
inline constexpr KeyCode kKeyF6 = 0x4000;
inline constexpr KeyCode kKeyF7 = 0x4100;
inline constexpr KeyCode kKeyF8 = 0x4200;
inline constexpr KeyCode kKeyF9 = 0x4300;
inline constexpr KeyCode kKeyF10 = 0x4400;
// F11 and F12 do not follow on from F10 (44h), which is why the function key helpers treat them
// separately.
inline constexpr KeyCode kKeyF11 = 0x8500;
inline constexpr KeyCode kKeyF12 = 0x8600;

// Only the ends of the F1-F10 run are named for Shift and Ctrl; the codes between come from
// ShiftFunctionKey and CtrlFunctionKey.
inline constexpr KeyCode kKeyShiftF1 = 0x5400;
inline constexpr KeyCode kKeyShiftF10 = 0x5D00;
inline constexpr KeyCode kKeyShiftF11 = 0x8700;
inline constexpr KeyCode kKeyShiftF12 = 0x8800;
inline constexpr KeyCode kKeyCtrlF1 = 0x5E00;
inline constexpr KeyCode kKeyCtrlF10 = 0x6700;
inline constexpr KeyCode kKeyCtrlF11 = 0x8900;
inline constexpr KeyCode kKeyCtrlF12 = 0x8A00;

inline constexpr KeyCode kKeyAltF1 = 0x6800;
inline constexpr KeyCode kKeyAltF2 = 0x6900;
inline constexpr KeyCode kKeyAltF3 = 0x6A00;
inline constexpr KeyCode kKeyAltF4 = 0x6B00;
inline constexpr KeyCode kKeyAltF5 = 0x6C00;
inline constexpr KeyCode kKeyAltF6 = 0x6D00;
inline constexpr KeyCode kKeyAltF7 = 0x6E00;
inline constexpr KeyCode kKeyAltF8 = 0x6F00;
inline constexpr KeyCode kKeyAltF9 = 0x7000;
inline constexpr KeyCode kKeyAltF10 = 0x7100;
inline constexpr KeyCode kKeyAltF11 = 0x8B00;
inline constexpr KeyCode kKeyAltF12 = 0x8C00;

// The cursor block.
inline constexpr KeyCode kKeyHome = 0x4700;
inline constexpr KeyCode kKeyUp = 0x4800;
inline constexpr KeyCode kKeyPgUp = 0x4900;
inline constexpr KeyCode kKeyLeft = 0x4B00;
inline constexpr KeyCode kKeyRight = 0x4D00;
inline constexpr KeyCode kKeyEnd = 0x4F00;
inline constexpr KeyCode kKeyDown = 0x5000;
inline constexpr KeyCode kKeyPgDn = 0x5100;
inline constexpr KeyCode kKeyIns = 0x5200;
inline constexpr KeyCode kKeyDel = 0x5300;

// The Ctrl codes keep no fixed distance from the plain keys, so they cannot be calculated from
// them.
inline constexpr KeyCode kKeyCtrlLeft = 0x7300;
inline constexpr KeyCode kKeyCtrlRight = 0x7400;
inline constexpr KeyCode kKeyCtrlEnd = 0x7500;
inline constexpr KeyCode kKeyCtrlPgDn = 0x7600;
inline constexpr KeyCode kKeyCtrlHome = 0x7700;
inline constexpr KeyCode kKeyCtrlPgUp = 0x8400;
inline constexpr KeyCode kKeyCtrlUp = 0x8D00;
inline constexpr KeyCode kKeyCtrlDown = 0x9100;
inline constexpr KeyCode kKeyCtrlIns = 0x9200;
inline constexpr KeyCode kKeyCtrlDel = 0x9300;

// Each Alt code here is the plain key's scan code plus 50h: Home 47h becomes 97h, Del 53h becomes
// A3h.
inline constexpr KeyCode kKeyAltHome = 0x9700;
inline constexpr KeyCode kKeyAltUp = 0x9800;
inline constexpr KeyCode kKeyAltPgUp = 0x9900;
inline constexpr KeyCode kKeyAltLeft = 0x9B00;
inline constexpr KeyCode kKeyAltRight = 0x9D00;
inline constexpr KeyCode kKeyAltEnd = 0x9F00;
inline constexpr KeyCode kKeyAltDown = 0xA000;
inline constexpr KeyCode kKeyAltPgDn = 0xA100;
inline constexpr KeyCode kKeyAltIns = 0xA200;
inline constexpr KeyCode kKeyAltDel = 0xA300;

// The helpers below carry their own limits, so raising this number alone adds no keys.
inline constexpr int kFunctionKeyCount = 12;

// F1 ... F12 for n = 1 ... 12; 0 for any other n.
constexpr KeyCode FunctionKey(int n) {
  // For n = 5 this is 0x3B00 + 4 * 0x100 = 0x3F00, which is kKeyF5.
  if (n >= 1 && n <= 10) return static_cast<KeyCode>(kKeyF1 + (n - 1) * 0x100);
  if (n == 11) return kKeyF11;
  if (n == 12) return kKeyF12;
  return 0;
}
// Numbered like FunctionKey: n = 3 gives 0x5600, and an n outside 1-12 gives 0, which no named key
// uses.
constexpr KeyCode ShiftFunctionKey(int n) {
  if (n >= 1 && n <= 10) return static_cast<KeyCode>(kKeyShiftF1 + (n - 1) * 0x100);
  if (n == 11) return kKeyShiftF11;
  if (n == 12) return kKeyShiftF12;
  return 0;
}
// The run from 0x5E00 ends at 0x6700 for n = 10, matching kKeyCtrlF10.
constexpr KeyCode CtrlFunctionKey(int n) {
  if (n >= 1 && n <= 10) return static_cast<KeyCode>(kKeyCtrlF1 + (n - 1) * 0x100);
  if (n == 11) return kKeyCtrlF11;
  if (n == 12) return kKeyCtrlF12;
  return 0;
}
// The run from 0x6800 ends at 0x7100 for n = 10; a static_assert below checks this end.
constexpr KeyCode AltFunctionKey(int n) {
  if (n >= 1 && n <= 10) return static_cast<KeyCode>(kKeyAltF1 + (n - 1) * 0x100);
  if (n == 11) return kKeyAltF11;
  if (n == 12) return kKeyAltF12;
  return 0;
}

// Scan code of the US keyboard key that produces an ASCII character (shifted or not); 0 when
// no key does.
constexpr uint8_t ScanCodeOfAscii(uint8_t ch) {
  // Each row and its shifted twin must line up position by position, because the index is added to
  // the row's first scan code: 7 and & both stand at index 6 and give 08h.
  constexpr char kRow1[] = "1234567890-=";        // scan 02h ... 0Dh
  constexpr char kRow1Shift[] = "!@#$%^&*()_+";
  constexpr char kRow2[] = "qwertyuiop[]";        // scan 10h ... 1Bh
  constexpr char kRow2Shift[] = "QWERTYUIOP{}";
  constexpr char kRow3[] = "asdfghjkl;'`";        // scan 1Eh ... 29h
  constexpr char kRow3Shift[] = "ASDFGHJKL:\"~";
  constexpr char kRow4[] = "\\zxcvbnm,./";        // scan 2Bh ... 35h
  constexpr char kRow4Shift[] = "|ZXCVBNM<>?";
  for (int i = 0; i < 12; ++i) {
    if (ch == static_cast<uint8_t>(kRow1[i]) || ch == static_cast<uint8_t>(kRow1Shift[i])) return static_cast<uint8_t>(0x02 + i);
    if (ch == static_cast<uint8_t>(kRow2[i]) || ch == static_cast<uint8_t>(kRow2Shift[i])) return static_cast<uint8_t>(0x10 + i);
    if (ch == static_cast<uint8_t>(kRow3[i]) || ch == static_cast<uint8_t>(kRow3Shift[i])) return static_cast<uint8_t>(0x1E + i);
  }
  // The last row has 11 keys, one fewer than the others. A twelfth step would compare with the
  // string's closing zero, and a ch of 0 would then get a scan code instead of 0.
  for (int i = 0; i < 11; ++i) {
    if (ch == static_cast<uint8_t>(kRow4[i]) || ch == static_cast<uint8_t>(kRow4Shift[i])) return static_cast<uint8_t>(0x2B + i);
  }
  if (ch == ' ') return 0x39;
  return 0;
}

// The BIOS code for a typed character byte (code page 437): Enter, Backspace, Tab and Esc get
// their keys (LF counts as Enter, since terminals send either), Ctrl-letters the letter's scan
// code, printable ASCII the scan code of its US key, everything above 127 scan code 0.
constexpr KeyCode KeyForCharacter(uint8_t ch) {
  // These cases must come before the Ctrl-letter range below, which contains 08h, 09h, 0Ah and
  // 0Dh. As a result Ctrl-H, Ctrl-I, Ctrl-J and Ctrl-M arrive as Backspace, Tab and Enter.
  switch (ch) {
    case 0x00: return kKeyCtrlSpace;
    case 0x08: return kKeyBackspace;
    case 0x09: return kKeyTab;
    case 0x0A: return kKeyEnter;
    case 0x0D: return kKeyEnter;
    case 0x1B: return kKeyEsc;
    // The four control codes after Esc belong to Ctrl with \, ], ^ and _, so they take the scan
    // codes of those keys, ^ being on the 6 key and _ on the minus key.
    case 0x1C: return MakeKey(0x2B, 0x1C);
    case 0x1D: return MakeKey(0x1B, 0x1D);
    case 0x1E: return MakeKey(0x07, 0x1E);
    case 0x1F: return MakeKey(0x0C, 0x1F);
    case 0x7F: return kKeyBackspace;  // what terminals send for the Backspace key
    default: break;
  }
  // Code 03h becomes 'c', whose key is 2Eh, so Ctrl-C is 0x2E03.
  if (ch >= 0x01 && ch <= 0x1A) return MakeKey(ScanCodeOfAscii(static_cast<uint8_t>('a' + ch - 1)), ch);
  // Only 20h-7Eh get this far, and each has a US key: ? gives 0x353F.
  if (ch < 0x80) return MakeKey(ScanCodeOfAscii(ch), ch);
  return MakeKey(0, ch);
}

// Alt with a letter (either case) or a digit; 0 for anything else.
constexpr KeyCode AltKeyForCharacter(uint8_t ch) {
  // Folding the case first lets one range test serve both, so 'M' and 'm' give the same code.
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch + ('a' - 'A'));
  if (ch >= 'a' && ch <= 'z') return MakeKey(ScanCodeOfAscii(ch), 0);
  // ScanCodeOfAscii would give the plain digit's scan code here, so the code is counted from Alt-1
  // instead: '5' gives 0x7800 + 4 * 0x100 = 0x7C00.
  if (ch >= '1' && ch <= '9') return static_cast<KeyCode>(kKeyAlt1 + (ch - '1') * 0x100);
  // 0 sorts before 1 in ASCII but follows 9 on the keyboard, so the formula above does not fit it.
  if (ch == '0') return kKeyAlt0;
  if (ch == '-') return kKeyAltMinus;
  if (ch == '=') return kKeyAltEquals;
  return 0;
}

// A shifted row or a mistyped constant among these samples stops the build rather than leaving a
// key dead.
static_assert(AltKeyForCharacter('x') == kKeyAltX && AltKeyForCharacter('M') == kKeyAltM);
static_assert(AltKeyForCharacter('q') == kKeyAltQ && AltKeyForCharacter('l') == kKeyAltL);
static_assert(KeyForCharacter('a') == 0x1E61 && KeyForCharacter('Z') == 0x2C5A);
static_assert(FunctionKey(10) == kKeyF10 && AltFunctionKey(10) == kKeyAltF10);

}  // namespace korval
