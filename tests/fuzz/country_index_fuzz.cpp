// libFuzzer target: COUNTRY.DAT from arbitrary bytes. Builds the prefix index and holds its
// answers against the literal four-pass search, and runs the country window's block search, the
// data line parser and the figures over what it finds (the window's texts have a target of their
// own, country_window_text_fuzz). Built by hand or by the fuzz build, e.g.
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/fuzz/country_index_fuzz.cpp
//     country/country_{file,record,block,index,figures}.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "country/country_block.h"
#include "country/country_figures.h"
#include "country/country_file.h"
#include "country/country_index.h"
#include "country/country_record.h"
#include "country/literal_prefix_search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace korval;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const CountryFile file = ParseCountryFileText(bytes);
  const CountryIndex index(file);
  const std::vector<std::string> lines = literal::FileLines(bytes);
  if (lines != file.lines) std::abort();

  // Callsigns: the first bytes of the input and the texts between "#" marks of its first lines.
  std::vector<std::string> calls = {bytes.substr(0, 12), "", "K1ABC"};
  for (std::size_t i = 0; i < file.lines.size() && i < 8; ++i) {
    const std::string& line = file.lines[i];
    for (std::size_t open = line.find('#'); open != std::string::npos; open = line.find('#', open + 1)) {
      calls.push_back(line.substr(open + 1, 6));
    }
  }
  Settings settings;
  LocalDateTime now;
  now.month = 6;
  now.day = 21;
  for (const std::string& call : calls) {
    std::optional<std::string_view> fast = index.SpotPrefix(call);
    std::optional<std::string> slow = literal::SpotPrefix(lines, call);
    if (fast.has_value() != slow.has_value() || (fast && std::string(*fast) != *slow)) std::abort();
    if (std::optional<std::string> block = FindCountryBlock(file, "#" + call.substr(0, 4) + "#")) {
      ComputeCountryFigures(ParseCountryRecord(*block), settings, now);
    }
  }
  for (const std::string& line : file.lines) ComputeCountryFigures(ParseCountryRecord(line), settings, now);
  return 0;
}
