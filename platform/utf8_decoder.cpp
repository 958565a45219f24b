#include "platform/utf8_decoder.h"

#include "platform/cp437.h"

namespace korval {

namespace {
constexpr uint8_t kFirstHighByte = 0x80;
constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationBits = 0x80;
constexpr uint8_t kPayloadMask = 0x3F;
constexpr int kPayloadBits = 6;
}  // namespace

uint8_t Cp437ForCodePoint(char32_t codePoint) {
  const std::optional<uint8_t> ch = UnicodeToCp437(codePoint);
  // 7Fh (the house) is DEL on the wire; below it only ASCII, which no well-formed sequence holds.
  if (!ch || *ch < kFirstHighByte) return kUndecodable;
  return *ch;
}

std::size_t Utf8Decoder::SequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Utf8Decoder::Continues(uint8_t byte) const {
  if ((byte & kContinuationMask) != kContinuationBits) return false;
  if (count_ != 1) return true;
  switch (held_[0]) {
    case 0xE0: return byte >= 0xA0;  // shorter forms are overlong
    case 0xED: return byte <= 0x9F;  // surrogates
    case 0xF0: return byte >= 0x90;
    case 0xF4: return byte <= 0x8F;  // past U+10FFFF
    default: return true;
  }
}

char32_t Utf8Decoder::CodePoint() const {
  constexpr uint8_t kLeadMasks[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t cp = held_[0] & kLeadMasks[count_];
  for (std::size_t i = 1; i < count_; ++i) cp = (cp << kPayloadBits) | (held_[i] & kPayloadMask);
  return cp;
}

}  // namespace korval
