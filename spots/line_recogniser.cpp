#include "spots/line_recogniser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/ascii.h"
#include "spots/byte_scan.h"
#include "spots/line_cleaning.h"
#include "spots/log_files.h"
#include "spots/node_frames.h"
#include "spots/spot_shape.h"
#include "spots/user_spot.h"
#include "spots/user_wwv.h"

namespace korval {

namespace {
struct Prefix {
  std::string_view text;
  LineKind kind;
  bool anyCase = false;  // DXSpider writes "To Local de"
};
// Tried in this order: the bell form of WWV comes before "WWV de ", which it matches one
// character earlier. The WCY report of the solar observatories goes with the WWV reports, the
// node's weather announcement with the local announcements.
constexpr std::array<Prefix, 10> kPrefixes = {{
    {"DX de ", LineKind::SpotUser},
    {"PC11^", LineKind::SpotNode},
    {"\aWWV de", LineKind::WwvBell},
    {"PC23^", LineKind::WwvNode},
    {"To ALL de ", LineKind::AnnounceAll, true},
    {"PC12^", LineKind::AnnounceNode},
    {"To LOCAL de ", LineKind::AnnounceLocal, true},
    {"WWV de ", LineKind::WwvUser},
    {kWcyMark, LineKind::WwvUser},
    {"WX de ", LineKind::AnnounceLocal},
}};
constexpr std::string_view kTalkMarker = " de ";
constexpr char kNodeFrameEnd = '~';
constexpr int kWwvCommasNeeded = 3;
constexpr std::size_t kAnsiRealignLength = 30;
constexpr std::size_t kCompactTestLength = 44;
constexpr std::size_t kFullTestLength = 75;
constexpr uint16_t kIotaBandLimit = 30;  // IOTA references are looked for below 6 m only

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EndsWith(std::string_view text, const Prefix& prefix) {
  if (!prefix.anyCase) return EndsWith(text, prefix.text);
  if (text.size() < prefix.text.size()) return false;
  const std::string_view end = text.substr(text.size() - prefix.text.size());
  return std::equal(end.begin(), end.end(), prefix.text.begin(),
                    [](char a, char b) { return Upper(a) == Upper(b); });
}

// A character that can finish a line start Recognise looks for: no other one can change what it
// finds.
constexpr std::array<bool, 256> kPrefixEnds = [] {
  std::array<bool, 256> ends{};
  ends[static_cast<uint8_t>(kLf)] = ends[static_cast<uint8_t>(kCr)] = true;
  ends[static_cast<uint8_t>(kTalkMarker.back())] = true;
  for (const Prefix& prefix : kPrefixes) ends[static_cast<uint8_t>(prefix.text.back())] = true;
  return ends;
}();
constexpr bool CanEndPrefix(char ch) { return kPrefixEnds[static_cast<uint8_t>(ch)]; }

bool IsCompact(std::string_view line) {
  return ColumnOf(line, 44) == 'Z' && ColumnOf(line, 39) == ' ' && ColumnOf(line, 26) == ' ' &&
         ColumnOf(line, 24) == '.';
}

bool IsFull(std::string_view line) {
  const char hourTens = ColumnOf(line, 71);
  return ColumnOf(line, 75) == 'Z' && (hourTens == '0' || hourTens == '1' || hourTens == '2') &&
         ColumnOf(line, 39) == ' ' && ColumnOf(line, 26) == ' ';
}
}  // namespace

LineRecogniser::LineRecogniser(const Settings& settings, std::filesystem::path stationDir, SpotAnalysis& analysis,
                               DispatchTargets& targets, FileStore* logStore)
    : settings_(settings), logs_(stationDir, logStore), analysis_(analysis), targets_(targets) {
  rawLine_.reserve(kRawLineMax);
  clusterLine_.reserve(kClusterLineMax);
}

void LineRecogniser::FeedCharacter(uint8_t byte) {
  const char ch = static_cast<char>(byte);
  const bool following = !shiftedSpot_.empty();
  if (rawLine_.size() < kRawLineMax) rawLine_.push_back(ch);
  if ((rawLine_.size() > kRawLineLimit && kind_ != LineKind::TalkToMe) || rawLine_.size() > kRawLineTalkLimit) {
    Reset();
  } else if (kind_ == LineKind::None) {
    Recognise(ch);
  } else {
    Complete(ch);
  }
  if (following) FollowShiftedSpot(ch);
}

// How many of the first bytes FeedCharacter would do nothing with but append to the raw line (and,
// in a user spot still short of its first layout test, to the cluster line).
std::size_t LineRecogniser::PlainRun(std::span<const uint8_t> bytes) const {
  if (!shiftedSpot_.empty() || rawLine_.size() >= kRawLineLimit) return 0;
  const std::size_t limit = std::min(bytes.size(), kRawLineLimit - rawLine_.size());
  if (kind_ == LineKind::SpotUser) {
    const std::size_t size = clusterLine_.size();
    if (layout_ == SpotLayout::Compact) {
      // Nothing but its line end completes a Compact line.
      if (size >= kClusterLineMax) return 0;
      const std::size_t n = std::min(limit, kClusterLineMax - size);
      return static_cast<std::size_t>(std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
                                                static_cast<uint8_t>(kCr)) -
                                      bytes.begin());
    }
    if (layout_ != SpotLayout::Undecided) return 0;
    // Stops short of the character that realigns the line, of the first Compact test and of the
    // Full test. The Compact test looks at columns that lie before its length: once it failed, it
    // fails again on every longer line, so no byte between the two tests needs it.
    const std::size_t next = size < kAnsiRealignLength   ? kAnsiRealignLength
                             : size < kCompactTestLength ? kCompactTestLength
                                                         : kFullTestLength;
    if (size + 1 >= next) return 0;
    // A line end ends a short line: it goes to FeedCharacter.
    return FindLineEnd(std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min(limit, next - 1 - size)));
  }
  if (kind_ != LineKind::None) return 0;
  std::size_t n = 0;
  while (n < limit && !CanEndPrefix(static_cast<char>(bytes[n]))) ++n;
  return n;
}

