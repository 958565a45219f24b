#include "platform/key_decoder.h"

#include <array>
#include <vector>

#include "platform/cp437.h"

namespace korval {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kDel = 0x7F;

// Modifier bits of the xterm parameter (parameter - 1).
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;
constexpr int kModMeta = 8;

// The cursor block: plain, with Ctrl, with Alt.
enum CursorKey { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDelete };
struct CursorCodes {
  KeyCode plain, ctrl, alt;
};
constexpr std::array<CursorCodes, 10> kCursorCodes = {{
    {kKeyUp, kKeyCtrlUp, kKeyAltUp},
    {kKeyDown, kKeyCtrlDown, kKeyAltDown},
    {kKeyLeft, kKeyCtrlLeft, kKeyAltLeft},
    {kKeyRight, kKeyCtrlRight, kKeyAltRight},
    {kKeyHome, kKeyCtrlHome, kKeyAltHome},
    {kKeyEnd, kKeyCtrlEnd, kKeyAltEnd},
    {kKeyPgUp, kKeyCtrlPgUp, kKeyAltPgUp},
    {kKeyPgDn, kKeyCtrlPgDn, kKeyAltPgDn},
    {kKeyIns, kKeyCtrlIns, kKeyAltIns},
    {kKeyDel, kKeyCtrlDel, kKeyAltDel},
}};

bool HasAlt(int mods) { return (mods & (kModAlt | kModMeta)) != 0; }

KeyCode Cursor(CursorKey key, int mods) {
  if (HasAlt(mods)) return kCursorCodes[key].alt;
  if (mods & kModCtrl) return kCursorCodes[key].ctrl;
  return kCursorCodes[key].plain;
}

KeyCode Function(int n, int mods) {
  if (HasAlt(mods)) return AltFunctionKey(n);
  if (mods & kModCtrl) return CtrlFunctionKey(n);
  if (mods & kModShift) return ShiftFunctionKey(n);
  return FunctionKey(n);
}

// The finals that SS3 and CSI sequences share: the arrows, Home, End and F1-F4; 0 for any other.
KeyCode ArrowHomeEndOrF1ToF4(char final, int mods) {
  switch (final) {
    case 'A': return Cursor(kUp, mods);
    case 'B': return Cursor(kDown, mods);
    case 'C': return Cursor(kRight, mods);
    case 'D': return Cursor(kLeft, mods);
    case 'H': return Cursor(kHome, mods);
    case 'F': return Cursor(kEnd, mods);
    case 'P': case 'Q': case 'R': case 'S': return Function(final - 'P' + 1, mods);
    default: return 0;
  }
}

// The key of "CSI n ~" (vt220, xterm, linux console, rxvt, tmux); 0 for numbers we do not know.
KeyCode TildeKey(int n, int mods) {
  switch (n) {
    case 1: case 7: return Cursor(kHome, mods);
    case 2: return Cursor(kIns, mods);
    case 3: return Cursor(kDelete, mods);
    case 4: case 8: return Cursor(kEnd, mods);
    case 5: return Cursor(kPgUp, mods);
    case 6: return Cursor(kPgDn, mods);
    case 11: case 12: case 13: case 14: case 15: return Function(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return Function(n - 11, mods);
    case 23: case 24: return Function(n - 12, mods);
    default: return 0;
  }
}

// A character with modifiers, as the extended keyboard reports (CSI u, xterm modifyOtherKeys) give it.
KeyCode CodePointKey(int codePoint, int mods) {
  if (codePoint == 9 && (mods & kModShift)) return kKeyShiftTab;
  if (codePoint < 0x80 && codePoint >= 0) {
    const auto ch = static_cast<uint8_t>(codePoint);
    if (HasAlt(mods)) {
      if (ch == kDel || ch == 8) return kKeyAltBackspace;
      if (ch == 13) return kKeyAltEnter;
      if (const KeyCode alt = AltKeyForCharacter(ch)) return alt;
    }
    if ((mods & kModCtrl) && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) {
      return KeyForCharacter(static_cast<uint8_t>(ch & 0x1F));
    }
    return KeyForCharacter(ch);
  }
  if (const auto ch = UnicodeToCp437(static_cast<char32_t>(codePoint))) return MakeKey(0, *ch);
  return 0;
}

struct Params {
  char marker = 0;  // '<', '?', '>' or '=' before the numbers
  std::vector<int> values;
  int At(std::size_t i, int fallback) const { return i < values.size() && values[i] > 0 ? values[i] : fallback; }
  // The modifier bits from a parameter that holds 1 + modifiers.
  int ModsAt(std::size_t i) const { return At(i, 1) - 1; }
};

Params ParseParams(std::string_view text) {
  Params p;
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '<' || text[0] == '?' || text[0] == '>' || text[0] == '=')) p.marker = text[i++];
  constexpr int kMaxParam = 100000;  // anything larger is noise, not a key
  int value = 0;
  bool inSub = false;  // after ':' only the first field counts
  bool any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ';') {
      p.values.push_back(value);
      value = 0;
      inSub = false;
      any = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub) {
      value = value < kMaxParam ? value * 10 + (c - '0') : value;
      any = true;
    }
  }
  if (any || !p.values.empty() || value != 0) p.values.push_back(value);
  return p;
}

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

