#pragma once
// Where libtelnet's reader stands between two reads of the node. Almost every read of a cluster
// node is plain text; in the data state such a read needs no telnet parsing, byte by byte, at all:
// it is data, whole. Reads with an IAC in them (or after one left a command open) still go to
// libtelnet, and this follows them with the same states for everything but subnegotiation, after
// which it never lets a read skip libtelnet on that connection again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace korval {

class TelnetDataState {
 public:
  static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250;

  // A new connection: libtelnet starts in its data state.
  void Reset() { state_ = State::Data; }

  // Whether libtelnet, given `read` next, would hand it on as data, whole and unchanged.
  bool PlainData(std::span<const uint8_t> read) const {
    return state_ == State::Data && std::memchr(read.data(), kIac, read.size()) == nullptr;
  }

  // libtelnet took `read`.
  void Follow(std::span<const uint8_t> read) {
    for (const uint8_t byte : read) {
      switch (state_) {
        case State::Data:
          if (byte == kIac) state_ = State::Iac;
          break;
        case State::Iac:
          if (byte == kSb) state_ = State::Sub;
          else if (byte >= kWill && byte <= kDont) state_ = State::Option;
          else state_ = State::Data;  // a command of its own, or IAC IAC: a data byte 0xFF
          break;
        case State::Option:
          state_ = State::Data;
          break;
        case State::Sub:
          return;
      }
    }
  }

 private:
  enum class State : uint8_t { Data, Iac, Option, Sub };
  State state_ = State::Data;
};

}  // namespace korval
