#include "platform/term_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "platform/cp437.h"

namespace korval {

namespace {

constexpr uint8_t kBold = 1;
constexpr uint8_t kBlink = 2;
constexpr uint8_t kReverse = 4;
constexpr uint8_t kUnderline = 8;
// A blank that shows only its background: any text colour will do.
constexpr int16_t kAnyColour = -2;
constexpr char32_t kUnknownGlyph = 0;

// How far a run of single steps (cuf1, cub1) is still worth trying against a parameter.
constexpr int kMaxSingleSteps = 4;

ShownCell Blank(int16_t background) { return ShownCell{U' ', 0, kAnyColour, background}; }

std::size_t Utf8Length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

bool IsSgrParameters(char c) { return (c >= '0' && c <= '9') || c == ';'; }

}  // namespace

std::string WithoutPadding(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t close = s.find('>', i + 2);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string JoinSgr(const std::string& s) {
  // ESC [ p m ESC [ q m shows what ESC [ p ; q m does; an empty list is 0.
  std::string out;
  std::string params;
  bool open = false;
  const auto close = [&] {
    if (!open) return;
    out += "\x1b[";
    if (params != "0") out += params;  // a lone reset needs no parameter
    out += 'm';
    params.clear();
    open = false;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < s.size() && IsSgrParameters(s[j])) ++j;
      if (j < s.size() && s[j] == 'm') {
        std::string p = s.substr(i + 2, j - i - 2);
        if (p.empty()) p = "0";
        if (open) {
          params += ';';
          params += p;
        } else {
          params = p;
          open = true;
        }
        i = j + 1;
        continue;
      }
    }
    close();
    out += s[i];
    ++i;
  }
  close();
  return out;
}

TermWriter::TermWriter(TermCaps caps, ColourScheme scheme) : caps_(std::move(caps)), scheme_(scheme) {
  KeepCodes();
  for (const ColourPair& p : ColourPairs(scheme)) {
    if (static_cast<std::size_t>(p.pair) >= pairs_.size()) pairs_.resize(static_cast<std::size_t>(p.pair) + 1);
    pairs_[static_cast<std::size_t>(p.pair)] = p;
  }
  // A cell's look depends on its attribute byte alone (and its character): worked out once for
  // the 256 bytes instead of for every cell of every frame.
  for (int attr = 0; attr < 256; ++attr) {
    styles_[static_cast<std::size_t>(attr)] = ComputeStyle(static_cast<uint8_t>(attr));
    invisible_[static_cast<std::size_t>(attr)] = StyleFor(static_cast<uint8_t>(attr), scheme_).invisible;
  }
}

void TermWriter::Forget() {
  shown_.clear();
  shownRows_ = 0;
  row_ = -1;
  wrapNext_ = false;
  styleKnown_ = false;
  regionTop_ = regionBottom_ = -1;
  visibility_ = -1;
}

void TermWriter::Cleared() {
  shown_.clear();
  shownRows_ = -1;  // blank in the terminal's colours, whatever the next frame's rows
  row_ = -1;
  wrapNext_ = false;
  styleKnown_ = false;
  visibility_ = -1;
}

void TermWriter::Resize(int terminalRows, int terminalColumns) {
  caps_.rows = terminalRows;
  caps_.columns = terminalColumns;
  KeepCodes();
  Forget();
}

void TermWriter::KeepCodes() {
  // Room for every cell of the frame, every column and count of a move, every colour number.
  cursorTo_.Reset(static_cast<std::size_t>(std::max(caps_.rows, 0)) * kColumns);
  const auto arguments = static_cast<std::size_t>(std::max({caps_.rows, caps_.columns, kColumns, 256}) + 1);
  for (KeptCodes* kept : {&columnTo_, &right_, &left_, &up_, &down_, &foreground_, &background_}) kept->Reset(arguments);
}

