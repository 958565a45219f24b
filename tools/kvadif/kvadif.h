#pragma once
// KVADIF: raises the status letters of DXCC.DAT and IOTA.DAT of a station directory from the
// contacts of ADIF (.adi) and ADX logs, the confirmation reports of the online QSL services
// included.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "station/save_with_backup.h"

namespace korval {

enum class KvadifExit : int {
  Done = 0,          // also when nothing changed
  BadArguments = 1,  // or an input file that cannot be read
  BadTables = 2,     // DXCC.DAT, IOTA.DAT or COUNTRY.DAT missing or not a valid table
  KorvalRunning = 3, // the station directory is locked by a running KORVAL
  DiskFull = 4,      // the tables are as before
  WriteFailed = 5,   // the tables are as before
  NoLog = 6,         // an input file with content but no record, or an ADX that is not well-formed;
                     // nothing is written
};

struct KvadifPaths {
  std::filesystem::path station;                      // the station directory (".")
  std::vector<std::filesystem::path> numberFallbacks;  // where else DXCCNUM.TXT may be
};

// `args` without the program name. Writes its console lines to `out`.
KvadifExit RunKvadif(const std::vector<std::string>& args, const KvadifPaths& paths, std::ostream& out,
                     FileStore& store);

}  // namespace korval
