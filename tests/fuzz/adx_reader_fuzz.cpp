// libFuzzer target: the ADX reader on any bytes, whole and cut into two pieces at a point the
// input chooses. Both must give the same records and agree on whether the file is well-formed;
// every value stays within its kept size. An odd first byte puts the bytes inside the frame of
// a record, so that the fields themselves are tried as much as the frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kvadif/adx_reader.h"

namespace {

struct Outcome {
  std::vector<korval::AdifRecord> records;
  bool faulty = false;
};

Outcome Read(std::string_view text, std::size_t cut) {
  Outcome outcome;
  korval::AdxReader reader([&](const korval::AdifRecord& record) { outcome.records.push_back(record); });
  reader.Feed(text.substr(0, cut));
  reader.Feed(text.substr(cut));
  reader.Finish();
  outcome.faulty = !reader.Fault().empty();
  if (outcome.faulty != reader.Ended()) std::abort();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string framed(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) framed = "<?xml version=\"1.0\"?>\n<ADX><RECORDS><RECORD>" + framed + "</RECORD></RECORDS></ADX>\n";
  const std::string_view text(framed);
  const std::size_t cut = (data[0] >> 1) % (text.size() + 1);
  const Outcome whole = Read(text, text.size());
  const Outcome pieces = Read(text, cut);
  if (whole.faulty != pieces.faulty || whole.records.size() != pieces.records.size()) std::abort();
  for (std::size_t i = 0; i < whole.records.size(); ++i) {
    const korval::AdifRecord& a = whole.records[i];
    const korval::AdifRecord& b = pieces.records[i];
    if (a.values != b.values || a.present != b.present || a.line != b.line || a.Malformed() != b.Malformed()) {
      std::abort();
    }
    for (const auto& value : a.values) {
      if (value.size() > korval::kAdifValueKept) std::abort();
    }
  }
  return 0;
}