template <class Render>
const std::string& TermWriter::Kept(KeptCodes& kept, int index, const Render& render) {
  if (index < 0 || static_cast<std::size_t>(index) >= kept.codes.size()) {
    kept.other = render();
    return kept.other;
  }
  KeptCodes::Code& code = kept.codes[static_cast<std::size_t>(index)];
  if (!code.known) {
    code.text = render();
    code.known = true;
  }
  return code.text;
}

const std::string& TermWriter::Kept1(KeptCodes& kept, const std::function<std::string(int)>& cap, int argument) {
  return Kept(kept, argument, [&] { return cap(argument); });
}

const std::string& TermWriter::CursorTo(int row, int column) {
  const bool inFrame = row >= 0 && row < caps_.rows && column >= 0 && column < kColumns;
  return Kept(cursorTo_, inFrame ? row * kColumns + column : -1, [&] { return caps_.cursorTo(row, column); });
}

TermWriter::Style TermWriter::ComputeStyle(uint8_t attr) const {
  const CellStyle s = StyleFor(attr, scheme_);
  Style style;
  if (s.pair > 0 && static_cast<std::size_t>(s.pair) < pairs_.size()) {
    style.foreground = static_cast<int16_t>(pairs_[static_cast<std::size_t>(s.pair)].foreground);
    style.background = static_cast<int16_t>(pairs_[static_cast<std::size_t>(s.pair)].background);
  } else if (scheme_ == ColourScheme::Eight) {
    // Pair 0 of eight colours is light grey on black, said as such: not the terminal's own
    // colours, which may be anything.
    style.foreground = static_cast<int16_t>(TerminalColour(7, scheme_));
    style.background = static_cast<int16_t>(TerminalColour(0, scheme_));
  }
  style.attributes = static_cast<uint8_t>((s.bold ? kBold : 0) | (s.blink ? kBlink : 0) |
                                          (s.reverse ? kReverse : 0) | (s.underline ? kUnderline : 0));
  return style;
}

ShownCell TermWriter::Looks(const Cell& cell) const {
  const Style& style = StyleOf(cell);
  const char32_t glyph = invisible_[cell.attr] ? U' ' : Cp437ToUnicode(cell.ch);
  if (glyph == U' ' && (style.attributes & (kReverse | kUnderline)) == 0) return Blank(style.background);
  return ShownCell{glyph, style.attributes, style.foreground, style.background};
}

bool TermWriter::Shows(const Style& current, const ShownCell& cell) {
  if (cell.foreground == kAnyColour) {
    return current.background == cell.background && (current.attributes & (kReverse | kUnderline)) == 0;
  }
  return current.foreground == cell.foreground && current.background == cell.background &&
         current.attributes == cell.attributes;
}

void TermWriter::SetStyle(const Style& target, std::string& out) {
  if (styleKnown_ && style_ == target) return;
  // From a style not known, the code begins with a reset: it depends on the target alone.
  const Style from = styleKnown_ ? style_ : Style{};
  // One place for each pair of styles, looked at alone: a frame after a quiet spell finds the
  // code with one read of memory, not a search.
  const auto key = [](const Style& style) {
    return static_cast<uint32_t>(static_cast<uint16_t>(style.foreground)) * 31u +
           static_cast<uint32_t>(static_cast<uint16_t>(style.background)) * 7u + style.attributes;
  };
  const uint32_t hash = (key(from) * 2654435761u) ^ (key(target) * 40503u) ^ (styleKnown_ ? 0x9e37u : 0u);
  StyleCode& kept = styleCodes_[(hash >> 7) % styleCodes_.size()];
  if (kept.used && kept.fromKnown == styleKnown_ && kept.from == from && kept.to == target) {
    out += kept.code;
    style_ = target;
    styleKnown_ = true;
    return;
  }
  std::string s;
  Style now = style_;
  const bool dropsAttribute = (now.attributes & ~target.attributes) != 0;
  const bool toOwnColours = target.foreground < 0 && (now.foreground >= 0 || now.background >= 0);
  if (!styleKnown_ || dropsAttribute || (toOwnColours && caps_.defaultColours.empty())) {
    s += caps_.reset;
    now = Style{};
  }
  const std::array<std::pair<uint8_t, const std::string*>, 4> attributes = {
      {{kBold, &caps_.bold}, {kBlink, &caps_.blink}, {kReverse, &caps_.reverse}, {kUnderline, &caps_.underline}}};
  for (const auto& [bit, code] : attributes) {
    if ((target.attributes & bit) != 0 && (now.attributes & bit) == 0) s += *code;
  }
  if (target.foreground < 0) {
    if (now.foreground >= 0 || now.background >= 0) s += caps_.defaultColours;
  } else {
    if (now.foreground != target.foreground && caps_.foreground) s += Foreground(target.foreground);
    if (now.background != target.background && caps_.background) s += Background(target.background);
  }
  kept = StyleCode{from, target, styleKnown_, true, JoinSgr(s)};
  out += kept.code;
  style_ = target;
  styleKnown_ = true;
}

