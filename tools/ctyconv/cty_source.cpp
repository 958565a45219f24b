/*
 * Turns the text of a CTY country file into entities and gives them their award numbers from the
 * CSV edition. ParseCtyFile walks the lines with one flag for an open alias list: a line that
 * starts in the first column goes to ParseEntityLine, an indented one is split at its commas and
 * goes to AddAlias for the newest entity. AttachEntityNumbers runs afterwards on that result and
 * matches the two files by main prefix. Both stop at the first fault by throwing CtyFormatError
 * with a line number counted from 1.
 */
#include "tools/ctyconv/cty_source.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace korval {
namespace {

// Name, CQ, ITU, continent, latitude, longitude, time offset, main prefix.
constexpr std::size_t kEntityFieldCount = 8;

CtyFormatError Fault(int line, const std::string& what) { return CtyFormatError(line, what); }

// The result is a view into the caller's text, valid as long as that text is; blank input gives an
// empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Lower case is not accepted, so "3d2" ends its call part after "3" and AddAlias then refuses the
// "d".
bool IsCallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'; }

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so the end pointer must be checked as
  // well: "3x" yields 3 but leaves "x" over and is refused.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Both bounds are inclusive. They are doubles so that one template serves zones and coordinates;
// the message shows them as whole numbers.
template <typename Number>
Number NumberField(std::string_view text, int line, const char* what, double low, double high) {
  const auto value = ParseNumber<Number>(text);
  if (!value || *value < low || *value > high) {
    throw Fault(line, std::string(what) + " \"" + std::string(text) + "\" is not a number from " +
                          std::to_string(static_cast<int>(low)) + " to " + std::to_string(static_cast<int>(high)));
  }
  return *value;
}

CtyEntity ParseEntityLine(std::string_view text, int line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const auto colon = text.find(':', start);
    if (colon == std::string_view::npos) {
      fields.push_back(text.substr(start));
      break;
    }
    // The closing colon of field eight starts a ninth piece, so a correct line splits into nine,
    // the last one blank.
    fields.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  // The last field is closed by a colon too, so what follows it must be empty.
  if (fields.size() != kEntityFieldCount + 1 || !Trim(fields.back()).empty()) {
    throw Fault(line, "entity line needs 8 fields, each closed by \":\"");
  }
  CtyEntity entity;
  entity.line = line;
  entity.name = std::string(Trim(fields[0]));
  if (entity.name.empty()) throw Fault(line, "entity without a name");
  entity.waz = NumberField<int>(Trim(fields[1]), line, "CQ zone", 1, 40);
  entity.itu = NumberField<int>(Trim(fields[2]), line, "ITU zone", 1, 90);
  entity.continent = std::string(Trim(fields[3]));
  entity.latitude = NumberField<double>(Trim(fields[4]), line, "latitude", -90, 90);
  entity.longitudeWest = NumberField<double>(Trim(fields[5]), line, "longitude", -180, 180);
  entity.timeOffset = NumberField<double>(Trim(fields[6]), line, "time offset", -14, 14);
  std::string_view prefix = Trim(fields[7]);
  if (!prefix.empty() && prefix.front() == '*') {
    entity.dxcc = false;
    prefix.remove_prefix(1);
  }
  // Tested after the "*" is taken off, so a field holding just "*" is refused too.
  if (prefix.empty()) throw Fault(line, "entity \"" + entity.name + "\" has no main prefix");
  entity.mainPrefix = std::string(prefix);
  return entity;
}

// One alias entry: "=" for an exact call, then the call characters, then any overrides.
void AddAlias(CtyEntity& entity, std::string_view entry, int line) {
  const bool exact = !entry.empty() && entry.front() == '=';
  if (exact) entry.remove_prefix(1);
  std::size_t end = 0;
  while (end < entry.size() && IsCallCharacter(entry[end])) ++end;
  // The call part ends at the first character that is not a call character: "KA0(4)[7]" gives
  // "KA0", while "(32)" gives nothing and is refused.
  const std::string base(entry.substr(0, end));
  if (base.empty()) throw Fault(line, "alias \"" + std::string(entry) + "\" has no prefix");
  // Overrides of zones, position, continent and time: (n) [n] <lat/long> {cont} ~tz~
  std::size_t pos = end;
  while (pos < entry.size()) {
    char close = 0;
    switch (entry[pos]) {
      case '(': close = ')'; break;
      case '[': close = ']'; break;
      case '<': close = '>'; break;
      case '{': close = '}'; break;
      case '~': close = '~'; break;
      default:
        throw Fault(line, "unexpected \"" + std::string(1, entry[pos]) + "\" in alias \"" + std::string(entry) + "\"");
    }
    // Searching starts behind the opening sign because "~" closes itself. The override's content
    // is skipped unread; the loop just makes sure that it is closed and that nothing else follows
    // the call.
    const auto closing = entry.find(close, pos + 1);
    if (closing == std::string_view::npos) {
      throw Fault(line, "override in alias \"" + std::string(entry) + "\" is not closed");
    }
    pos = closing + 1;
  }
  (exact ? entity.exactCalls : entity.prefixes).push_back(base);
}

// Main prefix, name, entity number, continent, CQ, ITU, latitude, longitude, time offset, aliases.
constexpr std::size_t kCsvFieldCount = 10;
constexpr std::size_t kCsvPrefixField = 0;
constexpr std::size_t kCsvNumberField = 2;
constexpr int kHighestEntityNumber = 999;

}  // namespace

