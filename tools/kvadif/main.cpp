// KVADIF: the log import beside KORVAL, run in the station directory.
#include <iostream>
#include <string>
#include <vector>

#include "tools/kvadif/kvadif.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  korval::KvadifPaths paths;
  paths.station = ".";
  // A station made before DXCCNUM.TXT was shipped still finds the installed one.
  paths.numberFallbacks.emplace_back(KORVAL_STATION_FILES_DIR);
  korval::DiskFileStore store;
  const korval::KvadifExit code = korval::RunKvadif(args, paths, std::cout, store);
  std::cout.flush();
  return static_cast<int>(code);
}
