// Prints how long the DXCC list takes from F8 to the painted list of 400 rows and from a key
// (Down, PgDn, a quick-search letter) to the repainted screen, and how many bytes the real
// console writes to the terminal for one Down key in the middle of the list. The console is the
// real one on a pseudo-terminal; the keys are scripted. Not a test: it only measures and reports.
// Run: build/bench/dxcc_editor_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/language_file.h"
#include "station/report_file.h"
#include "posix/console_pty.h"
#include "posix/posix_clock.h"
#include "posix/posix_console.h"
#include "posix/process_signals.h"
#include "tests/support/fake_platform.h"
#include "ui/dxcc/dxcc_editor.h"
#include "ui/display.h"

namespace {

using korval::KeyCode;
using Steady = std::chrono::steady_clock;

constexpr int kRows = 25;
constexpr int kOpenings = 50;
constexpr int kKeysTimed = 200;

// The scripted keys of the fake console go in; the screen goes out through the real console.
// Each Present after a key is timed from the moment that key was read.
class BenchConsole : public korval::Console {
 public:
  BenchConsole(korval::FakeConsole& keys, korval::PosixConsole& real) : keys_(keys), real_(real) {}
  void Start(int rows) override { real_.Start(rows); }
  void Stop() override { real_.Stop(); }
  bool IsStarted() const override { return real_.IsStarted(); }
  bool HasColours() const override { return real_.HasColours(); }
  void Present(const std::vector<korval::Cell>& cells, int rows, const korval::CursorState& cursor) override {
    real_.Present(cells, rows, cursor);
    if (pending_) {
      times[pendingKey_].push_back(Steady::now() - keyReadAt_);
      pending_ = false;
    }
    if (afterPresent) afterPresent();
  }
  bool PollEvent(korval::InputEvent& event) override {
    if (!keys_.PollEvent(event)) return false;
    if (event.type == korval::InputEvent::Type::Key) {
      pending_ = true;
      pendingKey_ = event.key;
      keyReadAt_ = Steady::now();
    }
    return true;
  }
  void SetMouseEnabled(bool enabled) override { real_.SetMouseEnabled(enabled); }
  void SetMouseMotionReports(bool on) override { real_.SetMouseMotionReports(on); }

  // Starts a timing as if `key` had just been read (F8 is read by the main loop, not here).
  void StartTiming(KeyCode key) {
    pending_ = true;
    pendingKey_ = key;
    keyReadAt_ = Steady::now();
  }

  std::map<KeyCode, std::vector<Steady::duration>> times;
  std::function<void()> afterPresent;

