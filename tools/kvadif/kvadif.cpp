/*
 * Runs one import from the arguments to the written tables. The arguments and the log files are
 * checked first, then the station lock, then the tables are loaded and copied. Every log is
 * streamed in chunks through an ADI or ADX reader, whose records go to the import, and that raises
 * letters in the tables in memory. The report compares these with the copies, and the disk is
 * touched once, at the end, by a single save of the tables that changed. Any earlier return
 * therefore leaves the station's tables as they were.
 */
#include "tools/kvadif/kvadif.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>
#include <variant>

#include "country/country_file.h"
#include "country/country_index.h"
#include "dxcc/dxcc_file.h"
#include "station/station_lock.h"
#include "iota/iota_file.h"
#include "platform/ascii.h"
#include "spots/analysis/watch_lists.h"
#include "tools/kvadif/adi_reader.h"
#include "tools/kvadif/adx_reader.h"
#include "tools/kvadif/import_report.h"
#include "tools/kvadif/log_import.h"

namespace korval {
namespace {

constexpr std::size_t kReadChunk = 1 << 20;
// The UTF-8 byte order mark, which may stand before the first tag of an XML file.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void Line(std::ostream& out, const std::string& text = {}) { out << text << '\n'; }

void Usage(std::ostream& out) {
  Line(out, "Usage: kvadif [--dry-run] [--eqsl] FILE...");
  Line(out, "  Raises the letters of DXCC.DAT and IOTA.DAT in the current directory from the");
  Line(out, "  contacts of ADIF (.adi) and ADX (.adx) logs.");
  Line(out, "  --dry-run  show what would change, write nothing (also while KORVAL runs here)");
  Line(out, "  --eqsl     count eQSL confirmations too (the DXCC award does not accept them)");
  Line(out, "  Exit codes: 0 done, 1 bad arguments or a file that cannot be read, 2 DXCC.DAT, IOTA.DAT or");
  Line(out, "  COUNTRY.DAT missing or damaged, 3 KORVAL runs here, 4 disk full, 5 write error, 6 a file");
  Line(out, "  that is no log (content but no record, or an ADX that is not well-formed). Unless it is 0,");
  Line(out, "  nothing was written.");
}

struct Arguments {
  bool dryRun = false;
  ImportOptions options;
  std::vector<std::filesystem::path> files;
};

// Options and files may be mixed in any order. After "--" every argument is a file, so a log whose
// name begins with a dash can still be given; a lone "-" is taken as a file name too. Returns
// nullopt once the reason and the usage are printed.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::ostream& out) {
  Arguments parsed;
  bool optionsEnd = false;
  for (const std::string& arg : args) {
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && arg == "--dry-run") {
      parsed.dryRun = true;
    } else if (!optionsEnd && arg == "--eqsl") {
      parsed.options.eqsl = true;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      Line(out, "Unknown option " + arg + " !");
      Usage(out);
      return std::nullopt;
    } else {
      parsed.files.emplace_back(arg);
    }
  }
  if (parsed.files.empty()) {
    Line(out, "No log file given !");
    Usage(out);
    return std::nullopt;
  }
  return parsed;
}