void TermWriter::MoveTo(int row, int column, const std::vector<ShownCell>& want, std::string& out) {
  if (row_ == row && column_ == column && !wrapNext_) return;
  // The candidates are codes kept by the writer, a code repeated or a code after another: only
  // their lengths are compared, the shortest is written.
  struct Move {
    const std::string* first;
    int times;
    const std::string* then;
    std::size_t Size() const { return first->size() * static_cast<std::size_t>(times) + (then ? then->size() : 0); }
  };
  Move best{&CursorTo(row, column), 1, nullptr};
  std::size_t bestSize = best.Size();
  const auto consider = [&best, &bestSize](const std::string& first, int times, const std::string* then) {
    if (first.empty() || (then != nullptr && then->empty())) return;
    const Move move{&first, times, then};
    if (move.Size() < bestSize) {
      best = move;
      bestSize = move.Size();
    }
  };
  // A carriage return, then on to the column.
  const auto fromReturn = [&] {
    if (caps_.carriageReturn.empty()) return;
    if (column == 0) consider(caps_.carriageReturn, 1, nullptr);
    else if (caps_.right) consider(caps_.carriageReturn, 1, &Right(column));
  };
  // Waiting to wrap at the end of this row, a carriage return still takes the cursor to its start.
  if (row_ == row && wrapNext_) fromReturn();
  // To the start of the next row: a carriage return and a line feed, where the feed cannot scroll.
  const bool feedMoves = caps_.index == "\n" && regionTop_ >= 0 && row_ != regionBottom_ && row_ < caps_.rows - 1;
  if (row_ >= 0 && row == row_ + 1 && column == 0 && feedMoves && !caps_.carriageReturn.empty()) {
    consider(caps_.carriageReturn, 1, &caps_.index);
  }
  // Waiting to wrap in the last column, up or down the same column where such moves end the wait.
  // They stop at the scroll region's margins: only between rows on the same side of them.
  const auto zone = [this](int r) { return r < regionTop_ ? 0 : r <= regionBottom_ ? 1 : 2; };
  if (wrapNext_ && caps_.verticalMovesEndWrap && column == column_ && row_ >= 0 && row != row_ && regionTop_ >= 0 &&
      zone(row) == zone(row_)) {
    if (row < row_ && caps_.up) consider(Up(row_ - row), 1, nullptr);
    if (row > row_ && caps_.down) consider(Down(row - row_), 1, nullptr);
  }
  bool again = false;  // the cells passed over written again
  if (row_ == row && !wrapNext_) {
    if (caps_.columnTo) consider(ColumnTo(column), 1, nullptr);
    const int n = column - column_;
    if (n > 0) {
      if (caps_.right) consider(Right(n), 1, nullptr);
      if (n <= kMaxSingleSteps) consider(caps_.right1, n, nullptr);
      // Writing again the cells passed over, when they need no other style.
      const std::size_t base = static_cast<std::size_t>(row) * kColumns;
      std::size_t bytes = 0;
      bool same = styleKnown_;
      for (int c = column_; c < column && same; ++c) {
        const ShownCell& cell = shown_[base + static_cast<std::size_t>(c)];
        same = cell.glyph != kUnknownGlyph && cell == want[base + static_cast<std::size_t>(c)] && Shows(style_, cell);
        bytes += Utf8Length(cell.glyph);
      }
      again = same && bytes < bestSize;
    } else if (n < 0) {
      if (caps_.left) consider(Left(-n), 1, nullptr);
      if (-n <= kMaxSingleSteps) consider(caps_.left1, -n, nullptr);
      fromReturn();
    }
  }
  if (again) {
    const std::size_t base = static_cast<std::size_t>(row) * kColumns;
    for (int c = column_; c < column; ++c) AppendUtf8(out, shown_[base + static_cast<std::size_t>(c)].glyph);
  } else {
    for (int i = 0; i < best.times; ++i) out += *best.first;
    if (best.then != nullptr) out += *best.then;
  }
  row_ = row;
  column_ = column;
  wrapNext_ = false;
}

