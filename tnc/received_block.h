#pragma once
// Bytes taken from the link in one block and not yet handed on (an alarm may end the turn
// before), decoded from UTF-8 into code page 437 on the way: the monitor window and the line
// recogniser see one byte per character, and a capture still gets the bytes as received.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/utf8_decoder.h"
#include "tnc/tnc_link.h"

namespace korval {

class ReceivedBlock {
 public:
  // A ring's worth: a burst costs the link one read per pass, not one per few spots.
  static constexpr std::size_t kSize = 4096;

  bool Empty() const { return at_ == size_; }
  // Reads up to max bytes (at most kSize) from the link into an empty block; false when none
  // came. The block may stay empty after a read that ended inside a sequence.
  bool Fill(TncLink& link, std::size_t max);
  // The decoded characters not yet handed on.
  std::span<const uint8_t> Text() const { return {bytes_.data() + at_, size_ - at_}; }
  // The received bytes the first character of Text() came from.
  std::span<const uint8_t> FrontReceived() const {
    if (plain_) return {bytes_.data() + at_, 1};
    return {received_.data() + receivedAt_, counts_[at_]};
  }
  // The first n characters of Text() are handed on.
  void Consume(std::size_t n);

 private:
  // A read's bytes, after the first bytes of a sequence the read before ended in.
  static constexpr std::size_t kCapacity = kSize + 4;
  void Decode(const uint8_t* read, std::size_t got);

  Utf8Decoder decoder_;
  std::array<uint8_t, kCapacity> bytes_{};
  // Only for a block with a decoded sequence in it: a block of plain ASCII (most of them) is its
  // own received bytes, one per character, and needs neither.
  std::array<uint8_t, kCapacity> counts_{};  // received bytes per character
  std::array<uint8_t, kCapacity> received_{};
  bool plain_ = true;
  std::size_t at_ = 0;
  std::size_t size_ = 0;
  std::size_t receivedAt_ = 0;
};

}  // namespace korval