// Works in two passes: the CSV is first read completely into a map, then each DXCC entity takes
// its entry out of it. Entries still there at the end are unknown to the CTY file. Numbers are
// written as the second pass goes, so after a throw some entities may already have theirs.
void AttachEntityNumbers(std::vector<CtyEntity>& entities, std::string_view csvText) {
  std::map<std::string, int> numbers;  // DXCC main prefix -> entity number
  std::map<std::string, int> lineOf;
  int line = 0;
  std::size_t start = 0;
  while (start < csvText.size()) {
    auto newline = csvText.find('\n', start);
    if (newline == std::string_view::npos) newline = csvText.size();
    std::string_view current = csvText.substr(start, newline - start);
    start = newline + 1;
    ++line;
    if (!current.empty() && current.back() == '\r') current.remove_suffix(1);
    if (Trim(current).empty()) continue;
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
      const auto comma = current.find(',', from);
      fields.push_back(current.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    // Quotes have no meaning here: a comma inside a name would add a field and the line would be
    // refused.
    if (fields.size() != kCsvFieldCount) throw Fault(line, "CSV line needs 10 fields separated by \",\"");
    const std::string_view prefix = Trim(fields[kCsvPrefixField]);
    const int number = NumberField<int>(Trim(fields[kCsvNumberField]), line, "entity number", 1, kHighestEntityNumber);
    if (prefix.empty()) throw Fault(line, "CSV line without a main prefix");
    // Keeping "*IT9" would leave it in the map after the matching, where it would be reported as
    // an entity the CTY file lacks.
    if (prefix.front() == '*') continue;  // not an entity of its own: its calls count for another
    if (!numbers.emplace(std::string(prefix), number).second) {
      throw Fault(line, "main prefix \"" + std::string(prefix) + "\" listed twice");
    }
    // Kept apart from the numbers because matched entries are erased from that map.
    lineOf[std::string(prefix)] = line;
  }
  std::set<int> used;
  for (auto& entity : entities) {
    if (!entity.dxcc) continue;
    const auto found = numbers.find(entity.mainPrefix);
    if (found == numbers.end()) {
      // A missing entry has no line of its own, so the fault carries the number of the last CSV
      // line.
      throw Fault(line, "no entity number for \"" + entity.mainPrefix + "\" (" + entity.name + ")");
    }
    if (!used.insert(found->second).second) {
      throw Fault(lineOf[found->first], "entity number " + std::to_string(found->second) + " used twice");
    }
    entity.dxccNumber = found->second;
    // Erasing comes last because it invalidates the iterator just read. A second entity with the
    // same main prefix then finds nothing and is refused.
    numbers.erase(found);
  }
  if (!numbers.empty()) {
    throw Fault(lineOf[numbers.begin()->first],
                "\"" + numbers.begin()->first + "\" is not an entity of the CTY file");
  }
}

CtyFormatError::CtyFormatError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}

std::vector<CtyEntity> ParseCtyFile(std::string_view text) {
  std::vector<CtyEntity> entities;
  bool listOpen = false;  // the current entity's alias list has not reached its ";" yet
  int line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    auto newline = text.find('\n', start);
    if (newline == std::string_view::npos) newline = text.size();
    std::string_view current = text.substr(start, newline - start);
    start = newline + 1;
    ++line;
    if (!current.empty() && current.back() == '\r') current.remove_suffix(1);
    if (Trim(current).empty()) continue;

    if (current.front() != ' ' && current.front() != '\t') {
      if (listOpen) {
        throw Fault(line, "alias list of \"" + entities.back().name + "\" is not closed with \";\"");
      }
      entities.push_back(ParseEntityLine(current, line));
      listOpen = true;
      continue;
    }
    if (!listOpen) throw Fault(line, "alias line outside an entity");
    std::string_view aliases = Trim(current);
    const auto semicolon = aliases.find(';');
    if (semicolon != std::string_view::npos) {
      if (!Trim(aliases.substr(semicolon + 1)).empty()) throw Fault(line, "text after \";\"");
      aliases = aliases.substr(0, semicolon);
      listOpen = false;
    } else if (!aliases.empty() && aliases.back() == ',') {
      // A list continues on the next line after its trailing comma.
      aliases.remove_suffix(1);
    } else {
      throw Fault(line, "alias line must end with \",\" or \";\"");
    }
    std::size_t from = 0;
    for (;;) {
      const auto comma = aliases.find(',', from);
      const std::string_view entry = Trim(aliases.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
      // Catches ",,", a comma right before ";" and a line holding just ";", since each leaves a
      // blank piece.
      if (entry.empty()) throw Fault(line, "empty alias");
      AddAlias(entities.back(), entry, line);
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
  }
  // An open list implies at least one entity, so back() is valid here.
  if (listOpen) throw Fault(line, "alias list of \"" + entities.back().name + "\" is not closed with \";\"");
  if (entities.empty()) throw Fault(line, "no entities");
  return entities;
}

}  // namespace korval