void TermWriter::Put(int row, int column, const std::vector<ShownCell>& want, const std::vector<Cell>& frame,
                     std::string& out) {
  const std::size_t index = static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
  const ShownCell& cell = want[index];
  const bool lastColumn = column == caps_.columns - 1;
  const bool regionBottom = regionTop_ < 0 || row == regionBottom_ || row == caps_.rows - 1;
  // Without the delayed wrap, a character in the bottom-right corner of the region scrolls it.
  const bool wouldScroll = lastColumn && regionBottom && caps_.autoMargins && !caps_.wrapPending;
  if (wouldScroll && (caps_.autoMarginsOff.empty() || caps_.autoMarginsOn.empty())) {
    rowUnfinished_[static_cast<std::size_t>(row)] = 1;
    return;
  }
  const bool wrapped = wrapNext_ && row == row_ + 1 && column == 0 && regionTop_ >= 0 &&
                       row_ != regionBottom_ && row_ != caps_.rows - 1;
  if (!wrapped && (row_ != row || column_ != column || wrapNext_)) MoveTo(row, column, want, out);
  if (!styleKnown_ || !Shows(style_, cell)) SetStyle(StyleOf(frame[index]), out);
  if (wouldScroll) out += caps_.autoMarginsOff;
  AppendUtf8(out, cell.glyph);
  if (wouldScroll) out += caps_.autoMarginsOn;
  shown_[index] = cell;
  row_ = row;
  wrapNext_ = false;
  if (!lastColumn) {
    column_ = column + 1;
  } else if (wouldScroll) {
    row_ = -1;
  } else if (caps_.autoMargins && caps_.wrapPending) {
    column_ = column;
    wrapNext_ = true;
  } else if (caps_.autoMargins) {
    row_ = row + 1;  // wrapped at once (never on the region's bottom row: see wouldScroll)
    column_ = 0;
  } else {
    column_ = column;
  }
}

void TermWriter::WriteRun(int row, int first, int count, const std::vector<ShownCell>& want,
                          const std::vector<Cell>& frame, std::string& out) {
  const std::size_t base = static_cast<std::size_t>(row) * kColumns;
  int end = first + count;
  // A run that ends in blanks of one background, the rest of the row being blanks of it too:
  // erase them to the end of the row instead, when the erase cannot touch columns beside the
  // screen or paint them in another colour.
  const ShownCell last = want[base + kColumns - 1];
  bool blankToTheEnd = !caps_.clearToEnd.empty();
  for (int c = end; c < kColumns && blankToTheEnd; ++c) blankToTheEnd = want[base + static_cast<std::size_t>(c)] == last;
  if (blankToTheEnd) {
    int blanks = 0;
    while (blanks < count && want[base + static_cast<std::size_t>(end - 1 - blanks)] == last) ++blanks;
    // The erase spares writing these blanks and the changed cells after the run.
    std::size_t spared = static_cast<std::size_t>(blanks);
    for (int c = end; c < kColumns; ++c) spared += shown_[base + static_cast<std::size_t>(c)] == last ? 0 : 1;
    const bool blank = last.foreground == kAnyColour;
    const bool erasable = last.background < 0 || (caps_.backgroundErase && caps_.columns == kColumns);
    const std::size_t styleCost = styleKnown_ && Shows(style_, last) ? 0 : 12;
    if (blank && erasable && spared > caps_.clearToEnd.size() + styleCost) {
      end -= blanks;
      for (int c = first; c < end; ++c) Put(row, c, want, frame, out);
      MoveTo(row, end, want, out);
      if (!styleKnown_ || !Shows(style_, last)) {
        Style erase = StyleOf(frame[base + static_cast<std::size_t>(end)]);
        erase.attributes = 0;
        SetStyle(erase, out);
      }
      out += caps_.clearToEnd;
      for (int c = end; c < kColumns; ++c) shown_[base + static_cast<std::size_t>(c)] = Blank(style_.background);
      return;
    }
  }
  for (int c = first; c < end; ++c) Put(row, c, want, frame, out);
}