// Opens the file and closes it again, to find a bad name before the run takes the lock or loads a
// table. `why` is set only when the result is false.
bool CanRead(const std::filesystem::path& file, std::string& why) {
  std::error_code error;
  // Opening a directory for reading succeeds on POSIX systems and only the read fails, so it needs
  // a check of its own.
  if (std::filesystem::is_directory(file, error)) {
    why = "it is a directory";
    return false;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

// Returns the text of the fault, or nullopt when the table is loaded; LoadIota does the same, so
// the caller can chain them.
std::optional<std::string> LoadDxcc(const std::filesystem::path& station, DxccTable& table) {
  const DxccLoadResult result = LoadDxccTable(station, table);
  switch (result.outcome) {
    case DxccLoadResult::Outcome::Loaded:
      return std::nullopt;
    case DxccLoadResult::Outcome::CannotOpen: {
      std::error_code error;
      const bool fresh = std::filesystem::exists(station / kDxccFreshFileName, error);
      return std::string("DXCC.DAT not found !") +
             (fresh ? " Start KORVAL once in this directory: it makes DXCC.DAT from DXCC.RAW." : "");
    }
    case DxccLoadResult::Outcome::ReadError:
      return "DXCC.DAT cannot be read !";
    case DxccLoadResult::Outcome::TooManyRecords:
      return "DXCC.DAT holds " + std::to_string(result.records) + " countries, more than the table's " +
             std::to_string(DxccTable::kCapacity) + " !";
    // The one outcome that leaves the switch: the message below is built from result.damage, which
    // names the record and the field.
    case DxccLoadResult::Outcome::Damaged:
      break;
  }
  const bool prefix = result.damage.field == DxccDamage::Field::Prefix;
  return "DXCC.DAT is not a valid table: country " + std::to_string(result.damage.record) + " holds " +
         (prefix ? "a prefix character other than A-Z, 0-9, /, * and space !"
                 : "a status other than -, W, C, A !");
}

std::optional<std::string> LoadIota(const std::filesystem::path& station, IotaTable& table) {
  std::error_code error;
  // Looked at before loading, so that a missing file gets the advice to start KORVAL and a wrong
  // one gets the format it must have.
  if (!std::filesystem::is_regular_file(station / kIotaFileName, error)) {
    return "IOTA.DAT not found ! Start KORVAL once in this directory: it makes a new IOTA.DAT.";
  }
  if (!ReloadIotaTable(station, table)) {
    return "IOTA.DAT is not a valid table (it must be " + std::to_string(kIotaEntryCount) +
           " bytes, each a status of -, W, C, A) !";
  }
  return std::nullopt;
}

bool LooksLikeAdx(const std::filesystem::path& file, std::string_view start) {
  std::string extension = file.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (extension == ".adx") return true;
  if (start.starts_with(kUtf8Mark)) start.remove_prefix(kUtf8Mark.size());
  const auto first = start.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  start.remove_prefix(first);
  std::string head(start.substr(0, 5));
  MakeAsciiUpper(head);
  return head.starts_with("<?XML") || head.starts_with("<ADX");
}

// CannotRead ends the run with BadArguments and NoLog with the exit code of the same name.
enum class LogRead { Read, CannotRead, NoLog };

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads one log into the import. A file that cannot be read to its end, or that is no log, is
// said with its line; the run then writes nothing, so that none of its records is applied.
LogRead ReadLog(const std::filesystem::path& file, LogImport& import, std::ostream& out) {
  const std::string name = file.string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Line(out, "Cannot read " + name + ": " + std::strerror(errno) + " !");
    return LogRead::CannotRead;
  }
  std::string buffer(kReadChunk, '\0');
  // A read interrupted by a signal is repeated; any other failure comes back as -1 with errno set,
  // and 0 is the end of the file.
  const auto readChunk = [&]() -> ssize_t {
    for (;;) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got >= 0 || errno != EINTR) return got;
    }
  };
  // The import counts over all files of the run, so the number of this file is the difference.
  const std::uint64_t before = import.Counts().read;
  std::uint64_t whole = 0;  // records read without a fault
  // Called by the reader for each record, faulty ones included: the import counts those as
  // skipped, while `whole` leaves them out and so tells whether the file held at least one sound
  // record.
  const auto sink = [&](const AdifRecord& record) {
    if (record.fault.empty()) ++whole;
    import.Take(record, name);
  };
  // The first chunk is read before the reader exists, because its bytes help to choose the format.
  // An empty file or a failed read gets the ADI reader.
  ssize_t got = readChunk();
  const bool adx = got > 0 && LooksLikeAdx(file, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  std::variant<AdiReader, AdxReader> reader =
      adx ? std::variant<AdiReader, AdxReader>(std::in_place_type<AdxReader>, sink)
          : std::variant<AdiReader, AdxReader>(std::in_place_type<AdiReader>, sink);
  const auto ended = [&] { return std::visit([](const auto& r) { return r.Ended(); }, reader); };
  bool content = false;
  // A reader may declare itself ended before the file is; the rest is then not read.
  while (got > 0 && !ended()) {
    const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
    // Stays true after the first chunk with something other than blanks, so a blank file is told
    // from one with text in it.
    content = content || !std::ranges::all_of(chunk, Blank);
    // `chunk` points into the buffer that the next readChunk overwrites, so it is fed before more
    // is read.
    std::visit([&](auto& r) { r.Feed(chunk); }, reader);
    if (!ended()) got = readChunk();
  }
  // Saved before close, which may set errno itself.
  const int readError = got < 0 ? errno : 0;
  ::close(fd);
  if (readError != 0) {
    Line(out, "Cannot read " + name + ": " + std::strerror(readError) + " !");
    return LogRead::CannotRead;
  }
  // Tells the reader that no more bytes come, which lets it report a record cut off by the end of
  // the file. The count and the fault below are right only after this call.
  std::visit([](auto& r) { r.Finish(); }, reader);
  const std::uint64_t records = import.Counts().read - before;
  Line(out, name + ": " + std::to_string(records) + (records == 1 ? " record" : " records") +
                (adx ? " (ADX)" : ""));
  if (const auto* xml = std::get_if<AdxReader>(&reader); xml != nullptr && !xml->Fault().empty()) {
    // Whatever came before the fault may be a part of a file cut short: none of it is taken.
    Line(out, "  " + xml->Fault() + " - this is no whole ADX log: nothing is written !");
    return LogRead::NoLog;
  }
  const auto* adi = std::get_if<AdiReader>(&reader);
  // All conditions are needed: a blank file and one with a closed header are logs without records,
  // and one sound record makes a log of any file. "Dear OM, thanks for the QSO." meets them all
  // and is refused.
  if (adi != nullptr && content && whole == 0 && !adi->HeaderClosed()) {
    Line(out, "  neither an ADIF record nor a header ending in <EOH>: this is no log, nothing is written !");
    return LogRead::NoLog;
  }
  // A remark only: the records were taken and the file counts as read.
  if (adi != nullptr && adi->HeaderUnclosed()) {
    Line(out, "  the header text is not closed by <EOH>: the fields were read from the start of the file");
  }
  return LogRead::Read;
}

