// libFuzzer target: the ADIF text reader on any bytes, whole and cut into two pieces at a point
// the input chooses. Both must give the same records, each value within its kept size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tools/kvadif/adi_reader.h"

namespace {

std::vector<korval::AdifRecord> Read(std::string_view text, std::size_t cut) {
  std::vector<korval::AdifRecord> records;
  korval::AdiReader reader([&](const korval::AdifRecord& record) { records.push_back(record); });
  reader.Feed(text.substr(0, cut));
  reader.Feed(text.substr(cut));
  reader.Finish();
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t cut = data[0] % size;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto whole = Read(text, text.size());
  const auto pieces = Read(text, cut < text.size() ? cut : text.size());
  if (whole.size() != pieces.size()) std::abort();
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole[i].values != pieces[i].values || whole[i].line != pieces[i].line || whole[i].fault != pieces[i].fault) {
      std::abort();
    }
    for (const auto& value : whole[i].values) {
      if (value.size() > korval::kAdifValueKept) std::abort();
    }
  }
  return 0;
}
