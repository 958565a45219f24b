// Prints the time and the peak memory of the real kvadif importing a generated log of one
// million contacts (about 300 MB of ADIF, in the shape of a confirmation report) into a station
// directory made from the shipped station data. Everything it makes is removed at the end.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kContacts = 1000000;
constexpr double kTargetSeconds = 3.0;
constexpr double kTargetMegabytes = 50.0;

// The prefix starts a generated call and the number goes into the DXCC field of the same record,
// so the two must belong together.
struct Entity {
  const char* prefix;
  const char* number;
};
constexpr Entity kEntities[] = {
    {"DL", "230"}, {"G", "223"}, {"K", "291"}, {"JA", "339"}, {"VK", "150"}, {"EA8", "29"}, {"F", "227"},
    {"I", "248"},  {"UA", "54"}, {"PY", "108"}, {"ZS", "462"}, {"VE", "1"},  {"LU", "100"}, {"OH", "224"},
};
constexpr const char* kBands[] = {"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M", "2M", "60M"};
constexpr const char* kModes[] = {"CW", "SSB", "FT8", "RTTY", "FM", "PSK31"};

// The length in the tag covers the value alone: 20230415 is written with length 8 even when " //
// QSO Date" follows it. A comment counted into the length would become part of the value.
std::string Field(const char* name, const std::string& value, const char* comment = nullptr) {
  std::string text = "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value;
  if (comment != nullptr) text += std::string(" // ") + comment;
  return text + "\n";
}

void WriteLog(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "ARRL Logbook of the World Status Report\nGenerated for a benchmark\n\n<PROGRAMID:4>LoTW\n<eoh>\n";
  // The fixed seed gives repeated runs of one build the same log, so their times can be compared.
  std::mt19937 random(42);
  std::string record;
  for (int i = 0; i < kContacts; ++i) {
    const Entity& entity = kEntities[random() % std::size(kEntities)];
    const std::string call = std::string(entity.prefix) + std::to_string(1 + random() % 9) +
                             static_cast<char>('A' + random() % 26) + static_cast<char>('A' + random() % 26) +
                             static_cast<char>('A' + random() % 26);
    record.clear();
    record += Field("APP_LoTW_OWNCALL", "K1ABC");
    record += Field("STATION_CALLSIGN", "K1ABC");
    record += Field("CALL", call);
    record += Field("BAND", kBands[random() % std::size(kBands)]);
    record += Field("MODE", kModes[random() % std::size(kModes)]);
    record += Field("QSO_DATE", "20230415", "QSO Date");
    record += Field("TIME_ON", "123456", "QSO Start Time");
    record += Field("QSL_RCVD", random() % 3 == 0 ? "Y" : "N");
    record += Field("QSLRDATE", "20230420", "QSL Received Date");
    // About one record in four goes without a DXCC number, so the import also meets contacts that
    // carry only the call and the country text.
    if (random() % 4 != 0) record += Field("DXCC", entity.number, "entity");
    record += Field("COUNTRY", "FEDERAL REPUBLIC OF GERMANY");
    record += Field("CQZ", "14");
    record += Field("ITUZ", "28");
    record += "<eor>\n\n";
    out << record;
  }
  // The stream is closed on return, so the whole log is written before main takes its size and
  // starts the import.
  out << "<APP_LoTW_EOF>\n";
}

}  // namespace

int main() {
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("kvadif-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  const std::filesystem::path data = KORVAL_DATA_DIR;
  for (const char* name : {"COUNTRY.DAT", "DXCCNUM.TXT", "DXCCLINK.TXT"}) {
    std::filesystem::copy_file(data / name, work / name);
  }
  std::filesystem::copy_file(data / "DXCC.RAW", work / "DXCC.DAT");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // child starts.
  std::ofstream(work / "IOTA.DAT", std::ios::binary) << std::string(1200, '-');
  const std::filesystem::path log = work / "lotw.adi";
  WriteLog(log);
  const double megabytes = static_cast<double>(std::filesystem::file_size(log)) / 1e6;

  // The clock starts after the log is generated; the figure covers fork, exec and the import.
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  // The child changes directory for itself only. It leaves through _exit when a step fails, so the
  // parent's exit handlers and stream buffers are not run twice.
  if (child == 0) {
    if (::chdir(work.c_str()) != 0) ::_exit(127);
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    ::execl(KVADIF_BINARY, "kvadif", log.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // With an error code, a failed removal does not throw and the figures are still printed.
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  // A failed chdir or exec also ends here. The printed status is the raw wait status: exit code
  // 127 shows as 32512, which is 127 * 256.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("kvadif failed (status %d)\n", status);
    return 1;
  }
  std::printf("kvadif import of %d contacts (%.0f MB of ADIF): %.2f s (target under %.0f s)\n", kContacts, megabytes,
              seconds, kTargetSeconds);
  // Linux gives ru_maxrss in kilobytes, so 51200 prints as 50.0; the log size above is in units of
  // 1e6 bytes instead.
  std::printf("kvadif peak memory: %.1f MB (target under %.0f MB)\n", static_cast<double>(usage.ru_maxrss) / 1024.0,
              kTargetMegabytes);
  return 0;
}