 private:
  korval::FakeConsole& keys_;
  korval::PosixConsole& real_;
  bool pending_ = false;
  KeyCode pendingKey_ = 0;
  Steady::time_point keyReadAt_;
};

// No printer: the benchmark prints nothing.
class NoPrinter : public korval::Printer {
 public:
  bool Ready() override { return false; }
  bool Print(std::string_view) override { return false; }
  bool PrintLine(std::string_view) override { return false; }
  void Close() override {}
};

double Median(std::vector<Steady::duration> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return std::chrono::duration<double, std::milli>(values[values.size() / 2]).count();
}
double Worst(const std::vector<Steady::duration>& values) {
  if (values.empty()) return 0;
  return std::chrono::duration<double, std::milli>(*std::max_element(values.begin(), values.end())).count();
}

// 400 countries: a letter and two digits, in prefix order ("A00" ... "T19").
void FillTable(korval::DxccTable& table) {
  for (int i = 0; i < korval::DxccTable::kCapacity; ++i) {
    const std::string prefix = std::string(1, static_cast<char>('A' + i / 20)) + std::to_string(10 + i % 20).substr(0, 2);
    table.Append(korval::MakeDxccEntry(prefix, "Country number " + std::to_string(i + 1)));
  }
}

int Child(korval::PtyChild& child) {
  korval::PosixClock clock;
  korval::process_signals::InstallHandlers();
  korval::PosixConsole real(clock, [] {});
  korval::FakePlatform fake;
  BenchConsole console(fake.console, real);
  korval::Platform platform{console, fake.clock, fake.speaker, fake.memory, fake.signals, fake.events};

  korval::Settings settings;
  settings.mainBottom = kRows - 2;
  korval::ColourTable colours;
  for (int k = 1; k <= korval::kColourElementCount; ++k) {
    colours.slot[static_cast<std::size_t>(2 * k - 1)] = static_cast<uint8_t>(k % 16);
    colours.slot[static_cast<std::size_t>(2 * k)] = static_cast<uint8_t>(k % 8);
  }
  korval::MessageTable messages;
  messages.text[13] = "Country";
  messages.text[7] = "Exit";
  korval::PrepareMessageTable(messages);
  console.Start(kRows);
  const korval::ProgramMode mode;
  korval::Display display(platform, settings, colours, messages, mode);
  display.DetectVideoSegment();
  display.RememberCursorShape();
  display.screen().SetWindow(1, 2, 79, kRows - 1);
  display.Flush();

  korval::DxccTable table;
  FillTable(table);
  NoPrinter printer;
  korval::PrinterOutput printerOutput(display, printer);
  korval::DiskFileStore dataFiles;
  korval::DiskReportFileStore reportFiles;
  korval::DxccScreens screens{display, table, "/nonexistent", printerOutput, dataFiles, reportFiles};
  child.Sync("started");

  // 1. The bytes of single steps: F8 onto a row in the middle, Down, PgDn, a letter.
  const std::vector<const char*> steps = {"F8 (full list)", "Down", "PgDn", "quick-search letter"};
  std::size_t step = 0;
  console.afterPresent = [&] {
    if (step < steps.size()) child.Sync(steps[step++]);
  };
  fake.console.PushKey(korval::kKeyDown, 10);
  fake.console.PushKey(korval::kKeyPgDn, 20);
  fake.console.PushKey(korval::KeyForCharacter('M'), 30);
  fake.console.PushKey(korval::kKeyEsc, 2000);
  console.StartTiming(korval::kKeyF8);
  korval::OpenDxccEditor(screens, "J10");
  display.Flush();
  console.afterPresent = nullptr;
  console.times.clear();

  // 2. Times: the list opened and left many times, then many keys in one visit.
  for (int i = 0; i < kOpenings; ++i) {
    fake.console.PushKey(korval::kKeyEsc, 10);
    console.StartTiming(korval::kKeyF8);
    korval::OpenDxccEditor(screens, "J10");
    // The main screen goes out again, so that each opening paints the whole list.
    display.Flush();
  }
  const KeyCode keys[] = {korval::kKeyDown, korval::kKeyUp, korval::kKeyPgDn, korval::kKeyPgUp};
  uint64_t at = 10;
  for (int i = 0; i < kKeysTimed; ++i) {
    fake.console.PushKey(keys[i % 4], at += 10);
    // Letters far apart in time: each one is a first letter and moves the list.
    fake.console.PushKey(korval::KeyForCharacter(static_cast<uint8_t>(i % 2 ? 'C' : 'P')), at += 1500);
  }
  fake.console.PushKey(korval::kKeyEsc, at + 10);
  korval::OpenDxccEditor(screens, "J10");

  const auto report = [&](const char* what, KeyCode key) {
    char line[160];
    std::snprintf(line, sizeof line, "%-34s median %.3f ms, worst %.3f ms (%zu timed)", what,
                  Median(console.times[key]), Worst(console.times[key]), console.times[key].size());
    child.Report(line);
  };
  report("F8 to the painted list (400 rows)", korval::kKeyF8);
  report("Down to the repainted screen", korval::kKeyDown);
  report("Up to the repainted screen", korval::kKeyUp);
  report("PgDn to the repainted screen", korval::kKeyPgDn);
  report("quick-search letter to the screen", korval::KeyForCharacter('P'));
  child.Sync("timed");
  console.Stop();
  return 0;
}

}  // namespace

int main() {
  for (const char* term : {"xterm-256color", "tmux-256color", "linux"}) {
    korval::PtyHarness pty(kRows, 80, term);
    pty.Run(Child);
    pty.Await("started");
    pty.Continue();
    std::printf("%s\n", term);
    for (const char* step : {"F8 (full list)", "Down", "PgDn", "quick-search letter"}) {
      std::printf("  bytes to the terminal for %-22s %6zu bytes\n", step, pty.Await(step).output.size());
      pty.Continue();
    }
    const korval::PtyStep timed = pty.Await("timed", 60000);
    for (const std::string& line : timed.reports) std::printf("  %s\n", line.c_str());
    pty.Continue();
    pty.Finish();
  }
  return 0;
}