// Maps the store's errno to an exit code: no space and an exceeded quota both count as a full
// disk, everything else as a write error.
KvadifExit SaveFailure(std::ostream& out, int error) {
  const bool full = error == ENOSPC || error == EDQUOT;
  Line(out, std::string(full ? "The disk is full" : "Cannot write the tables") + " (" + std::strerror(error) +
                "): DXCC.DAT and IOTA.DAT are as they were !");
  return full ? KvadifExit::DiskFull : KvadifExit::WriteFailed;
}

}  // namespace

KvadifExit RunKvadif(const std::vector<std::string>& args, const KvadifPaths& paths, std::ostream& out,
                     FileStore& store) {
  Line(out);
  Line(out, "*** KVADIF, ADIF log import utility for KORVAL");
  Line(out);
  const std::optional<Arguments> arguments = ParseArguments(args, out);
  if (!arguments) return KvadifExit::BadArguments;
  // All files are tried before any is imported, so a mistyped last name does not cost the reading
  // of the others.
  for (const auto& file : arguments->files) {
    std::string why;
    if (!CanRead(file, why)) {
      Line(out, "Cannot read " + file.string() + ": " + why + " !");
      return KvadifExit::BadArguments;
    }
  }

  // An import holds the lock for the whole run, so that no KORVAL starts on the tables while they
  // are rewritten. A dry run writes nothing, so it neither needs the lock nor keeps a KORVAL from
  // starting: it only looks whether one runs, because that one may change the tables meanwhile.
  std::optional<StationLock> lock;
  if (arguments->dryRun) {
    // The lock object is a temporary that is gone at the end of this condition, so the dry run
    // does not hold the lock while it reads.
    if (StationLock(paths.station).outcome() == StationLock::Outcome::Held) {
      Line(out, "KORVAL is running in this directory and may change DXCC.DAT and IOTA.DAT meanwhile:");
      Line(out, "the import after it ends can differ from what this dry run shows.");
    }
  } else {
    lock.emplace(paths.station);
    if (lock->outcome() == StationLock::Outcome::Held) {
      Line(out, "KORVAL is running in this directory: leave it (Alt-X) and run kvadif again !");
      Line(out, "(KORVAL keeps DXCC.DAT and IOTA.DAT in memory and would write its own copy back.)");
      return KvadifExit::KorvalRunning;
    }
  }

  auto dxcc = std::make_unique<DxccTable>();
  auto iota = std::make_unique<IotaTable>();
  // The first fault is the one reported, in the order DXCC.DAT, IOTA.DAT, COUNTRY.DAT.
  std::optional<std::string> fault = LoadDxcc(paths.station, *dxcc);
  if (!fault) fault = LoadIota(paths.station, *iota);
  const std::optional<CountryFile> countryFile = ReadCountryFile(paths.station);
  if (!fault && !countryFile) fault = "COUNTRY.DAT not found !";
  if (fault) {
    Line(out, *fault);
    return KvadifExit::BadTables;
  }
  const CountryIndex countries(*countryFile);
  const LinkList links = LoadLinkList(paths.station);
  // The station directory comes first, so its own number file outranks the fallbacks.
  std::vector<std::filesystem::path> numberPlaces{paths.station};
  numberPlaces.insert(numberPlaces.end(), paths.numberFallbacks.begin(), paths.numberFallbacks.end());
  std::filesystem::path numbersFile;
  const std::optional<EntityNumbers> numbers = LoadEntityNumbers(numberPlaces, numbersFile);
  if (!numbers) {
    Line(out, std::string(kEntityNumberFileName) + " not found: every country is taken from the callsign.");
  } else if (!numbers->BadLines().empty()) {
    Line(out, numbersFile.string() + ": line " + std::to_string(numbers->BadLines().front()) +
                  " is not \"NUMBER PREFIX\" and is left out.");
  }

  // Copied before the first log is read: the import changes *dxcc and *iota in place, and the
  // report needs the old letters.
  const auto dxccBefore = std::make_unique<DxccTable>(*dxcc);
  const auto iotaBefore = std::make_unique<IotaTable>(*iota);
  // The resolver keeps references to the table, the countries and the links and a pointer to the
  // numbers. They are declared before it and so outlive it.
  CountryResolver resolver(*dxcc, numbers ? &*numbers : nullptr, countries, links);
  LogImport import(*dxcc, *iota, resolver, arguments->options);
  // One bad file ends the run. Letters raised by the files before it exist only in memory and are
  // dropped with the tables.
  for (const auto& file : arguments->files) {
    switch (ReadLog(file, import, out)) {
      case LogRead::Read:
        break;
      case LogRead::CannotRead:
        return KvadifExit::BadArguments;
      case LogRead::NoLog:
        return KvadifExit::NoLog;
    }
  }
  Line(out);
  PrintCounts(out, import.Counts());
  Line(out);
  const int dxccChanges = PrintDxccChanges(out, *dxccBefore, *dxcc);
  const int iotaChanges = PrintIotaChanges(out, *iotaBefore, *iota);
  Line(out);
  if (arguments->dryRun) {
    Line(out, "Dry run: nothing was written.");
    return KvadifExit::Done;
  }
  if (dxccChanges == 0 && iotaChanges == 0) {
    Line(out, "Nothing to change: DXCC.DAT and IOTA.DAT stay as they were.");
    return KvadifExit::Done;
  }
  // Only a table with changes is handed over. Saving an unchanged one would replace its backup by
  // a copy of the present state.
  std::vector<TableFile> tables;
  if (dxccChanges > 0) {
    tables.push_back({paths.station / kDxccFileName, paths.station / kDxccBackupFileName, EncodeDxccTable(*dxcc)});
  }
  if (iotaChanges > 0) {
    tables.push_back({paths.station / kIotaFileName, paths.station / kIotaBackupFileName, iota->Bytes()});
  }
  // Both tables go into one call, so that a failure in the second can still be answered for the
  // first: SaveFailure tells the user that both are as they were.
  if (!SaveTables(store, tables)) return SaveFailure(out, store.LastError());
  if (dxccChanges > 0) Line(out, "DXCC.DAT written; the previous one is DXCC.BAK.");
  if (iotaChanges > 0) Line(out, "IOTA.DAT written; the previous one is IOTA.BAK.");
  return KvadifExit::Done;
}

}  // namespace korval
