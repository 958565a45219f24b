// Prints how the log browser and the SHOW queries fare on big logs: F2 on 10 million records,
// End, Home and a scroll-bar jump there, the queries without a match over 10 million records, the
// first page of evenly spread matches, and a purge of 1 million records with 10 % marked.
// The logs are made in a temporary directory and removed afterwards. Not a test.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "spots/logs/log_rewrite.h"
#include "spots/logs/log_test_records.h"
#include "spots/logs/record_cache.h"
#include "spots/logs/show_query.h"
#include "tests/support/scratch_directory.h"
#include "ui/logs/log_browser.h"
#include "ui/ui_test_world.h"

namespace korval {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Writes `count` records; every `matchEvery`-th (from the newest) holds VK0XX, every
// `markEvery`-th is marked.
void MakeLog(const std::filesystem::path& path, int64_t count, int64_t matchEvery, int64_t markEvery) {
  const std::string plain = testing::RecordBytes(testing::SpotText("14025.0", "DL1ABC", "cq"));
  std::string match = testing::RecordBytes(testing::SpotText("14025.0", "VK0XX", "cq"));
  std::string block;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int64_t i = 0; i < count; ++i) {
    // Matches are counted back from the last record: with 10 000 000 records and a step of 1000
    // they are at 9 999 999, 9 998 999 and so on. A step of 0 turns matches off, and the test for
    // it must come first to avoid a division by zero.
    std::string record = matchEvery > 0 && (count - 1 - i) % matchEvery == 0 ? match : plain;
    // Marks are counted from the first record, unlike matches: a step of 10 marks records 0, 10,
    // 20. Byte 69 of the record holds the mark.
    if (markEvery > 0 && i % markEvery == 0) record[69] = '^';
    block += record;
    // Writing in blocks of about 1 MiB keeps the memory small however long the log is; the rest
    // goes out after the loop.
    if (block.size() >= (1u << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // After the six characters of the label, stol skips the blanks and stops at the unit, so
    // "VmRSS:   1234 kB" gives 1234.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void BrowserFigures(const std::filesystem::path& dir) {
  const auto made = Clock::now();
  MakeLog(dir / "DXINFO.DAT", 10'000'000, 0, 0);
  std::printf("made DXINFO.DAT of 10 000 000 records (800 MB) in %.0f ms\n", MsSince(made));

  testing::UiWorld world;
  world.settings.diskOn = true;
  world.settings.soundOn = false;
  world.EnableMouse();
  const int h = world.d().MainBottom();
  // All input is queued before the browser opens, so no time passes between one wait and the next
  // key. Esc comes last and leaves the browser.
  world.fake.console.PushKey(kKeyEnd);
  world.fake.console.PushKey(kKeyHome);
  world.fake.console.PushMouse(kMousePress, kMouseLeft, 79, h / 2);
  world.fake.console.PushKey(kKeyEsc);
  std::vector<Clock::time_point> waits;
  std::vector<long> rss;
  // Each call is taken as the moment the browser has painted and waits for input: the first
  // follows the opening, the next three follow End, Home and the mouse press. The time is noted
  // before the memory is read, so that reading falls into the next interval.
  world.d().SetTickService([&] {
    waits.push_back(Clock::now());
    rss.push_back(RssKb());
  });
  const long rssBefore = RssKb();
  const auto start = Clock::now();
  LogBrowser(world.d(), dir, LogName::Dx);
  std::printf("F2 to the painted browser: %.3f ms (target < 20 ms)\n",
              std::chrono::duration<double, std::milli>(waits.at(0) - start).count());
  const char* names[] = {"End", "Home", "scroll-bar jump to the middle"};
  for (int i = 0; i < 3; ++i) {
    // Three intervals need four recorded waits; at() throws if the browser waited less often.
    std::printf("%s: %.3f ms (target < 5 ms)\n", names[i],
                std::chrono::duration<double, std::milli>(waits.at(i + 1) - waits.at(i)).count());
  }
  long peak = 0;
  // The peak starts at 0, so a resident size that only shrinks is reported as no growth.
  for (long kb : rss) peak = std::max(peak, kb - rssBefore);
  std::printf("browser memory: record cache %zu bytes; resident growth while open %ld kB (target < 64 kB)\n",
              sizeof(RecordCache), peak);
  std::filesystem::remove(dir / "DXINFO.DAT");
}

// Each query twice: the first run brings the file into the page cache, the second is the figure.
double QueryMs(const LogRecordFile& file, QueryKind kind, const char* input, std::size_t& found) {
  double ms = 0;
  for (int run = 0; run < 2; ++run) {
    const auto start = Clock::now();
    // The rule is dereferenced without a check, so the input must be one that MakeQueryRule
    // accepts for this kind. Building the rule and the search counts in the time.
    QuerySearch search(file, *MakeQueryRule(kind, input));
    found = search.NextPage(23).size();
    ms = MsSince(start);
  }
  return ms;
}

void QueryFigures(const std::filesystem::path& dir) {
  const auto path = dir / "DXINFO.DAT";
  MakeLog(path, 10'000'000, 1000, 0);
  auto file = LogRecordFile::Open(path);
  // No record made here holds these calls or comments, and its 14025.0 spots are not on band 28,
  // so a search cannot stop early on a full page.
  const struct {
    const char* name;
    QueryKind kind;
    const char* input;
  } misses[] = {{"SHOW CS", QueryKind::Callsign, "ZZ9ZZ"},
                {"SHOW CS with a wildcard", QueryKind::Callsign, "*ZZ9"},
                {"SHOW CO", QueryKind::Comment, "QRT"},
                {"SHOW SP", QueryKind::Spotter, "ZZ9ZZ"},
                {"SHOW BA (a band without spots)", QueryKind::Band, "28"}};
  for (const auto& query : misses) {
    std::size_t found = 0;
    const double ms = QueryMs(*file, query.kind, query.input, found);
    std::printf("%s without a match over 10 000 000 records, the file in the page cache: %.1f ms, %zu found%s\n",
                query.name, ms, found, query.kind == QueryKind::Band ? "" : " (target <= 150 ms)");
  }
  std::size_t found = 0;
  // From either end of the log, 23 matches lie within the first 23 000 records, against 10 000 000
  // for a query without a match.
  const double ms = QueryMs(*file, QueryKind::Callsign, "VK0XX", found);
  std::printf("SHOW CS, first page of matches one in 1000 records: %.2f ms, %zu rows (target < 20 ms)\n", ms, found);
  std::filesystem::remove(path);
}

// A purge in a child process, so its peak memory is its own.
void PurgeFigures(const std::filesystem::path& dir, int64_t records) {
  const auto path = dir / "DXINFO.DAT";
  MakeLog(path, records, 0, 10);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    // The exit code carries the verdict, as the child's memory is its own. Of 1 000 000 records
    // 100 000 are marked, so 900 000 must remain. The number of records must be a multiple of 10:
    // with 1005, MakeLog marks 101 while this expects 100.
    const RewriteResult result = RewriteLog(path, RewriteMode::Purge);
    ::_exit(result.count == records - records / 10 ? 0 : 1);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  std::printf("purge of %lld records, 10 %% marked: %.0f ms, peak resident memory of the purging process %ld kB%s\n",
              static_cast<long long>(records), MsSince(start), usage.ru_maxrss,
              WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (WRONG RESULT)");
  std::filesystem::remove(path);
  // Removing a file that does not exist is no error, so this also holds when the purge failed
  // before making a backup.
  std::filesystem::remove(BackupName(path));
}

}  // namespace
}  // namespace korval

// The parts use the same file name in one directory and each removes its log at the end, so only
// one big log takes up disk space at a time.
int main() {
  korval::ScratchDirectory dir;
  korval::BrowserFigures(dir.path());
  korval::QueryFigures(dir.path());
  korval::PurgeFigures(dir.path(), 100'000);
  korval::PurgeFigures(dir.path(), 1'000'000);
  return 0;
}