void KeyDecoder::EmitKey(KeyCode code) {
  if (code == 0) return;
  DecodedInput d;
  d.kind = DecodedInput::Kind::Key;
  d.key = code;
  decoded_.push_back(d);
}

void KeyDecoder::EmitMouse(const MouseReport& report) {
  DecodedInput d;
  d.kind = DecodedInput::Kind::Mouse;
  d.mouse = report;
  decoded_.push_back(d);
}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  Decode(false);
}

void KeyDecoder::Flush() { Decode(true); }

bool KeyDecoder::Next(DecodedInput& out) {
  if (decoded_.empty()) return false;
  out = decoded_.front();
  decoded_.pop_front();
  return true;
}

void KeyDecoder::Decode(bool flushing) {
  std::size_t used = 0;
  while (used < pending_.size()) {
    const std::size_t n = DecodeOne(std::string_view(pending_).substr(used), flushing);
    if (n == 0) break;
    used += n;
  }
  pending_.erase(0, used);
}

std::size_t KeyDecoder::DecodeOne(std::string_view s, bool flushing) {
  const auto b = static_cast<uint8_t>(s[0]);
  if (b == kEsc) return DecodeEscape(s, flushing);
  if (b >= 0x80) return DecodeUtf8(s, flushing);
  EmitKey(KeyForCharacter(b));
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view s, bool flushing) {
  if (s.size() < 2) {
    if (!flushing) return 0;
    EmitKey(kKeyEsc);
    return 1;
  }
  const auto next = static_cast<uint8_t>(s[1]);
  if (next == '[' || next == 'O') {
    if (s.size() == 2) {
      if (!flushing) return 0;
      // Split off in time: Esc then '[' as typed, or Alt-O.
      if (next == 'O') {
        EmitKey(kKeyAltO);
        return 2;
      }
      EmitKey(kKeyEsc);
      return 1;
    }
    return DecodeSequence(s, flushing, false);
  }
  if (next == kEsc) {
    // rxvt sends Alt-<key> as ESC before the key's own sequence.
    if (s.size() == 2) {
      if (!flushing) return 0;
      EmitKey(kKeyEsc);
      return 1;
    }
    const auto third = static_cast<uint8_t>(s[2]);
    if (third == '[' || third == 'O') {
      const std::size_t n = DecodeSequence(s.substr(1), flushing, true);
      return n == 0 ? 0 : n + 1;
    }
    EmitKey(kKeyEsc);
    return 1;
  }
  if (next == kDel || next == 0x08) {
    EmitKey(kKeyAltBackspace);
    return 2;
  }
  if (next == 0x0D) {
    EmitKey(kKeyAltEnter);
    return 2;
  }
  if (const KeyCode alt = AltKeyForCharacter(next)) {
    EmitKey(alt);
    return 2;
  }
  EmitKey(kKeyEsc);
  return 1;
}

