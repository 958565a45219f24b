#pragma once
// Turns the bytes a terminal sends into BIOS key codes and raw mouse reports. Pure: no terminal,
// no clock; the console feeds it what it read and calls Flush when no byte followed an
// unfinished sequence within the escape time-out (a lone ESC is the Esc key only then).
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/key_codes.h"

namespace korval {

// One mouse report as the terminal sends it (xterm SGR 1006, or the old X10 form).
struct MouseReport {
  int button = 0;        // 0 left, 1 middle, 2 right, 3 none; 64 and up: the wheel
  bool motion = false;   // a move with the button held
  bool release = false;
  int column = 0;        // cell, counted from 0
  int row = 0;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct DecodedInput {
  enum class Kind : uint8_t { Key, Mouse };
  Kind kind = Kind::Key;
  KeyCode key = 0;
  MouseReport mouse;
};

class KeyDecoder {
 public:
  // How long an unfinished sequence may wait for its next byte before it counts as typed.
  static constexpr int kEscapeTimeoutMs = 50;

  void Feed(std::string_view bytes);
  // Takes what is left unfinished as typed keys: ESC alone is Esc, ESC + letter is the Alt-letter
  // even when split, a cut-off sequence is dropped.
  void Flush();
  // True while bytes wait for the rest of their sequence.
  bool HasUnfinished() const { return !pending_.empty(); }
  bool Next(DecodedInput& out);
  bool HasDecoded() const { return !decoded_.empty(); }

 private:
  // Decodes one item at the front of pending_; returns the bytes used, 0 when more are needed.
  std::size_t DecodeOne(std::string_view s, bool flushing);
  std::size_t DecodeEscape(std::string_view s, bool flushing);
  // A CSI or SS3 sequence starting at s[0] == ESC; alt: an extra ESC came before it. Splits it
  // up and hands it to the function of its grammar.
  std::size_t DecodeSequence(std::string_view s, bool flushing, bool alt);
  struct Sequence;
  std::size_t DecodeLinuxFunctionKey(std::string_view s, bool flushing, int altMods);  // ESC [ [ A-E
  std::size_t DecodeSs3(const Sequence& sequence);                                   // ESC O ...
  std::size_t DecodeX10Mouse(std::string_view s, bool flushing, const Sequence& sequence);  // ESC [ M b x y
  std::size_t DecodeSgrMouse(const Sequence& sequence);  // ESC [ < b ; x ; y M/m
  std::size_t DecodeCsi(const Sequence& sequence);       // ESC [ ... final: keys
  std::size_t DecodeUtf8(std::string_view s, bool flushing);
  void Decode(bool flushing);
  void EmitKey(KeyCode code);
  void EmitMouse(const MouseReport& report);

  std::string pending_;
  std::deque<DecodedInput> decoded_;
};

}  // namespace korval
