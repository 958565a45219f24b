#include "platform/key_decoder.h"

#include <array>
#include <vector>

#include "platform/ascii.h"
#include "platform/cp437.h"

namespace korval {

namespace {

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

// What the final byte of a sequence (or the number of a tilde sequence) stands for.
struct KeyMeaning {
  enum class Kind : uint8_t { Cursor, Function, Character, Enter };
  Kind kind;
  int value;          // the CursorKey, the function key number or the character
  int extraMods = 0;  // modifiers the form itself carries (rxvt's Ctrl-arrows)
};

KeyCode KeyOf(const KeyMeaning& meaning, int mods) {
  mods |= meaning.extraMods;
  switch (meaning.kind) {
    case KeyMeaning::Kind::Cursor: return Cursor(static_cast<CursorKey>(meaning.value), mods);
    case KeyMeaning::Kind::Function: return Function(meaning.value, mods);
    case KeyMeaning::Kind::Character: return KeyForCharacter(static_cast<uint8_t>(meaning.value));
    case KeyMeaning::Kind::Enter: return HasAlt(mods) ? kKeyAltEnter : kKeyEnter;
  }
  return 0;
}

template <typename Code>
struct TableRow {
  Code code;
  KeyMeaning meaning;
};

template <typename Code, std::size_t N>
const KeyMeaning* Find(const std::array<TableRow<Code>, N>& table, Code code) {
  for (const TableRow<Code>& row : table) {
    if (row.code == code) return &row.meaning;
  }
  return nullptr;
}

using K = KeyMeaning::Kind;

// The finals that SS3 and CSI sequences share: the arrows, Home, End and F1-F4.
constexpr std::array<TableRow<char>, 10> kSharedFinals = {{
    {'A', {K::Cursor, kUp}}, {'B', {K::Cursor, kDown}}, {'C', {K::Cursor, kRight}}, {'D', {K::Cursor, kLeft}},
    {'H', {K::Cursor, kHome}}, {'F', {K::Cursor, kEnd}},
    {'P', {K::Function, 1}}, {'Q', {K::Function, 2}}, {'R', {K::Function, 3}}, {'S', {K::Function, 4}},
}};

// SS3 only: the keypad in application mode, and rxvt's Ctrl-arrows.
constexpr std::array<TableRow<char>, 22> kSs3Finals = {{
    {'M', {K::Enter, 0}},
    {'a', {K::Cursor, kUp, kModCtrl}}, {'b', {K::Cursor, kDown, kModCtrl}},
    {'c', {K::Cursor, kRight, kModCtrl}}, {'d', {K::Cursor, kLeft, kModCtrl}},
    {'j', {K::Character, '*'}}, {'k', {K::Character, '+'}}, {'l', {K::Character, ','}},
    {'m', {K::Character, '-'}}, {'n', {K::Character, '.'}}, {'o', {K::Character, '/'}},
    {'X', {K::Character, '='}},
    {'p', {K::Character, '0'}}, {'q', {K::Character, '1'}}, {'r', {K::Character, '2'}},
    {'s', {K::Character, '3'}}, {'t', {K::Character, '4'}}, {'u', {K::Character, '5'}},
    {'v', {K::Character, '6'}}, {'w', {K::Character, '7'}}, {'x', {K::Character, '8'}},
    {'y', {K::Character, '9'}},
}};

// The numbers of "CSI n ~" (vt220, xterm, linux console, rxvt, tmux).
constexpr std::array<TableRow<int>, 20> kTildeNumbers = {{
    {1, {K::Cursor, kHome}}, {7, {K::Cursor, kHome}}, {2, {K::Cursor, kIns}}, {3, {K::Cursor, kDelete}},
    {4, {K::Cursor, kEnd}}, {8, {K::Cursor, kEnd}}, {5, {K::Cursor, kPgUp}}, {6, {K::Cursor, kPgDn}},
    {11, {K::Function, 1}}, {12, {K::Function, 2}}, {13, {K::Function, 3}}, {14, {K::Function, 4}},
    {15, {K::Function, 5}}, {17, {K::Function, 6}}, {18, {K::Function, 7}}, {19, {K::Function, 8}},
    {20, {K::Function, 9}}, {21, {K::Function, 10}}, {23, {K::Function, 11}}, {24, {K::Function, 12}},
}};

// The key of "CSI n ~"; 0 for numbers we do not know.
KeyCode TildeKey(int n, int mods) {
  const KeyMeaning* meaning = Find(kTildeNumbers, n);
  return meaning ? KeyOf(*meaning, mods) : 0;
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

// One CSI or SS3 sequence, split up: its final byte (at finalAt), its parameters, whether it had
// neither parameters nor intermediates, and the Alt that an ESC before it gave.
struct KeyDecoder::Sequence {
  char final;
  std::size_t finalAt;
  Params params;
  bool plain;
  int altMods;
};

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
  const int altMods = alt ? kModAlt : 0;
  if (s.size() < 3) return flushing ? s.size() : 0;
  if (s[1] == '[' && s[2] == '[') return DecodeLinuxFunctionKey(s, flushing, altMods);

  std::size_t i = 2;
  while (i < s.size() && static_cast<uint8_t>(s[i]) >= 0x30 && static_cast<uint8_t>(s[i]) <= 0x3F) ++i;
  const std::size_t paramEnd = i;
  while (i < s.size() && s[i] != '$' && static_cast<uint8_t>(s[i]) >= 0x20 && static_cast<uint8_t>(s[i]) <= 0x2F) ++i;
  if (i >= s.size()) return flushing ? s.size() : 0;
  const auto final = static_cast<uint8_t>(s[i]);
  if (final != '$' && (final < 0x40 || final > 0x7E)) return i;  // broken sequence: drop what came so far

  Sequence sequence{static_cast<char>(final), i, ParseParams(s.substr(2, paramEnd - 2)),
                    paramEnd == 2 && i == 2, altMods};
  if (s[1] == 'O') return DecodeSs3(sequence);
  if (sequence.final == 'M' && sequence.plain) return DecodeX10Mouse(s, flushing, sequence);
  if ((sequence.final == 'M' || sequence.final == 'm') && sequence.params.marker == '<') return DecodeSgrMouse(sequence);
  return DecodeCsi(sequence);
}

std::size_t KeyDecoder::DecodeLinuxFunctionKey(std::string_view s, bool flushing, int altMods) {
  // ESC [ [ A ... E: F1 ... F5 of the linux console.
  if (s.size() < 4) return flushing ? s.size() : 0;
  const char f = s[3];
  if (f >= 'A' && f <= 'E') EmitKey(Function(f - 'A' + 1, altMods));
  return 4;
}

std::size_t KeyDecoder::DecodeSs3(const Sequence& q) {
  // Application cursor and keypad keys; an old form puts the modifier in the only parameter.
  const int mods = q.params.ModsAt(0) | q.altMods;
  const KeyMeaning* meaning = Find(kSharedFinals, q.final);
  if (!meaning) meaning = Find(kSs3Finals, q.final);
  if (meaning) EmitKey(KeyOf(*meaning, mods));
  return q.finalAt + 1;
}

std::size_t KeyDecoder::DecodeX10Mouse(std::string_view s, bool flushing, const Sequence& q) {
  // ESC [ M, then button, column and row as bytes + 32.
  constexpr int kX10Offset = 32;
  const std::size_t i = q.finalAt;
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

std::size_t KeyDecoder::DecodeSgrMouse(const Sequence& q) {
  // ESC [ < button ; column ; row, then M (press, motion) or m (release).
  const std::vector<int>& v = q.params.values;
  if (v.size() >= 3 && v[1] >= 1 && v[2] >= 1) {
    const int cb = v[0];
    MouseReport r;
    r.motion = (cb & 32) != 0;
    r.button = (cb & 64) ? 64 + (cb & 3) : (cb & 3);
    r.release = q.final == 'm';
    r.column = v[1] - 1;
    r.row = v[2] - 1;
    EmitMouse(r);
  }
  return q.finalAt + 1;
}

std::size_t KeyDecoder::DecodeCsi(const Sequence& q) {
  const Params& p = q.params;
  const int altMods = q.altMods;
  if (p.marker != 0) return q.finalAt + 1;  // replies and private reports: not keys
  if (const KeyMeaning* meaning = Find(kSharedFinals, q.final)) {
    EmitKey(KeyOf(*meaning, p.ModsAt(1) | altMods));
    return q.finalAt + 1;
  }
  switch (q.final) {
    case 'Z': EmitKey(kKeyShiftTab); break;
    case 'a': EmitKey(Cursor(kUp, altMods)); break;  // rxvt Shift-arrows
    case 'b': EmitKey(Cursor(kDown, altMods)); break;
    case 'c': EmitKey(Cursor(kRight, altMods)); break;
    case 'd': EmitKey(Cursor(kLeft, altMods)); break;
    case '~':
      if (p.At(0, 0) == 27) {  // xterm modifyOtherKeys: 27 ; modifiers ; character
        EmitKey(CodePointKey(p.At(2, 0), p.ModsAt(1) | altMods));
      } else {
        EmitKey(TildeKey(p.At(0, 0), p.ModsAt(1) | altMods));
      }
      break;
    case '^': EmitKey(TildeKey(p.At(0, 0), altMods | kModCtrl)); break;   // rxvt Ctrl
    case '@': EmitKey(TildeKey(p.At(0, 0), altMods | kModCtrl)); break;   // rxvt Ctrl-Shift
    case '$': EmitKey(TildeKey(p.At(0, 0), altMods | kModShift)); break;  // rxvt Shift
    case 'u': EmitKey(CodePointKey(p.At(0, 0), p.ModsAt(1) | altMods)); break;  // CSI u keyboards
    default: break;  // focus reports and the like
  }
  return q.finalAt + 1;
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
