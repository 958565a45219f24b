// ctyconv CTY_FILE OUTPUT_DIR [CTY_CSV]: writes COUNTRY.DAT, DXCC.RAW and DXCCNUM.TXT for the
// given CTY country file; the entity numbers come from its CSV edition (cty.csv beside it).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/ctyconv/cty_source.h"
#include "tools/ctyconv/station_data.h"

namespace {

// The exit status tells a wrong argument count (2) apart from a run that failed while reading,
// converting or writing (1).
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Binary mode hands the bytes over as stored, line ends included. An empty file counts as read and
// gives empty text.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Both files are written beside their targets first and only then renamed over them,
// so a failed write leaves the previous files untouched.
bool WriteFiles(const std::vector<std::pair<std::filesystem::path, std::string>>& files, std::string& error) {
  // Takes the errors of the clean-up calls, so they neither throw nor replace the message about
  // the first failure.
  std::error_code ignored;
  std::vector<std::filesystem::path> written;
  for (const auto& [path, bytes] : files) {
    // The temporary stands in the target's own directory, as in "COUNTRY.DAT.new", because a
    // rename may fail across file systems.
    const std::filesystem::path temporary = path.string() + ".new";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a full disk shows in the state tested next. A failed
    // open shows there too.
    out.close();
    if (!out) {
      error = "cannot write " + temporary.string();
      // This temporary is not in the list yet, so it is removed on its own, and only if it is a
      // regular file: a directory of that name may be why the open failed.
      if (std::filesystem::is_regular_file(temporary, ignored)) std::filesystem::remove(temporary, ignored);
      for (const auto& other : written) std::filesystem::remove(other, ignored);
      return false;
    }
    written.push_back(temporary);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::error_code code;
    std::filesystem::rename(written[i], files[i].first, code);
    if (code) {
      error = "cannot rename " + written[i].string() + " to " + files[i].first.string() + ": " + code.message();
      // Starts at i because the temporaries before it have already become their targets.
      for (std::size_t j = i; j < written.size(); ++j) std::filesystem::remove(written[j], ignored);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: ctyconv CTY_FILE OUTPUT_DIR [CTY_CSV]\n";
    return kExitUsage;
  }
  const std::filesystem::path sourcePath = argv[1];
  const std::filesystem::path outputDir = argv[2];
  // "data/cty.dat" leads to "data/cty.csv"; a bare file name has an empty parent, which gives
  // "cty.csv" in the working directory.
  const std::filesystem::path csvPath = argc == 4 ? std::filesystem::path(argv[3]) : sourcePath.parent_path() / "cty.csv";
  std::string sourceText;
  if (!ReadWholeFile(sourcePath, sourceText)) {
    std::cerr << "ctyconv: cannot read " << sourcePath.string() << "\n";
    return kExitFailed;
  }
  std::string csvText;
  if (!ReadWholeFile(csvPath, csvText)) {
    std::cerr << "ctyconv: cannot read " << csvPath.string() << " (the entity numbers)\n";
    return kExitFailed;
  }
  korval::StationData data;
  std::string countryText;
  std::string dxccBytes;
  std::string numberText;
  std::vector<korval::CtyEntity> entities;
  try {
    entities = korval::ParseCtyFile(sourceText);
  } catch (const std::exception& fault) {
    std::cerr << "ctyconv: " << sourcePath.string() << ": " << fault.what() << "\n";
    return kExitFailed;
  }
  // Must run before BuildStationData, which copies each entity's number; EntityNumberText leaves
  // out entities whose number is not above zero. The separate try block lets the message name the
  // CSV.
  try {
    korval::AttachEntityNumbers(entities, csvText);
  } catch (const std::exception& fault) {
    std::cerr << "ctyconv: " << csvPath.string() << ": " << fault.what() << "\n";
    return kExitFailed;
  }
  // All three outputs are complete in memory before WriteFiles starts, so a conversion fault
  // leaves the output directory alone.
  try {
    data = korval::BuildStationData(entities);
    countryText = korval::CountryDatText(data);
    dxccBytes = korval::DxccRawBytes(data);
    numberText = korval::EntityNumberText(data);
  } catch (const std::exception& fault) {
    std::cerr << "ctyconv: " << sourcePath.string() << ": " << fault.what() << "\n";
    return kExitFailed;
  }
  std::string error;
  if (!WriteFiles({{outputDir / "COUNTRY.DAT", countryText},
                   {outputDir / "DXCC.RAW", dxccBytes},
                   {outputDir / "DXCCNUM.TXT", numberText}},
                  error)) {
    std::cerr << "ctyconv: " << error << "\n";
    return kExitFailed;
  }
  // Counted after folding and splitting: one split prefix is replaced by up to 37 longer ones (10
  // digits, 26 letters and the slash).
  std::size_t prefixCount = 0;
  for (const auto& entity : data.entities) prefixCount += entity.searchPrefixes.size();
  std::ostringstream split;
  for (const auto& prefix : data.splitPrefixes) split << " " << prefix;
  std::cout << "ctyconv: " << data.entities.size() << " DXCC entities (" << data.foldedEntries
            << " non-DXCC entries folded in), " << prefixCount << " prefixes, " << data.longPrefixesLeftOut
            << " source prefixes longer than 4 characters left out, split for a main prefix:" << split.str() << "\n";
  return kExitDone;
}