void TermWriter::Scroll(const RowScroll& scroll, const std::vector<ShownCell>& want, const std::vector<Cell>& frame,
                        std::string& out) {
  // The rows brought in are blank in the current background where the terminal erases so, in
  // its own colours otherwise (and where the row goes on beside the screen). The background is
  // the one most of their blanks have.
  const std::size_t firstNew = static_cast<std::size_t>(scroll.bottom + 1 - scroll.lines) * kColumns;
  const std::size_t endNew = static_cast<std::size_t>(scroll.bottom + 1) * kColumns;
  int16_t background = -1;
  if (caps_.backgroundErase && caps_.columns == kColumns) {
    std::vector<std::pair<int16_t, int>>& counts = backgroundCounts_;
    counts.clear();
    for (std::size_t i = firstNew; i < endNew; ++i) {
      if (want[i].foreground != kAnyColour) continue;
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == want[i].background; });
      if (it == counts.end()) counts.emplace_back(want[i].background, 1);
      else ++it->second;
    }
    if (!counts.empty()) {
      background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                     return a.second < b.second;
                   })->first;
    }
  }
  // Brought in with the style of their first cell in that background, the text that follows
  // needs no code of its own.
  Style erase;
  for (std::size_t i = firstNew; i < endNew && background >= 0; ++i) {
    const Style style = StyleOf(frame[i]);
    if (style.background == background && (style.attributes & (kReverse | kUnderline)) == 0) {
      erase = style;
      break;
    }
  }
  if (regionTop_ != scroll.top || regionBottom_ != scroll.bottom) {
    out += caps_.scrollRegion(scroll.top, scroll.bottom);
    regionTop_ = scroll.top;
    regionBottom_ = scroll.bottom;
    row_ = -1;  // most terminals home the cursor
  }
  MoveTo(scroll.bottom, 0, want, out);
  const ShownCell erased = Blank(background);
  if (!styleKnown_ || !Shows(style_, erased)) SetStyle(erase, out);
  std::string index = Repeat(caps_.index, scroll.lines);
  if (caps_.indexN && scroll.lines > 1) {
    std::string n = caps_.indexN(scroll.lines);
    if (!n.empty() && (index.empty() || n.size() < index.size())) index = std::move(n);
  }
  out += index;
  const auto at = [](int r) { return static_cast<std::ptrdiff_t>(r) * kColumns; };
  std::copy(shown_.begin() + at(scroll.top + scroll.lines), shown_.begin() + at(scroll.bottom + 1),
            shown_.begin() + at(scroll.top));
  std::fill(shown_.begin() + at(scroll.bottom + 1 - scroll.lines), shown_.begin() + at(scroll.bottom + 1), erased);
}