// Between two lines, a Full user spot whose 75 characters are all at hand and free of control
// characters: no strip can change it before its Full test, so the Compact test (which reads columns
// before its length only) and the Full test look at the bytes as they came. A line that passes as
// Full only is taken whole and dispatched, as byte by byte it would be on its 75th character; every
// other one is left to the byte-by-byte steps (0).
std::size_t LineRecogniser::TakeFullSpot(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFullTestLength) return 0;
  const std::string_view line(reinterpret_cast<const char*>(bytes.data()), kFullTestLength);
  if (HasControl(line) || IsCompact(line) || !IsFull(line)) return 0;
  // What Begin and the characters up to the 75th leave. The raw line is not read again before the
  // dispatch clears it, so it does not get the bytes; the cluster line gets them in one copy of a
  // length known here.
  ++linesRecognised_;
  kind_ = LineKind::SpotUser;
  layout_ = SpotLayout::Full;
  matchAt_ = 0;
  if (clusterLine_.size() != kFullTestLength) clusterLine_.resize(kFullTestLength);
  std::memcpy(clusterLine_.data(), line.data(), kFullTestLength);
  DispatchLine();
  return kFullTestLength;
}

std::size_t LineRecogniser::FeedCharacters(std::span<const uint8_t> bytes) {
  const uint64_t finishedBefore = linesFinished_;
  std::size_t taken = 0;
  while (taken < bytes.size() && linesFinished_ == finishedBefore) {
    const std::span<const uint8_t> rest = bytes.subspan(taken);
    if (kind_ == LineKind::None && rawLine_.empty() && shiftedSpot_.empty()) {
      // Between two lines a line end changes nothing, and a user spot's start, which no other
      // prefix ends inside, is recognised at once as its last character would be.
      if (rest.front() == kCr || rest.front() == kLf) {
        ++taken;
        continue;
      }
      constexpr std::string_view kSpotStart = kPrefixes.front().text;
      static_assert(kPrefixes.front().kind == LineKind::SpotUser);
      if (std::string_view(reinterpret_cast<const char*>(rest.data()), std::min(rest.size(), kSpotStart.size())) ==
          kSpotStart) {
        if (const std::size_t whole = TakeFullSpot(rest); whole > 0) {
          taken += whole;
          continue;
        }
        rawLine_.assign(kSpotStart);
        Begin(LineKind::SpotUser, kSpotStart.size());
        taken += kSpotStart.size();
        continue;
      }
    }
    const std::size_t plain = PlainRun(rest);
    if (plain == 0) {
      FeedCharacter(rest.front());
      ++taken;
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(rest.data());
    rawLine_.append(text, plain);
    if (kind_ == LineKind::SpotUser) clusterLine_.append(text, plain);
    taken += plain;
  }
  return taken;
}

void LineRecogniser::FollowShiftedSpot(char ch) {
  // A line recognised meanwhile is what the stream holds: the given-up line was not a spot.
  if (kind_ != LineKind::None) {
    shiftedSpot_.clear();
    return;
  }
  shiftedSpot_.push_back(ch);
  if (shiftedSpot_.size() > kRawLineLimit) {
    shiftedSpot_.clear();
    return;
  }
  if (ch != kCr && ch != kLf) return;
  ClusterLine line = std::move(shiftedSpot_);
  shiftedSpot_.clear();
  StripControls(line);
  StripAnsi(line);
  kind_ = LineKind::SpotUser;
  layout_ = SpotLayout::Shifted;
  if (ReadShiftedSpot(line, ShapeLine::Long)) {
    DispatchLine();
  } else {
    Reset();
  }
}

bool LineRecogniser::ReadShiftedSpot(const ClusterLine& line, ShapeLine shape) {
  const std::optional<SpotFields> fields = ReadSpotByShape(line, shape);
  if (!fields) return false;
  // The spotter mark is written in upper case, as for every Full line.
  std::string logSpotter = fields->spotter;
  MakeAsciiUpper(logSpotter);
  BuildFullSpot(*fields, todayText_, logSpotter, clusterLine_, spot_, logLine_);
  fieldsRead_ = true;
  return true;
}

bool LineRecogniser::Switched(LineKind kind) const {
  if (IsWwvKind(kind)) return settings_.wwvOn;
  if (IsAnnounceKind(kind)) return settings_.annOn;
  if (kind == LineKind::TalkToMe) return settings_.talkOn;
  return true;
}

void LineRecogniser::Recognise(char ch) {
  if (ch == kLf || ch == kCr) {
    rawLine_.clear();
    return;
  }
  // Every earlier character was already searched, so a prefix can only be completed by this one:
  // testing the end of the line finds what a search of the whole line would.
  LineKind found = LineKind::None;
  std::size_t length = 0;
  for (const Prefix& prefix : kPrefixes) {
    // The last character first: it rules out nearly every line start before a compare.
    if (Upper(prefix.text.back()) != Upper(ch)) continue;
    if (EndsWith(rawLine_, prefix)) {
      found = prefix.kind;
      length = prefix.text.size();
      break;
    }
  }
  if (found == LineKind::None && !settings_.myCall.empty() && EndsWith(rawLine_, kTalkMarker) &&
      EndsWith(std::string_view(rawLine_).substr(0, rawLine_.size() - kTalkMarker.size()), settings_.myCall)) {
    found = LineKind::TalkToMe;
    length = settings_.myCall.size() + kTalkMarker.size();
  }
  if (found == LineKind::None) return;
  Begin(found, length);
}

void LineRecogniser::Begin(LineKind found, std::size_t length) {
  ++linesRecognised_;
  if (!Switched(found)) {
    rawLine_.clear();
    return;
  }
  kind_ = found;
  matchAt_ = rawLine_.size() - length;
  switch (kind_) {
    case LineKind::SpotUser: clusterLine_ = "DX de "; break;
    case LineKind::WwvBell: commaCount_ = 0; break;
    case LineKind::TalkToMe: talkCounter_ = 0; break;
    default: break;
  }
}

void LineRecogniser::Complete(char ch) {
  switch (kind_) {
    case LineKind::SpotUser:
      CompleteSpotUser(ch);
      return;
    case LineKind::SpotNode:
    case LineKind::WwvNode:
    case LineKind::AnnounceNode:
      if (ch != kNodeFrameEnd) return;
      clusterLine_ = rawLine_;
      StripControls(clusterLine_);
      if (kind_ == LineKind::SpotNode) {
        ConvertNodeSpot(clusterLine_, spot_, logLine_);
        fieldsRead_ = true;
      } else if (kind_ == LineKind::WwvNode) {
        ConvertNodeWwv(clusterLine_, wwv_, logLine_);
      } else {
        ConvertNodeAnnounce(clusterLine_);
        if (clusterLine_.empty()) {
          Reset();
          return;
        }
      }
      DispatchLine();
      return;
    case LineKind::WwvBell:
      if (ch == ',' && commaCount_ < 255) ++commaCount_;
      if (ch != kCr || commaCount_ < kWwvCommasNeeded) return;
      // From after the bell up to the carriage return.
      clusterLine_ = rawLine_.substr(matchAt_ + 1, rawLine_.size() - 1 - (matchAt_ + 1));
      StripControls(clusterLine_);
      StripAnsi(clusterLine_);
      NormaliseWwvHour(clusterLine_);
      DispatchLine();
      return;
    case LineKind::AnnounceAll:
    case LineKind::AnnounceLocal:
    case LineKind::WwvUser:
      // The line end, with the node's bells before it for users with beeps on or without them;
      // the bells go with the other controls.
      if (ch != kCr) return;
      clusterLine_ = rawLine_.substr(matchAt_, rawLine_.size() - 1 - matchAt_);
      StripControls(clusterLine_);
      StripAnsi(clusterLine_);
      if (kind_ == LineKind::WwvUser) {
        // A WCY report comes every hour: its hour is not one of the three-hour WWV reports'.
        if (!IsWcyReport(clusterLine_)) NormaliseWwvHour(clusterLine_);
      } else {
        StripTimeMark(clusterLine_, false);
      }
      DispatchLine();
      return;
    case LineKind::TalkToMe:
      CompleteTalk(ch);
      return;
    case LineKind::None:
      return;
  }
}

void LineRecogniser::CompleteSpotUser(char ch) {
  if (clusterLine_.size() < kClusterLineMax) clusterLine_.push_back(ch);
  if (layout_ == SpotLayout::Undecided && (ch == kCr || ch == kLf)) {
    // A line end before the layout is known ends a short line: read by its shapes when they are
    // plain, else given up alone, so that the next line is read as if it had never come.
    StripControls(clusterLine_);
    StripAnsi(clusterLine_);
    layout_ = SpotLayout::Shifted;
    const ClusterLine line = clusterLine_;
    if (ReadShiftedSpot(line, ShapeLine::Short)) {
      DispatchLine();
    } else {
      Reset();
    }
    return;
  }
  if (layout_ == SpotLayout::Undecided) {
    // Colour codes after the spotter shift the columns; removing them here realigns the line.
    if (clusterLine_.size() == kAnsiRealignLength) {
      StripControls(clusterLine_);
      StripAnsi(clusterLine_);
    }
    if (clusterLine_.size() >= kCompactTestLength && IsCompact(clusterLine_)) layout_ = SpotLayout::Compact;
    if (layout_ == SpotLayout::Undecided && clusterLine_.size() >= kFullTestLength) {
      if (!IsFull(clusterLine_)) {
        // Given up as a Full line; followed to its line end in case its fields are only shifted.
        shiftedSpot_ = clusterLine_;
        Reset();
        return;
      }
      layout_ = SpotLayout::Full;
    }
  }
  // A Full line is complete on its 75th character, without waiting for its end.
  if (layout_ == SpotLayout::Full || (layout_ == SpotLayout::Compact && ch == kCr)) {
    StripControls(clusterLine_);
    DispatchLine();
  }
}

void LineRecogniser::CompleteTalk(char ch) {
  ++talkCounter_;
  // The node's prompt and other "MYCALL de" lines bring no ":" soon after the callsign.
  if (talkCounter_ > kTalkColonWindow && rawLine_.find(':') == std::string::npos) {
    Reset();
    return;
  }
  if (ch != kCr) return;
  clusterLine_ = rawLine_.substr(matchAt_, rawLine_.size() - 1 - matchAt_);
  talkLength_ = static_cast<int>(clusterLine_.size());
  clusterLine_.erase(0, settings_.myCall.size() + kTalkMarker.size());
  StripControls(clusterLine_);
  StripAnsi(clusterLine_);
  StripTimeMark(clusterLine_, true);
  DispatchLine();
}

void LineRecogniser::DispatchLine() {
  // A spotter whose ":" stands in the frequency columns leaves no number there: such a line is a
  // spot only if its shapes say so, and is given up otherwise (as the dropped line it always was).
  if (kind_ == LineKind::SpotUser && !fieldsRead_ && ColonInFrequencyColumns(clusterLine_)) {
    if (!ReadShiftedSpot(clusterLine_, ShapeLine::Long)) {
      Reset();
      return;
    }
  }
  NormaliseLine(clusterLine_);
  if (kind_ == LineKind::SpotUser && !fieldsRead_) {
    if (layout_ == SpotLayout::Full) {
      ParseFullSpot(clusterLine_, todayText_, spot_, logLine_);
    } else {
      ParseCompactSpot(clusterLine_, todayText_, spot_, logLine_);
    }
  } else if (kind_ == LineKind::WwvBell || kind_ == LineKind::WwvUser) {
    ParseUserWwv(clusterLine_, today_, wwv_, logLine_);
  }

  const bool logged = HasLogLine(kind_);
  const std::size_t lineHash = RecentLines::HashOf(clusterLine_);
  const std::size_t logHash = logged ? RecentLines::HashOf(logLine_) : 0;
  if (recent_.Contains(clusterLine_, lineHash) || (logged && recent_.Contains(logLine_, logHash))) {
    Reset();
    return;
  }

  // A spot the run's filters hide goes the rest of the road unseen: logged and remembered as a
  // repeat, but neither shown, sounded nor printed. A band or mode rejection drops it above.
  bool shown = true;
  if (IsSpotKind(kind_)) {
    const BandModeVerdict verdict = analysis_.AnalyseBandAndMode(clusterLine_, spot_);
    if (!verdict.bandAccepted || !verdict.modeAccepted) {
      Reset();
      return;
    }
    analysis_.AnalysePrefixAndStatus(spot_);
    if (settings_.iotaOn && !spot_.comment.empty() && spot_.band < kIotaBandLimit && spot_.status < kStatusNotWorked) {
      analysis_.FindIotaReference(spot_);
    }
    shown = analysis_.ShownByFilters(spot_);
  }

  if (shown) {
    targets_.ColourDxLine(
        DxLineEntry{clusterLine_, kind_, layout_, spot_, kind_ == LineKind::TalkToMe ? talkLength_ : 0});
    if (targets_.InReceiveMode()) {
      if (targets_.ScreenSaverActive()) targets_.EndScreenSaver();
      targets_.ResetIdleTicks();
      targets_.ScrollDxToEnd();
    }
  }
  // Neither text changes before the line is remembered.
  FinishLine(shown, logged ? logHash : lineHash);
  Reset();
}

void LineRecogniser::FinishLine(bool shown, std::size_t rememberedHash) {
  ++linesFinished_;
  // A line whose log cannot be opened or written (a full disk) is not logged and not remembered
  // (so that a repeat may still be logged once the log is back), but it still sounds its alarm and
  // is printed: the operator must not miss a sought station because of a disk problem.
  const bool unlogged = settings_.diskOn && LogFailed(logs_.Append(kind_, logLine_));
  if (settings_.soundOn && shown) targets_.SoundAlarm(spot_, kind_);
  spot_.status = kStatusKnown;
  if (!unlogged) recent_.Push(HasLogLine(kind_) ? logLine_ : clusterLine_, rememberedHash);
  if (shown) targets_.PrintSpotLine(clusterLine_);
}

void LineRecogniser::Reset() {
  rawLine_.clear();
  kind_ = LineKind::None;
  layout_ = SpotLayout::Undecided;
  fieldsRead_ = false;
}

}  // namespace korval
