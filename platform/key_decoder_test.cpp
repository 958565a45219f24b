/*
 * Checks KeyDecoder by feeding it bytes and comparing the decoded queue with expected key codes or
 * mouse reports. A table covers whole sequences through a fresh decoder per row, while the later
 * tests keep one decoder alive to see what it holds between calls to Feed. Unfinished input stays
 * pending until more bytes or a Flush settle it, so where a test calls Flush is part of what it
 * checks. The last test feeds pseudo-random bytes to show that the decoder can always be emptied
 * and used again.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace korval {
namespace {

// Drains the decoded queue in order and discards mouse reports, so it can't show that one arrived.
// Bytes still pending stay in the decoder.
std::vector<KeyCode> KeysOf(KeyDecoder& decoder) {
  std::vector<KeyCode> keys;
  DecodedInput d;
  while (decoder.Next(d)) {
    if (d.kind == DecodedInput::Kind::Key) keys.push_back(d.key);
  }
  return keys;
}

// The Flush settles a trailing prefix: without it the "Esc alone" row would yield no key, since a
// single ESC waits for its next byte.
std::vector<KeyCode> Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Flush();
  return KeysOf(decoder);
}

// One row: a label printed on failure, the input, and the keys in the order they must come out.
// The view is built from a literal and ends at its first zero byte, so a row can't hold NUL this
// way.
struct Case {
  const char* terminal;
  std::string_view bytes;
  std::vector<KeyCode> keys;
};

// What xterm, the vt220 family, the linux console, rxvt and tmux send for the keys the program uses.
const Case kCases[] = {
    {"Enter", "\r", {kKeyEnter}},
    {"Enter as LF", "\n", {kKeyEnter}},
    {"Backspace (DEL)", "\x7f", {kKeyBackspace}},
    {"Backspace (BS)", "\b", {kKeyBackspace}},
    {"Tab", "\t", {kKeyTab}},
    {"letters with scan codes", "aZ1 ", {0x1E61, 0x2C5A, 0x0231, 0x3920}},
    {"Ctrl-A", "\x01", {0x1E01}},
    {"Alt-x (ESC prefix)", "\x1bx", {kKeyAltX}},
    {"Alt-X shifted", "\x1bX", {kKeyAltX}},
    {"Alt-m Alt-g Alt-b", "\x1bm\x1bg\x1b" "b", {kKeyAltM, kKeyAltG, kKeyAltB}},
    {"Alt-1", "\x1b" "1", {kKeyAlt1}},
    {"Alt-x (8-bit meta)", "\xf8", {kKeyAltX}},
    {"Alt-Backspace", "\x1b\x7f", {kKeyAltBackspace}},
    {"Esc alone", "\x1b", {kKeyEsc}},
    {"Esc Esc", "\x1b\x1b", {kKeyEsc, kKeyEsc}},
    {"Esc then a digit-less symbol", "\x1b!", {kKeyEsc, KeyForCharacter('!')}},
    {"F1 xterm", "\x1bOP", {kKeyF1}},
    {"F4 xterm", "\x1bOS", {kKeyF4}},
    {"F1 rxvt", "\x1b[11~", {kKeyF1}},
    {"F1 linux", "\x1b[[A", {kKeyF1}},
    {"F5 linux", "\x1b[[E", {kKeyF5}},
    {"F5", "\x1b[15~", {kKeyF5}},
    {"F6", "\x1b[17~", {kKeyF6}},
    {"F8", "\x1b[19~", {kKeyF8}},
    {"F10", "\x1b[21~", {kKeyF10}},
    {"F12", "\x1b[24~", {kKeyF12}},
    {"Alt-F1 xterm", "\x1b[1;3P", {kKeyAltF1}},
    {"Alt-F4 xterm", "\x1b[1;3S", {kKeyAltF4}},
    {"Alt-F5 xterm", "\x1b[15;3~", {kKeyAltF5}},
    {"Alt-F9 xterm", "\x1b[20;3~", {kKeyAltF9}},
    {"Alt-F10 xterm", "\x1b[21;3~", {kKeyAltF10}},
    {"Alt-F10 rxvt", "\x1b\x1b[21~", {kKeyAltF10}},
    {"Alt-F2 rxvt", "\x1b\x1b[12~", {kKeyAltF2}},
    {"Shift-F1", "\x1b[1;2P", {kKeyShiftF1}},
    {"Ctrl-F10", "\x1b[21;5~", {kKeyCtrlF10}},
    {"Up", "\x1b[A", {kKeyUp}},
    {"Up (application mode)", "\x1bOA", {kKeyUp}},
    {"Down Right Left", "\x1b[B\x1b[C\x1b[D", {kKeyDown, kKeyRight, kKeyLeft}},
    {"Home xterm", "\x1b[H", {kKeyHome}},
    {"Home application", "\x1bOH", {kKeyHome}},
    {"Home vt220/tmux", "\x1b[1~", {kKeyHome}},
    {"Home rxvt", "\x1b[7~", {kKeyHome}},
    {"End xterm", "\x1b[F", {kKeyEnd}},
    {"End vt220/tmux", "\x1b[4~", {kKeyEnd}},
    {"End rxvt", "\x1b[8~", {kKeyEnd}},
    {"PgUp PgDn", "\x1b[5~\x1b[6~", {kKeyPgUp, kKeyPgDn}},
    {"Ins Del", "\x1b[2~\x1b[3~", {kKeyIns, kKeyDel}},
    {"Ctrl-Left xterm", "\x1b[1;5D", {kKeyCtrlLeft}},
    {"Ctrl-Right xterm", "\x1b[1;5C", {kKeyCtrlRight}},
    {"Ctrl-Home xterm", "\x1b[1;5H", {kKeyCtrlHome}},
    {"Ctrl-End xterm", "\x1b[1;5F", {kKeyCtrlEnd}},
    {"Ctrl-Left rxvt", "\x1bOd", {kKeyCtrlLeft}},
    {"Ctrl-Right rxvt", "\x1bOc", {kKeyCtrlRight}},
    {"Ctrl-Home rxvt", "\x1b[7^", {kKeyCtrlHome}},
    {"Ctrl-End rxvt", "\x1b[8^", {kKeyCtrlEnd}},
    {"Ctrl-PgUp", "\x1b[5;5~", {kKeyCtrlPgUp}},
    {"Shift-Up is Up", "\x1b[1;2A", {kKeyUp}},
    {"Shift-Up rxvt", "\x1b[a", {kKeyUp}},
    {"Alt-Up", "\x1b[1;3A", {kKeyAltUp}},
    {"Alt-Up rxvt", "\x1b\x1b[A", {kKeyAltUp}},
    {"Shift-Tab", "\x1b[Z", {kKeyShiftTab}},
    {"keypad Enter", "\x1bOM", {kKeyEnter}},
    {"keypad digit", "\x1bOp", {KeyForCharacter('0')}},
    {"Alt-x CSI u", "\x1b[120;3u", {kKeyAltX}},
    {"Alt-x modifyOtherKeys", "\x1b[27;3;120~", {kKeyAltX}},
    {"typed e-acute", "\xc3\xa9", {0x0082}},
    {"typed box and sigma", "\xe2\x95\x94\xcf\x83", {0x00C9, 0x00E5}},
    {"typed character outside the code page", "\xe2\x82\xac" "a", {0x1E61}},
    {"focus report ignored", "\x1b[I\x1b[Ox", {0x2D78}},
    {"unknown sequence dropped", "\x1b[99~q", {0x1071}},
};

TEST(KeyDecoder, RealTerminalSequences) {
  for (const Case& c : kCases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.terminal;
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.HasUnfinished());
  EXPECT_TRUE(KeysOf(decoder).empty());
  decoder.Flush();
  EXPECT_EQ(KeysOf(decoder), std::vector<KeyCode>{kKeyEsc});
  EXPECT_FALSE(decoder.HasUnfinished());
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  KeyDecoder decoder;
  // One byte per Feed makes every prefix pass through the "need more" result. Feed appends to its
  // own buffer, so the view of the loop variable only has to last for the call.
  for (char b : std::string_view("\x1b[21;3~\x1bx\xc3\xa9\x1bOP")) {
    decoder.Feed(std::string_view(&b, 1));
  }
  // No Flush came before this, so each sequence must have completed on its last byte.
  EXPECT_FALSE(decoder.HasUnfinished());
  EXPECT_EQ(KeysOf(decoder), (std::vector<KeyCode>{kKeyAltF10, kKeyAltX, 0x0082, kKeyF1}));

  // A sequence cut off by the timeout is dropped; what follows it decodes normally.
  decoder.Feed("\x1b[1;");
  // Without this Flush the next "a" would serve as the final byte of ESC [ 1 ; and come out as Up
  // instead of the letter.
  decoder.Flush();
  decoder.Feed("a");
  EXPECT_EQ(KeysOf(decoder), std::vector<KeyCode>{0x1E61});
}

TEST(KeyDecoder, EightBitMetaAgainstUtf8) {
  // E1h starts a three-byte UTF-8 character; followed by a plain byte it is Alt-A (a | 80h).
  EXPECT_EQ(Decode("\xe1" "b"), (std::vector<KeyCode>{kKeyAltA, 0x3062}));
  KeyDecoder decoder;
  decoder.Feed("\xe1");
  EXPECT_TRUE(KeysOf(decoder).empty());  // might still become a character
  // No continuation byte came, so the lead is read as meta: E1h & 7Fh = 61h, the letter a.
  decoder.Flush();
  EXPECT_EQ(KeysOf(decoder), std::vector<KeyCode>{kKeyAltA});
}

TEST(KeyDecoder, MouseReports) {
  KeyDecoder decoder;
  // The trailing letter shows that each report consumed exactly its own bytes.
  decoder.Feed("\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m\x1b[<2;1;1M\x1b[<64;3;3M" "a");
  decoder.Feed("\x1b[M #!");  // X10 form: left press at cell (2, 1) counted from 1
  std::vector<MouseReport> reports;
  std::vector<KeyCode> keys;
  DecodedInput d;
  while (decoder.Next(d)) {
    if (d.kind == DecodedInput::Kind::Mouse) reports.push_back(d.mouse);
    else keys.push_back(d.key);
  }
  // SGR cells count from 1, so 10;5 becomes column 9, row 4. In button 32 the motion bit is set
  // and the low bits leave button 0; 64 stays 64 for the wheel.
  const std::vector<MouseReport> expected = {
      {0, false, false, 9, 4}, {0, true, false, 10, 4}, {0, false, true, 10, 4},
      {2, false, false, 0, 0}, {64, false, false, 2, 2}, {0, false, false, 2, 0},
  };
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(keys, std::vector<KeyCode>{0x1E61});
}

TEST(KeyDecoder, GarbageNeverStallsTheInput) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(1997);
  KeyDecoder decoder;
  DecodedInput d;
  for (int round = 0; round < 5000; ++round) {
    std::string chunk(1 + random() % 7, '\0');
    // At least a quarter of the bytes are ESC, which drives the input into the escape paths far
    // more often than uniform bytes would.
    for (char& b : chunk) b = static_cast<char>(random() % 4 == 0 ? 0x1B : random() % 256);
    decoder.Feed(chunk);
    // Flushing only in some rounds lets unfinished tails run into the next chunk.
    if (random() % 3 == 0) decoder.Flush();
    while (decoder.Next(d)) {
    }
  }
  // When flushing, every decoding step must use at least one byte; a step returning 0 would leave
  // bytes pending here.
  decoder.Flush();
  EXPECT_FALSE(decoder.HasUnfinished());
  while (decoder.Next(d)) {
  }
  // The queue was drained just above, so the result can hold only this key.
  decoder.Feed("a");
  EXPECT_EQ(KeysOf(decoder), std::vector<KeyCode>{0x1E61});
}

}  // namespace
}  // namespace korval
