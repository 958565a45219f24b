// KVADIF: the log import beside KORVAL, run in the station directory.
#include <iostream>
#include <string>
#include <vector>

#include "platform/help_and_version.h"
#include "posix/installed_files.h"
#include "tools/kvadif/kvadif.h"

namespace {

// The {files} mark is still raw in this text, so main passes it through WithStationFiles before
// showing it. The exit codes listed here have to agree with the KvadifExit values that main
// returns.
constexpr const char* kUsage =
    "Usage: kvadif [--dry-run] [--eqsl] FILE...\n"
    "       kvadif --help | --version\n"
    "\n"
    "Raises the status letters of DXCC.DAT and IOTA.DAT in the current directory\n"
    "(the station directory) from the contacts of ADIF (.adi) and ADX (.adx) logs\n"
    "and of the confirmation reports of the online QSL services. A letter is never\n"
    "lowered.\n"
    "  --dry-run  show what would change, write nothing\n"
    "  --eqsl     count eQSL confirmations too (the DXCC award does not)\n"
    "\n"
    "Reads:   the FILEs, DXCC.DAT, IOTA.DAT, COUNTRY.DAT, DXCCLINK.TXT, DXCCNUM.TXT\n"
    "         (or the one shipped in {files})\n"
    "Writes:  DXCC.DAT and IOTA.DAT, the old ones kept as DXCC.BAK and IOTA.BAK\n"
    "Environment: none.\n"
    "\n"
    "Exit codes:\n"
    "  0  done (also when nothing changed, and after --dry-run)\n"
    "  1  bad arguments, or an input file that cannot be read (nothing changed)\n"
    "  2  DXCC.DAT, IOTA.DAT or COUNTRY.DAT missing or not a valid table\n"
    "  3  KORVAL is running in this directory\n"
    "  4  the disk filled up while writing (the tables are as before)\n"
    "  5  another write error (the tables are as before)\n"
    "  6  an input file with content but no record, or an ADX that is not well-formed\n"
    "     (nothing changed)\n"
    "\n"
    "See kvadif(1).\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string usage = korval::WithStationFiles(kUsage);
  // Help and version requests are answered before any path is set up or table touched.
  if (const auto code = korval::AnswerHelpOrVersion(argc, argv, "kvadif", usage)) return *code;
  const std::vector<std::string> args(argv + 1, argv + argc);
  korval::KvadifPaths paths;
  // The tables are looked up relative to the current directory, so the program has to be started
  // in the station directory.
  paths.station = ".";
  // A station made before DXCCNUM.TXT was shipped still finds the installed one: beside this
  // program wherever it was installed, or where the build meant to install it.
  if (const std::filesystem::path shipped = korval::InstalledStationFiles(); !shipped.empty()) {
    // The directory found at run time goes in ahead of the built-in one. An empty result is left
    // out, as it names no directory.
    paths.numberFallbacks.push_back(shipped);
  }
  paths.numberFallbacks.emplace_back(KORVAL_STATION_FILES_DIR);
  korval::DiskFileStore store;
  const korval::KvadifExit code = korval::RunKvadif(args, paths, std::cout, store);
  // The report is pushed out before the exit code is handed back.
  std::cout.flush();
  // The enum's number is the process exit status, so renumbering KvadifExit changes what calling
  // scripts see.
  return static_cast<int>(code);
}