std::size_t KeyDecoder::DecodeSequence(std::string_view s, bool flushing, bool alt) {
  // s = ESC, '[' or 'O', then parameters, intermediates and a final byte.
  const bool ss3 = s[1] == 'O';
  const int altMods = alt ? kModAlt : 0;
  if (s.size() < 3) return flushing ? s.size() : 0;

  if (!ss3 && s[2] == '[') {  // linux console F1 ... F5: ESC [ [ A ... E
    if (s.size() < 4) return flushing ? s.size() : 0;
    const char f = s[3];
    if (f >= 'A' && f <= 'E') EmitKey(Function(f - 'A' + 1, altMods));
    return 4;
  }

  std::size_t i = 2;
  while (i < s.size() && static_cast<uint8_t>(s[i]) >= 0x30 && static_cast<uint8_t>(s[i]) <= 0x3F) ++i;
  const std::size_t paramEnd = i;
  while (i < s.size() && s[i] != '$' && static_cast<uint8_t>(s[i]) >= 0x20 && static_cast<uint8_t>(s[i]) <= 0x2F) ++i;
  if (i >= s.size()) return flushing ? s.size() : 0;
  const auto final = static_cast<uint8_t>(s[i]);
  if (final != '$' && (final < 0x40 || final > 0x7E)) return i;  // broken sequence: drop what came so far
  const Params p = ParseParams(s.substr(2, paramEnd - 2));
  const bool plain = paramEnd == 2 && i == 2;  // no parameters, no intermediates

  if (ss3) {
    // Application cursor and keypad keys; an old form puts the modifier in the only parameter.
    const int mods = p.ModsAt(0) | altMods;
    if (const KeyCode key = ArrowHomeEndOrF1ToF4(final, mods)) {
      EmitKey(key);
      return i + 1;
    }
    switch (final) {
      case 'M': EmitKey(HasAlt(mods) ? kKeyAltEnter : kKeyEnter); break;
      case 'a': EmitKey(Cursor(kUp, mods | kModCtrl)); break;  // rxvt Ctrl-arrows
      case 'b': EmitKey(Cursor(kDown, mods | kModCtrl)); break;
      case 'c': EmitKey(Cursor(kRight, mods | kModCtrl)); break;
      case 'd': EmitKey(Cursor(kLeft, mods | kModCtrl)); break;
      case 'j': EmitKey(KeyForCharacter('*')); break;
      case 'k': EmitKey(KeyForCharacter('+')); break;
      case 'l': EmitKey(KeyForCharacter(',')); break;
      case 'm': EmitKey(KeyForCharacter('-')); break;
      case 'n': EmitKey(KeyForCharacter('.')); break;
      case 'o': EmitKey(KeyForCharacter('/')); break;
      case 'X': EmitKey(KeyForCharacter('=')); break;
      default:
        if (final >= 'p' && final <= 'y') EmitKey(KeyForCharacter(static_cast<uint8_t>('0' + final - 'p')));
        break;
    }
    return i + 1;
  }

  if (final == 'M' && plain) {  // X10 mouse: ESC [ M, then button, column, row as bytes + 32
    constexpr int kX10Offset = 32;
    if (s.size() < i + 4) return flushing ? s.size() : 0;
    const int cb = static_cast<uint8_t>(s[i + 1]) - kX10Offset;
    MouseReport r;
    r.motion = (cb & 32) != 0;
    r.button = (cb & 64) ? 64 + (cb & 3) : (cb & 3);
    r.release = (cb & 3) == 3 && !(cb & 64) && !r.motion;
    r.column = static_cast<uint8_t>(s[i + 2]) - kX10Offset - 1;
    r.row = static_cast<uint8_t>(s[i + 3]) - kX10Offset - 1;
    if (r.column >= 0 && r.row >= 0) EmitMouse(r);
    return i + 4;
  }
  if ((final == 'M' || final == 'm') && p.marker == '<') {  // SGR mouse: ESC [ < b ; x ; y M/m
    if (p.values.size() >= 3 && p.values[1] >= 1 && p.values[2] >= 1) {
      const int cb = p.values[0];
      MouseReport r;
      r.motion = (cb & 32) != 0;
      r.button = (cb & 64) ? 64 + (cb & 3) : (cb & 3);
      r.release = final == 'm';
      r.column = p.values[1] - 1;
      r.row = p.values[2] - 1;
      EmitMouse(r);
    }
    return i + 1;
  }
  if (p.marker != 0) return i + 1;  // replies and private reports: not keys

  const int mods = p.ModsAt(1) | altMods;
  if (const KeyCode key = ArrowHomeEndOrF1ToF4(final, mods)) {
    EmitKey(key);
    return i + 1;
  }
  switch (final) {
    case 'Z': EmitKey(kKeyShiftTab); break;
    case 'a': EmitKey(Cursor(kUp, altMods)); break;  // rxvt Shift-arrows
    case 'b': EmitKey(Cursor(kDown, altMods)); break;
    case 'c': EmitKey(Cursor(kRight, altMods)); break;
    case 'd': EmitKey(Cursor(kLeft, altMods)); break;
    case '~':
      if (p.At(0, 0) == 27) {  // xterm modifyOtherKeys: 27 ; modifiers ; character
        EmitKey(CodePointKey(p.At(2, 0), p.ModsAt(1) | altMods));
      } else {
        EmitKey(TildeKey(p.At(0, 0), mods));
      }
      break;
    case '^': EmitKey(TildeKey(p.At(0, 0), altMods | kModCtrl)); break;  // rxvt Ctrl
    case '@': EmitKey(TildeKey(p.At(0, 0), altMods | kModCtrl)); break;  // rxvt Ctrl-Shift
    case '$': EmitKey(TildeKey(p.At(0, 0), altMods | kModShift)); break;  // rxvt Shift
    case 'u': EmitKey(CodePointKey(p.At(0, 0), p.ModsAt(1) | altMods)); break;  // CSI u keyboards
    default: break;  // focus reports and the like
  }
  return i + 1;
}

std::size_t KeyDecoder::DecodeUtf8(std::string_view s, bool flushing) {
  const auto lead = static_cast<uint8_t>(s[0]);
  // A byte that cannot start UTF-8 is the old 8-bit meta form of Alt (the key with bit 7 set).
  auto meta = [&] {
    EmitKey(AltKeyForCharacter(static_cast<uint8_t>(lead & 0x7F)));
    return std::size_t{1};
  };
  if (lead < 0xC2 || lead > 0xF4) return meta();
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t cp = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= s.size()) return flushing ? meta() : 0;
    const auto b = static_cast<uint8_t>(s[k]);
    if (!IsContinuation(b)) return meta();
    cp = (cp << 6) | (b & 0x3F);
  }
  constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = cp >= kMinForLength[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  if (valid) {
    if (const auto ch = UnicodeToCp437(cp)) EmitKey(MakeKey(0, *ch));
  }
  return length;
}

}  // namespace korval