void TermWriter::ApplyCursor(const CursorState& cursor, int rows, std::string& out) {
  const bool inside = cursor.row >= 0 && cursor.row < rows && cursor.column >= 0 && cursor.column < kColumns;
  int visibility = 0;
  if (inside && cursor.shape != CursorShape::Hidden) visibility = cursor.shape == CursorShape::Block ? 2 : 1;
  if (visibility != 0) MoveTo(cursor.row, cursor.column, want_, out);
  if (visibility == visibility_) return;
  if (visibility == 0) out += caps_.cursorHidden;
  if (visibility == 1) out += caps_.cursorNormal;
  if (visibility == 2) {
    // The very visible cursor is a variant of the normal one, which alone undoes the hidden one
    // (screen's cvvis does not show a hidden cursor). Terminals without it take the normal one.
    if (visibility_ != 1 || caps_.cursorBlock.empty()) out += caps_.cursorNormal;
    out += caps_.cursorBlock;
  }
  visibility_ = visibility;
}

void TermWriter::Frame(const std::vector<Cell>& frame, int rows, const CursorState& cursor, std::string& out) {
  const std::size_t total = static_cast<std::size_t>(rows) * kColumns;
  if (rows <= 0 || frame.size() != total) return;
  TakeFrame(frame, rows);
  Write(rows, cursor, out);
}

void TermWriter::Repaint(const CursorState& cursor, std::string& out) {
  if (wantRows_ > 0) Write(wantRows_, cursor, out);
}

