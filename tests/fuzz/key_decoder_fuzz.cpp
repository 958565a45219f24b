// Fuzz target: any bytes from the terminal, split at any points, decode without crashing, and
// every byte fed is used up once the decoder is flushed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korval::KeyDecoder decoder;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte chooses where reads are cut, as a slow terminal line would cut them.
  const std::size_t step = size > 0 ? 1 + data[0] % 7 : 1;
  korval::DecodedInput out;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    decoder.Feed(bytes.substr(at, step));
    while (decoder.Next(out)) {
    }
  }
  decoder.Flush();
  while (decoder.Next(out)) {
  }
  if (decoder.HasUnfinished()) __builtin_trap();
  return 0;
}
