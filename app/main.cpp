// KORVAL: the DX cluster terminal. Everything is built and run from StartUp.
#include <functional>
#include <string>
#include <utility>

#include "app/startup.h"
#include "platform/help_and_version.h"
#include "posix/installed_files.h"
#include "posix/link/tnc_devices.h"
#include "posix/posix_platform.h"
#include "posix/printer/posix_printer.h"
#include "posix/posix_shell.h"
#include "posix/threaded_alarm_queue.h"
#include "rig/hamlib_rig.h"

namespace {

// The {files} in the copy command is a marker, not a path to type: main passes the text through
// WithStationFiles first, and only the result goes to AnswerHelpOrVersion.
constexpr const char* kUsage =
    "Usage: korval [--help | --version]\n"
    "\n"
    "KORVAL follows a DX cluster node on the full screen of a terminal (at least 80\n"
    "columns, and the LINES of KORVAL.CFG): through a serial TNC or its built-in\n"
    "network TNC (telnet). It shows, sounds and logs the spots and keeps your DXCC\n"
    "and IOTA award tables.\n"
    "\n"
    "The station directory is the current directory: every file is read and written\n"
    "there. For a new station copy the shipped station files into an empty directory\n"
    "and set MYCALL, MYLOC and NODE in KORVAL.CFG:\n"
    "    mkdir ~/shack && cp {files}/* ~/shack/ && cd ~/shack\n"
    "\n"
    "Reads:   KORVAL.CFG, MESSAGES.TXT (made from MESSAGES.ENG), TNC.INI, TNC.EXI,\n"
    "         COUNTRY.DAT, DXCC.DAT (made from DXCC.RAW), IOTA.DAT, SEEKCALL.TXT,\n"
    "         DXCCLINK.TXT\n"
    "Writes:  DXINFO.DAT and WWVINFO.DAT (the spot logs, with DISK=1), DXCC.DAT,\n"
    "         IOTA.DAT and their .BAK copies when you save, and the reports,\n"
    "         captures and saved buffers under the names you give\n"
    "\n"
    "Environment:\n"
    "  KORVAL_TFX=host:port     the network TNC's node, in place of NODE (trials)\n"
    "  KORVAL_COM1..KORVAL_COM4 serial devices of PORT=1..4 (/dev/ttyS0..3)\n"
    "  KORVAL_LPT1              the printer: a file or device, or |command\n"
    "  KORVAL_SOUND             off, or log:FILE (one line per tone)\n"
    "  KORVAL_MEMORY            pretend this many bytes are free\n"
    "  KORVAL_LINK_QUIET_SECONDS, KORVAL_LINK_ANSWER_SECONDS  keep-alive (trials)\n"
    "  COMSPEC, SHELL           the command shell of Alt-D\n"
    "\n"
    "Exit codes: 0 after the exit question (Alt-X) or a kill; 1 after a stop at\n"
    "start (a missing or bad file, no TNC or node, no terminal, the directory in use\n"
    "by another KORVAL), with one line that says why.\n"
    "\n"
    "See korval(1).\n";

}  // namespace

// The objects are built in order of need and go in reverse. The alarm queue uses the platform's
// speaker and clock, and the devices refer to the events, the queue and the shell, so all of them
// must stay alive in main until StartUp has returned.
int main(int argc, char** argv) {
  // Answered before anything else: neither a terminal nor a station is needed for them.
  const std::string usage = korval::WithStationFiles(kUsage);
  // The test is whether there is an answer, not its value: an exit code of 0 ends the program here
  // too.
  if (const auto code = korval::AnswerHelpOrVersion(argc, argv, "korval", usage)) return *code;
  auto machine = korval::MakePosixPlatform();
  korval::Platform platform = machine->platform();
  korval::EventWait& events = platform.events;
  korval::PosixPrinter printer(korval::PosixPrinter::TargetFromEnvironment());
  korval::ThreadedAlarmQueue alarms(platform.speaker, platform.clock);
  korval::PosixShell shell;
  // The TNC and the rig are passed as functions, so neither is opened on this line. The port
  // number comes from whoever calls the first one.
  korval::Devices devices{[&events](int port) { return korval::MakeTncDevice(port, events); }, printer, &alarms, &shell,
                          [](const korval::Settings& settings, std::function<void()> changed) {
                            // The setup is derived from the settings given at the call, so it
                            // reflects what they hold by then. The callback is handed on by move.
                            return korval::OpenHamlibRig(korval::RigSetupOf(settings), std::move(changed));
                          }};
  // The dot makes the current directory the station directory, as the usage text promises. The
  // result becomes the exit code of the process.
  return korval::StartUp(platform, ".", std::move(devices));
}
