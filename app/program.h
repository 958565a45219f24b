#pragma once
// The composition root: one instance of every program-wide piece of state, built by StartUp in
// its fixed order and handed by reference to the operations that act on it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/filter_keys.h"
#include "config/message_table.h"
#include "config/settings.h"
#include "platform/platform.h"
#include "app/monitor_echo_adapter.h"
#include "country/country_file.h"
#include "country/country_index.h"
#include "dxcc/dxcc_table.h"
#include "iota/iota_table.h"
#include "platform/alarm_queue.h"
#include "platform/printer.h"
#include "rig/rig.h"
#include "spots/analysis/spot_analyser.h"
#include "ui/spot_presenter.h"
#include "spots/line_recogniser.h"
#include "tnc/received_block.h"
#include "tnc/tnc_link.h"
#include "tnc/tnc_sender.h"
#include "ui/display.h"
#include "ui/dx_window.h"
#include "ui/input/input_line.h"
#include "ui/monitor_window.h"
#include "ui/program_mode.h"
#include "ui/printer/printer_output.h"
#include "ui/scroll_bar.h"
#include "ui/status_line.h"
#include "ui/screen_saver.h"
#include "ui/transfer/capture.h"
#include "ui/transfer/file_send.h"
#include "platform/command_shell.h"
#include "ui/band_map_view.h"
#include "ui/colour_words.h"

namespace korval {

// The memory one screen save slot takes: one 80 x 50 screen of character and attribute bytes.
constexpr uint64_t kSaveSlotBytes = 8000;

// Opens the rig of the settings (null: none set); `changed` is called, on any thread, whenever
// its state changes or a failure waits to be taken.
using RigOpener = std::function<std::unique_ptr<Rig>(const Settings& settings, std::function<void()> changed)>;

// The devices beside the platform: the TNC ports, the printer and the player of the spot alarms
// (without one the alarms sound inside the main loop).
struct Devices {
  TncDeviceFactory tncDevices;
  Printer& printer;
  AlarmQueue* alarms = nullptr;
  CommandShell* shell = nullptr;  // Alt-D does nothing without one
  RigOpener openRig = {};         // no rig without one
};

// What a key or mouse action asks of the main loop.
enum class LoopResult { Continue, Quit };

struct Program {
  Program(Platform& machine, std::filesystem::path workingDir, Devices devices)
      : platform(machine), currentDir(std::move(workingDir)), shell(devices.shell), printer(devices.printer),
        alarmQueue(devices.alarms), tncDevices(std::move(devices.tncDevices)), openRig(std::move(devices.openRig)) {}

  Platform& platform;
  // Where the language file and KORVAL.CFG are looked for (the current directory at start).
  std::filesystem::path currentDir;
  // Every data file is opened here; recorded by RecordStartDirectory.
  std::filesystem::path startDir;

  Settings settings;
  // The filters KORVAL.CFG holds, against which the filter box saves and the status line tells
  // a filter of the run; read with the file, renewed by a save of the box.
  FilterKeys fileFilters;
  ColourTable colours;
  MessageTable messages;
  // Receive or connected, and whether a capture or a file send runs; the display reads it.
  ProgramMode mode;
  std::unique_ptr<Display> display;

  // The two windows of the main area and the scroll bar they share.
  std::unique_ptr<ScrollBar> scrollBar;
  std::unique_ptr<DxWindow> dxWindow;
  std::unique_ptr<MonitorWindow> monitor;
  // The band map, shown in the DX window's place on Alt-A; fed with every spot all the time.
  std::unique_ptr<BandMapView> bandMap;
  // The input line of connected mode, with what it echoes into and captures to.
  std::unique_ptr<MonitorEchoAdapter> monitorEcho;
  std::unique_ptr<InputLine> inputLine;
  // The file actions of connected mode; they keep their part of the mode up to date.
  std::unique_ptr<Capture> capture;
  std::unique_ptr<FileSend> fileSend;
  // Installed at start when SCRSAVER is not 0; the display's waits serve it.
  std::unique_ptr<ScreenSaver> screenSaver;
  CommandShell* shell;

  // The station data: prefixes and positions, the DXCC and IOTA records.
  CountryFile countryFile;
  std::unique_ptr<CountryIndex> countryIndex;
  // Where the words of a spot's colour look its country up (the band map, a right click).
  std::unique_ptr<ColourWordsSources> colourWords;
  DxccTable dxcc;
  IotaTable iota;

  Printer& printer;
  std::unique_ptr<PrinterOutput> printerOutput;

  // The road of a received line: recognised, analysed, shown, sounded, logged and printed.
  std::unique_ptr<SpotAnalyser> analyser;
  std::unique_ptr<DisplaySpeaker> alarmSpeaker;
  std::unique_ptr<SpotPresenter> presenter;
  std::unique_ptr<LineRecogniser> recogniser;
  AlarmQueue* alarmQueue = nullptr;
  bool alarmSkipNoticePending = false;  // told in the monitor window at the next connected pass

  // The TNC: the devices behind the ports, the open link, and what the program sends itself.
  TncDeviceFactory tncDevices;
  std::unique_ptr<TncLink> link;
  std::unique_ptr<TncSender> sender;
  // Bytes taken from the link in one block and not yet handed on: an alarm ended the turn.
  ReceivedBlock received;

  // The radio: null without RIG. The main loop only posts requests and reads its last state.
  RigOpener openRig;
  std::unique_ptr<Rig> rig;
  RigState rigShown;                       // the state the status line shows
  std::vector<std::string> rigFaultTexts;  // failures waiting for the monitor window

  bool Connected() const { return mode.Connected(); }

  // Main loop state.
  int64_t clockMinute = -1;      // date and minute of the last clock tick; -1 before the first
  bool statusLineDue = false;    // the status line is to be drawn again once it is on the screen
  BytesLostMark bytesLostMark;   // the status line's mark of received bytes lost
  uint64_t reservedBytes = 0;    // save slots taken at start, given back at shutdown
};

}  // namespace korval
