#pragma once
// Watches the received character stream for the cluster lines that carry DX information, completes
// them, and dispatches each one: parse, duplicate test, analysis, DX window, log, alarm.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "config/settings.h"
#include "platform/clock.h"
#include "spots/cluster_line.h"
#include "spots/dispatch_targets.h"
#include "spots/dx_spot.h"
#include "spots/line_kind.h"
#include "spots/log_files.h"
#include "spots/log_line.h"
#include "spots/recent_lines.h"
#include "spots/spot_analysis.h"
#include "spots/spot_layout.h"
#include "spots/spot_shape.h"
#include "spots/wwv_report.h"

namespace korval {

constexpr std::size_t kRawLineMax = 255;
constexpr std::size_t kRawLineLimit = 140;      // longer without a talk line: given up
constexpr std::size_t kRawLineTalkLimit = 250;  // longer whatever the kind: given up
constexpr int kTalkColonWindow = 18;            // a talk line's ":" must arrive within this many characters

class LineRecogniser {
 public:
  // stationDir holds the logs, written through logStore (the real disk when null); settings are
  // read as they stand at each line (SOUND may change).
  LineRecogniser(const Settings& settings, std::filesystem::path stationDir, SpotAnalysis& analysis,
                 DispatchTargets& targets, FileStore* logStore = nullptr);

  // The date the clock refresh last read: spots and WWV reports of the user format carry it.
  void SetCurrentDate(const LocalDateTime& today) {
    today_ = today;
    todayText_ = SpotDateText(today);
  }

  // A new main-loop turn at nowMs (monotonic): the logs look at their paths again before the
  // turn's first record when it is time (see LogFiles).
  void BeginTurn(uint64_t nowMs) { logs_.BeginTurn(nowMs); }
  // Something may change the logs before the next record: it looks at their paths first.
  void LookAtLogsBeforeNextWrite() { logs_.LookBeforeNextWrite(); }
  // The log records of the lines from now on wait for WriteLogRecords (see LogFiles).
  void HoldLogRecords() { logs_.HoldTurnRecords(); }
  void WriteLogRecords() { logs_.WriteTurnRecords(); }
  std::size_t HeldLogRecords() const { return logs_.HeldRecords(); }
  // Lines finished (logged or not) since the start: a turn looks at its clock only after one.
  uint64_t LinesFinished() const { return linesFinished_; }

  // One received character, in both modes (after the monitor window has shown it).
  void FeedCharacter(uint8_t ch);

  // The same as FeedCharacter for each byte in turn, up to and including the byte that finishes a
  // line (so that the caller can look at what that line did before feeding more); returns how
  // many bytes were taken (at least one of a non-empty span).
  std::size_t FeedCharacters(std::span<const uint8_t> bytes);

  // State that the analysis, alarms and the country window read.
  const DxSpot& Spot() const { return spot_; }
  const WwvReport& Wwv() const { return wwv_; }
  const LogLine& CurrentLogLine() const { return logLine_; }
  const ClusterLine& CurrentClusterLine() const { return clusterLine_; }
  const RecentLines& Recent() const { return recent_; }
  LineKind Kind() const { return kind_; }
  SpotLayout Layout() const { return layout_; }
  const std::string& RawLine() const { return rawLine_; }
  // Lines whose cluster prefix was recognised so far (switched off, dropped or dispatched): the
  // other lines are the node's own text.
  uint64_t LinesRecognised() const { return linesRecognised_; }
  // With DISK on: a log could not be opened or written for its last line and has taken none since.
  bool LogNotWritten() const { return logs_.NotWriting(); }

 private:
  std::size_t PlainRun(std::span<const uint8_t> bytes) const;
  // A whole Full user spot at once between two lines; the bytes taken, or 0 when the line needs the
  // byte-by-byte steps.
  std::size_t TakeFullSpot(std::span<const uint8_t> bytes);
  void Recognise(char ch);
  // A line start of the kind found, `length` characters long, ends the raw line.
  void Begin(LineKind found, std::size_t length);
  void Complete(char ch);
  void CompleteSpotUser(char ch);
  void CompleteTalk(char ch);
  void FollowShiftedSpot(char ch);
  bool ReadShiftedSpot(const ClusterLine& line, ShapeLine shape);
  void DispatchLine();
  // rememberedHash: RecentLines::HashOf of the text the repeat memory keeps of the line.
  void FinishLine(bool shown, std::size_t rememberedHash);
  void Reset();
  bool Switched(LineKind kind) const;

  const Settings& settings_;
  LogFiles logs_;
  SpotAnalysis& analysis_;
  DispatchTargets& targets_;
  LocalDateTime today_;
  std::string todayText_ = SpotDateText(today_);  // the date a spot carries

  // Recogniser state.
  std::string rawLine_;
  uint64_t linesFinished_ = 0;
  uint64_t linesRecognised_ = 0;
  LineKind kind_ = LineKind::None;
  std::size_t matchAt_ = 0;  // index in rawLine_ where the recognised prefix starts
  int commaCount_ = 0;
  int talkCounter_ = 0;
  int talkLength_ = 0;
  SpotLayout layout_ = SpotLayout::Undecided;
  ClusterLine clusterLine_;
  // A spot line the Full test gave up, followed to its line end to be read by its shapes; empty
  // when none is followed. The recogniser meanwhile goes on exactly as if the line were abandoned.
  ClusterLine shiftedSpot_;
  bool fieldsRead_ = false;  // the spot's fields and LogLine are set already (node frame, shapes)

  // Dispatcher state.
  DxSpot spot_;
  WwvReport wwv_;
  LogLine logLine_;
  RecentLines recent_;
};

}  // namespace korval
