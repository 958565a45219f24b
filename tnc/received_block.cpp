#include "tnc/received_block.h"

#include <algorithm>
#include <cstring>

#include "platform/word_scan.h"

namespace korval {

namespace {
// No byte of 80h or above.
bool PlainAscii(const uint8_t* bytes, std::size_t size) {
  std::size_t at = 0;
  for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
    if (word_scan::AnyHigh(word_scan::Word(bytes + at)) != 0) return false;
  }
  constexpr uint8_t kFirstHighByte = 0x80;
  return std::all_of(bytes + at, bytes + size, [](uint8_t b) { return b < kFirstHighByte; });
}
}  // namespace

bool ReceivedBlock::Fill(TncLink& link, std::size_t max) {
  // Read into the block itself: without a sequence waiting from the read before and with no byte
  // of 80h or above, the bytes are the characters.
  const std::size_t got = link.ReadBytes(bytes_.data(), std::min(max, kSize));
  if (got == 0) return false;
  at_ = receivedAt_ = 0;
  const bool ascii = PlainAscii(bytes_.data(), got);
  if (decoder_.Pending().empty() && ascii) {
    plain_ = true;
    size_ = got;
    return true;
  }
  std::array<uint8_t, kSize> read;
  std::memcpy(read.data(), bytes_.data(), got);
  Decode(read.data(), got);
  return true;
}

void ReceivedBlock::Decode(const uint8_t* read, std::size_t got) {
  plain_ = false;
  size_ = 0;
  std::size_t receivedSize = 0;
  for (uint8_t byte : decoder_.Pending()) received_[receivedSize++] = byte;
  for (std::size_t i = 0; i < got; ++i) {
    received_[receivedSize++] = read[i];
    decoder_.Put(read[i], [this](uint8_t ch, std::size_t count) {
      bytes_[size_] = ch;
      counts_[size_] = static_cast<uint8_t>(count);
      ++size_;
    });
  }
}

void ReceivedBlock::Consume(std::size_t n) {
  if (plain_) {
    at_ = std::min(at_ + n, size_);
    return;
  }
  for (std::size_t i = 0; i < n && at_ < size_; ++i) receivedAt_ += counts_[at_++];
}

}  // namespace korval
