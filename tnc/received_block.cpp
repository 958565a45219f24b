#include "tnc/received_block.h"

#include <algorithm>

namespace korval {

bool ReceivedBlock::Fill(TncLink& link, std::size_t max) {
  std::array<uint8_t, kSize> read;
  const std::size_t got = link.ReadBytes(read.data(), std::min(max, kSize));
  if (got == 0) return false;
  at_ = size_ = receivedAt_ = 0;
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
  return true;
}

void ReceivedBlock::Consume(std::size_t n) {
  for (std::size_t i = 0; i < n && at_ < size_; ++i) receivedAt_ += counts_[at_++];
}

}  // namespace korval
