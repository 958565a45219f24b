/*
 * Checks that letting plain reads bypass libtelnet changes neither the data delivered nor the
 * replies sent. Random streams are cut into short reads and run twice through the same reader,
 * once with every read parsed by libtelnet and once with the reads that TelnetDataState calls
 * plain appended directly, and the two outcomes must match. A second test feeds short hand-written
 * reads to the state alone and asks whether the following read may bypass.
 */
#include "posix/link/telnet_data_state.h"

#include <gtest/gtest.h>
#include <libtelnet.h>

#include <random>
#include <string>
#include <vector>

namespace korval {
namespace {

using Bytes = std::vector<uint8_t>;
const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};

// What libtelnet makes of a stream: the data it hands on and what it answers.
struct Outcome {
  // Both are running concatenations, so data handed on in different-sized pieces still compares
  // equal.
  std::string data, sent;
  bool operator==(const Outcome&) const = default;
};

void OnEvent(telnet_t*, telnet_event_t* event, void* user) {
  auto* outcome = static_cast<Outcome*>(user);
  if (event->type == TELNET_EV_DATA) outcome->data.append(event->data.buffer, event->data.size);
  if (event->type == TELNET_EV_SEND) outcome->sent.append(event->data.buffer, event->data.size);
}

// The stream cut into the given reads; with `skip`, the reads TelnetDataState calls plain data
// pass libtelnet by, as the network TNC does. `skipped` counts them.
Outcome Read(const Bytes& stream, const std::vector<std::size_t>& cuts, bool skip, int* skipped = nullptr) {
  // Its address goes to libtelnet as the user pointer, so it has to stay in place until
  // telnet_free.
  Outcome outcome;
  telnet_t* telnet = telnet_init(kNoOptions, &OnEvent, 0, &outcome);
  TelnetDataState state;
  std::size_t at = 0;
  // Cuts are ascending end offsets: with 5 and 12, the reads are bytes 0 to 4 and 5 to 11.
  for (std::size_t cut : cuts) {
    const std::span<const uint8_t> read(stream.data() + at, cut - at);
    at = cut;
    if (skip && state.PlainData(read)) {
      outcome.data.append(reinterpret_cast<const char*>(read.data()), read.size());
      if (skipped != nullptr) ++*skipped;
      continue;
    }
    telnet_recv(telnet, reinterpret_cast<const char*>(read.data()), read.size());
    // A skipped read needs no Follow: it began in the data state and held no IAC, so it would
    // leave the state as it was.
    state.Follow(read);
  }
  telnet_free(telnet);
  return outcome;
}

// Cluster text with the telnet a node may mix in: negotiation, escaped 0xFF, lone commands, and
// now and then a subnegotiation.
Bytes RandomStream(std::mt19937& random, bool withSubnegotiation) {
  Bytes stream;
  std::uniform_int_distribution<int> pick(0, 99), text(' ', '~'), option(0, 40);
  for (int piece = 0; piece < 400; ++piece) {
    const int p = pick(random);
    if (p < 70) {
      // Counting down to zero inclusive gives 1 to 30 characters, so a line is not empty.
      for (int n = pick(random) % 30; n >= 0; --n) stream.push_back(static_cast<uint8_t>(text(random)));
      stream.push_back('\r');
      stream.push_back('\n');
    } else if (p < 85) {
      const uint8_t verbs[] = {TelnetDataState::kWill, TelnetDataState::kWont, TelnetDataState::kDo, TelnetDataState::kDont};
      stream.insert(stream.end(), {TelnetDataState::kIac, verbs[pick(random) % 4], static_cast<uint8_t>(option(random))});
    } else if (p < 92) {
      stream.insert(stream.end(), {TelnetDataState::kIac, TelnetDataState::kIac});  // a data byte 0xFF
    } else if (p < 97 || !withSubnegotiation) {
      // All four lie below kSb, so the byte after IAC ends the command and the state returns to
      // data.
      const uint8_t commands[] = {241, 249, 246, 244};  // NOP, GA, AYT, IP
      stream.insert(stream.end(), {TelnetDataState::kIac, commands[pick(random) % 4]});
    } else {
      // From here on the state stays in Sub, even past the closing IAC 240, so later reads of this
      // stream all go to libtelnet.
      stream.insert(stream.end(), {TelnetDataState::kIac, TelnetDataState::kSb, 24, 1, 'x', TelnetDataState::kIac, 240});
    }
  }
  return stream;
}

std::vector<std::size_t> RandomCuts(std::mt19937& random, std::size_t size) {
  std::vector<std::size_t> cuts;
  std::uniform_int_distribution<std::size_t> length(1, 12);
  // The last cut is clamped to the size: for 20 bytes, a step of 12 from 12 gives 20, not 24. An
  // empty stream gives no cuts.
  for (std::size_t at = 0; at < size;) cuts.push_back(at = std::min(size, at + length(random)));
  return cuts;
}

TEST(TelnetDataState, ReadsThatPassLibtelnetByGiveWhatLibtelnetGives) {
  std::mt19937 random(7);
  int skipped = 0, streams = 0;
  for (const bool withSubnegotiation : {false, true}) {
    for (int round = 0; round < 300; ++round, ++streams) {
      const Bytes stream = RandomStream(random, withSubnegotiation);
      const std::vector<std::size_t> cuts = RandomCuts(random, stream.size());
      const Outcome plain = Read(stream, cuts, false);
      ASSERT_EQ(Read(stream, cuts, true, &skipped), plain) << "stream " << streams;
      ASSERT_FALSE(plain.data.empty());
    }
  }
  EXPECT_GT(skipped, 10000);  // the skipping is tried, not just the plain path
}

TEST(TelnetDataState, ACommandOpenAtTheEndOfAReadKeepsTheNextOneInLibtelnet) {
  const struct {
    Bytes read;
    bool nextPlain;
  } cases[] = {
      {{'a', 'b'}, true},
      {{'a', TelnetDataState::kIac}, false},
      {{TelnetDataState::kIac, TelnetDataState::kDo}, false},
      {{TelnetDataState::kIac, TelnetDataState::kDo, 1}, true},
      {{TelnetDataState::kIac, TelnetDataState::kIac}, true},
      {{TelnetDataState::kIac, 241}, true},
      {{TelnetDataState::kIac, TelnetDataState::kSb, 24, 0, TelnetDataState::kIac, 240, 'x'}, false},
  };
  const Bytes next = {'h', 'i'};
  for (const auto& c : cases) {
    TelnetDataState state;
    // After IAC DO the option byte is still due, so the next read is not plain; with the 1
    // included, it is.
    state.Follow(c.read);
    EXPECT_EQ(state.PlainData(next), c.nextPlain) << c.read.size();
    // Reset must bring back the data state from any case, including Sub, which Follow does not
    // leave.
    state.Reset();
    EXPECT_TRUE(state.PlainData(next));
  }
}

}  // namespace
}  // namespace korval
