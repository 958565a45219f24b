/*
 * Hands the work to other code: a help or version request is answered first and ends the run, and
 * otherwise RunConverter does the conversion, with standard output as its message stream. Its
 * result becomes the process's exit status.
 */
#include <iostream>

#include "platform/help_and_version.h"
#include "tools/converter/converter.h"

namespace {

constexpr const char* kUsage =
    "Usage: kvconv [--help | --version]\n"
    "\n"
    "Converts the DXCC database DXCC.DAT of the current directory (the station\n"
    "directory) from the 6.2 record layout to the one KORVAL reads. Run it once,\n"
    "with no arguments, while KORVAL is not running.\n"
    "\n"
    "Reads:   DXCC.DAT (6.2 layout)\n"
    "Writes:  DXCC.V62 (the old file, renamed) and a new DXCC.DAT\n"
    "Environment: none.\n"
    "\n"
    "Exit codes:\n"
    "  0  converted\n"
    "  1  no DXCC.DAT, or a DXCC.V62 of an earlier run is in the way (nothing changed)\n"
    "  2  the new DXCC.DAT could not be created\n"
    "  3  DXCC.DAT is not a 6.2 database, or is converted already (nothing changed)\n"
    "  4  the disk filled up while writing\n"
    "  5  another read or write error\n"
    "After 2, 4 and 5 your data are in DXCC.V62: rename it back to DXCC.DAT and\n"
    "run kvconv again.\n"
    "\n"
    "See kvconv(1).\n";

}  // namespace

int main(int argc, char** argv) {
  if (const auto code = korval::AnswerHelpOrVersion(argc, argv, "kvconv", kUsage)) return *code;
  const korval::ExitCode code = korval::RunConverter(std::cout);
  std::cout.flush();
  // The enum value goes out unchanged as the exit status, so ExitCode and the list in kUsage have
  // to be changed together.
  return static_cast<int>(code);
}
