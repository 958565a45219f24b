#pragma once
// Received text in UTF-8 turned into code page 437, one byte per character: many nodes and users
// now send UTF-8, older nodes CP437 or Latin-1, and the same stream may hold both.
#include <array>
#include <cstdint>
#include <span>

namespace korval {

// A character the code page has no glyph for (or only a control code's symbol for).
constexpr uint8_t kUndecodable = '?';

// The code page byte for a code point of a well-formed sequence (0x80 and up): its character
// where code page 437 has one, else kUndecodable. The control code symbols are not mapped back, so
// that a received "•" never acts as a bell.
uint8_t Cp437ForCodePoint(char32_t codePoint);

class Utf8Decoder {
 public:
  // Takes one received byte. For every character it completes, calls emit(ch, count): ch stands
  // for the `count` oldest received bytes not yet emitted (count > 1 only for a decoded sequence).
  // A well-formed sequence becomes its code page character; a byte that starts none, and the
  // bytes of a sequence that breaks off, stay the bytes they are. A sequence may be split over
  // two reads: its first bytes wait here for the rest.
  template <typename Emit>
  void Put(uint8_t byte, Emit&& emit) {
    if (count_ > 0) {
      if (Continues(byte)) {
        held_[count_++] = byte;
        if (count_ == need_) {
          emit(Cp437ForCodePoint(CodePoint()), count_);
          count_ = 0;
        }
        return;
      }
      for (std::size_t i = 0; i < count_; ++i) emit(held_[i], std::size_t{1});
      count_ = 0;
    }
    need_ = SequenceLength(byte);
    if (need_ == 0) {
      emit(byte, std::size_t{1});
      return;
    }
    held_[0] = byte;
    count_ = 1;
  }

  // The first bytes of a sequence not yet complete, in the order received.
  std::span<const uint8_t> Pending() const { return {held_.data(), count_}; }

 private:
  // 2, 3 or 4 for a byte that starts a well-formed sequence, else 0 (ASCII, a continuation byte,
  // C0, C1, F5-FF).
  static std::size_t SequenceLength(uint8_t lead);
  // Whether byte may follow the held bytes (the second byte's range depends on the lead: no
  // overlong forms, no surrogates, nothing past U+10FFFF).
  bool Continues(uint8_t byte) const;
  char32_t CodePoint() const;

  std::array<uint8_t, 4> held_{};
  std::size_t count_ = 0;
  std::size_t need_ = 0;
};

}  // namespace korval
