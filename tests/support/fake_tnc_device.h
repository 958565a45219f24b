#pragma once
// A TNC for tests: records every byte offered to it with the virtual time of the offer, refuses
// the offers a test names, and hands out received bytes a test queues.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "tnc/tnc_device.h"

namespace korval {

struct SentByte {
  uint8_t byte;
  uint64_t atMs;
  bool accepted;
};

class FakeTncDevice : public TncDevice {
 public:
  explicit FakeTncDevice(Clock& clock) : clock_(clock) {}
  bool Present() override { return present; }
  bool Open(const LineSettings& settings) override {
    opened = settings;
    isOpen = true;
    return true;
  }
  void Close() override { isOpen = false; }
  uint16_t BytesWaiting() override { return static_cast<uint16_t>(incoming.size() < 0xFFFF ? incoming.size() : 0xFFFF); }
  uint8_t ReadByte() override {
    if (incoming.empty()) return 0;
    const uint8_t byte = incoming.front();
    incoming.pop_front();
    return byte;
  }
  uint64_t ReceivedBytesLost() override { return lost; }
  bool SendByte(uint8_t byte) override {
    const bool accepted = refuse.count(offered.size()) == 0;
    offered.push_back({byte, clock_.MonotonicMs(), accepted});
    return accepted;
  }

  // Bytes the TNC has received from the node, waiting for the program.
  void Receive(std::string_view bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
  // What reached the TNC.
  std::string Accepted() const {
    std::string text;
    for (const SentByte& b : offered) {
      if (b.accepted) text.push_back(static_cast<char>(b.byte));
    }
    return text;
  }

  bool present = true;
  bool isOpen = false;
  LineSettings opened;
  std::vector<SentByte> offered;
  std::set<std::size_t> refuse;  // indexes (in offered) of offers the TNC turns down
  std::deque<uint8_t> incoming;
  uint64_t lost = 0;  // received bytes the device reports as dropped

 private:
  Clock& clock_;
};

}  // namespace korval