void TermWriter::TakeFrame(const std::vector<Cell>& frame, int rows) {
  const std::size_t total = static_cast<std::size_t>(rows) * kColumns;
  if (wantFrom_.size() != total) {
    wantFrom_ = frame;
    want_.resize(total);
    for (std::size_t i = 0; i < total; ++i) want_[i] = Looks(frame[i]);
    wantRows_ = rows;
    rowMayDiffer_.assign(static_cast<std::size_t>(rows), 1);
    rowUnfinished_.assign(static_cast<std::size_t>(rows), 0);
    rowMovedUp_.assign(static_cast<std::size_t>(rows), 0);
    return;
  }
  // One pass over the frame and the last one: a row whose cells are those of the same row of
  // the last frame keeps its looks and stays as shown, unless it was left unfinished. One that
  // holds the cells of the row below it (a window that scrolled by a line) takes that row's
  // looks. Top down, so the row below still holds the last frame's cells and looks; only the
  // rows that changed are copied. Where the row below also stood as shown, the row is known to be
  // the shown row below it: the scroll search need not compare them.
  for (std::size_t at = 0, r = 0; at < total; at += kColumns, ++r) {
    const Cell* cells = frame.data() + at;
    if (SameCells(cells, wantFrom_.data() + at, kColumns)) continue;
    rowMayDiffer_[r] = 1;
    const bool below = at + kColumns < total;
    if (below && SameCells(cells, wantFrom_.data() + at + kColumns, kColumns)) {
      rowMovedUp_[r] = rowMayDiffer_[r + 1] == 0 ? 1 : 0;
      std::copy_n(want_.begin() + static_cast<std::ptrdiff_t>(at + kColumns), kColumns,
                  want_.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      // Cell by cell: the text of a row may have moved up beside a column that stood (a scroll bar).
      for (std::size_t i = at; i < at + kColumns; ++i) {
        if (frame[i] == wantFrom_[i]) continue;
        if (below && frame[i] == wantFrom_[i + kColumns]) want_[i] = want_[i + kColumns];
        else want_[i] = Looks(frame[i]);
      }
    }
    std::copy_n(cells, kColumns, wantFrom_.data() + at);
  }
}

void TermWriter::Write(int rows, const CursorState& cursor, std::string& out) {
  const std::size_t total = static_cast<std::size_t>(rows) * kColumns;
  if (shownRows_ == -1) {
    shown_.assign(total, Blank(-1));
    shownRows_ = rows;
    std::fill(rowMayDiffer_.begin(), rowMayDiffer_.end(), 1);
    std::fill(rowMovedUp_.begin(), rowMovedUp_.end(), 0);
  } else if (shownRows_ != rows || shown_.size() != total) {
    shown_.assign(total, ShownCell{});
    shownRows_ = rows;
    std::fill(rowMayDiffer_.begin(), rowMayDiffer_.end(), 1);
    std::fill(rowMovedUp_.begin(), rowMovedUp_.end(), 0);
  }
  // Hidden first, so that the painting does not show the cursor running across the screen.
  const bool hidden = !(cursor.row >= 0 && cursor.row < rows && cursor.column >= 0 && cursor.column < kColumns) ||
                      cursor.shape == CursorShape::Hidden;
  if (hidden && visibility_ != 0) {
    out += caps_.cursorHidden;
    visibility_ = 0;
  }
  // Only the rows that may differ from what the terminal shows are looked at from here on: on a
  // paced screen most rows stand, and each look at them would come from cold memory.
  const bool canScroll = caps_.scrollRegion && (!caps_.index.empty() || caps_.indexN);
  RowScroll scroll;
  if (canScroll) {
    scroll = FindRowScroll(shown_, want_, rows, kColumns, rowMayDiffer_.data(), rowMovedUp_.data());
    if (scroll.lines > 0 && scroll.bottom < caps_.rows) {
      Scroll(scroll, want_, wantFrom_, out);
      // The rows moved are as wanted where they were known to be the row below; the others of
      // the block, and those brought in, are to be looked at.
      for (int r = scroll.top; r <= scroll.bottom; ++r) {
        const bool moved = r <= scroll.bottom - scroll.lines && scroll.lines == 1;
        rowMayDiffer_[static_cast<std::size_t>(r)] = moved && rowMovedUp_[static_cast<std::size_t>(r)] != 0 ? 0 : 1;
      }
    } else {
      scroll = RowScroll{};
    }
  }
  ChangedRuns(shown_, want_, rows, kColumns, runs_, rowMayDiffer_.data());
  // The rows a scroll brought in first: the cursor and the style are theirs already.
  const auto broughtIn = [&scroll](const CellRun& run) {
    return scroll.lines > 0 && run.row > scroll.bottom - scroll.lines && run.row <= scroll.bottom;
  };
  for (const bool first : {true, false}) {
    for (const CellRun& run : runs_) {
      if (broughtIn(run) != first) continue;
      // An erase to the end of the row may have written this run already.
      const std::size_t base = static_cast<std::size_t>(run.row) * kColumns;
      const auto same = [&](int c) {
        return shown_[base + static_cast<std::size_t>(c)] == want_[base + static_cast<std::size_t>(c)];
      };
      int begin = run.column;
      int end = run.column + run.count;
      while (begin < end && same(begin)) ++begin;
      while (end > begin && same(end - 1)) --end;
      if (begin < end) WriteRun(run.row, begin, end - begin, want_, wantFrom_, out);
    }
  }
  // Every changed cell is written now but those Put had to leave: their rows stay in question.
  for (std::size_t r = 0; r < rowMayDiffer_.size(); ++r) rowMayDiffer_[r] = std::exchange(rowUnfinished_[r], 0);
  std::fill(rowMovedUp_.begin(), rowMovedUp_.end(), 0);  // known of this frame only
  ApplyCursor(cursor, rows, out);
}

void TermWriter::Release(std::string& out) {
  if (!styleKnown_ || !(style_ == Style{})) {
    styleKnown_ = false;
    SetStyle(Style{}, out);
  }
  if (caps_.scrollRegion && !RegionIsWholeScreen()) {
    out += caps_.scrollRegion(0, caps_.rows - 1);
    regionTop_ = 0;
    regionBottom_ = caps_.rows - 1;
    row_ = -1;
  }
  if (visibility_ != 1) {
    out += caps_.cursorNormal;
    visibility_ = 1;
  }
  if (row_ != caps_.rows - 1 || column_ != 0 || wrapNext_) {
    out += CursorTo(caps_.rows - 1, 0);
    row_ = caps_.rows - 1;
    column_ = 0;
    wrapNext_ = false;
  }
}

}  // namespace korval
