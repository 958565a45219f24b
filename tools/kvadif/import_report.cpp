/*
 * Formats the result of an import as text. The counts come from the import itself, while the
 * changes are found by comparing a copy of each table taken before the import with the table after
 * it. Both change printers gather their lines first and print the heading afterwards, because the
 * heading states the total; that total is also returned, and the caller decides by it which table
 * to write.
 */
#include "tools/kvadif/import_report.h"

#include <array>
#include <iomanip>
#include <string>

namespace korval {
namespace {

// In the order of the slot numbers, which start at 1: the heading at index 0 stands over slot 1. A
// different order would put letters under the wrong heading.
constexpr std::array<const char*, kDxccSlotCount> kSlotHeadings = {
    "CW", "SSB", "RY", "160", "80", "40", "30", "20", "17", "15", "12", "10", "6", "SAT",
};
constexpr int kSlotColumn = 4;
// Prefix 4, a space, name 18 and 14 slots of 4 columns: 4 + 1 + 18 + 56 = 79.
constexpr std::size_t kNameShown = 18;  // so that a row fits 79 columns
constexpr int kReasonColumn = 26;
constexpr int kIotaChangesPerLine = 6;

std::string Trimmed(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

void PrintNotes(std::ostream& out, const std::vector<ImportNote>& notes) {
  for (const ImportNote& note : notes) {
    out << "  " << note.file << " line " << note.line << ": " << note.what << '\n';
  }
}

}  // namespace

void PrintCounts(std::ostream& out, const ImportCounts& counts) {
  out << "Records read: " << counts.read << ", used: " << counts.used << ", skipped: " << counts.Skipped() << '\n';
  for (std::size_t i = 0; i < kSkipReasonCount; ++i) {
    if (counts.skipped[i] == 0) continue;
    // setw holds for one output only, but left stays set on the stream, so right is put back
    // before the number.
    out << "  " << std::left << std::setw(kReasonColumn) << SkipReasonText(static_cast<SkipReason>(i)) << std::right
        << counts.skipped[i] << '\n';
  }
  if (!counts.firstSkips.empty()) {
    // The list of notes may be shorter than the count, and the heading then says that these are
    // just the first.
    out << (counts.Skipped() > counts.firstSkips.size() ? "The first skipped records:\n" : "Skipped records:\n");
    PrintNotes(out, counts.firstSkips);
  }
  if (counts.iotaProblems > 0) {
    out << "IOTA references not taken: " << counts.iotaProblems << '\n';
    PrintNotes(out, counts.firstIotaProblems);
  }
}

// Row n of one table is held against row n of the other, so both must have the same countries in
// the same order.
int PrintDxccChanges(std::ostream& out, const DxccTable& before, const DxccTable& after) {
  int slots = 0;
  int countries = 0;
  std::string table;
  for (int row = 1; row <= after.Count(); ++row) {
    const DxccEntry& old = before.Row(row);
    const DxccEntry& now = after.Row(row);
    if (old.status == now.status) continue;
    ++countries;
    std::string line = now.prefix + " " + now.name.substr(0, kNameShown);
    for (int slot = 1; slot <= kDxccSlotCount; ++slot) {
      const auto s = static_cast<DxccSlot>(slot);
      std::string cell;
      if (old.Letter(s) != now.Letter(s)) {
        cell = {old.Letter(s), now.Letter(s)};
        ++slots;
      }
      // A changed slot gives two letters after two blanks, an unchanged one four blanks, which
      // keeps the columns under their headings. The blanks after the last change are trimmed
      // below.
      line += std::string(static_cast<std::size_t>(kSlotColumn) - cell.size(), ' ') + cell;
    }
    table += Trimmed(line) + '\n';
  }
  if (slots == 0) {
    out << "DXCC changes: none\n";
    return 0;
  }
  out << "DXCC changes: " << slots << (slots == 1 ? " slot of " : " slots of ") << countries
      << (countries == 1 ? " country" : " countries") << " (each shows the old and the new letter)\n";
  std::string heading = "Pfx  Country" + std::string(kNameShown - 7, ' ');
  for (const char* slot : kSlotHeadings) {
    heading += std::string(static_cast<std::size_t>(kSlotColumn) - std::string(slot).size(), ' ') + slot;
  }
  out << heading << '\n' << table;
  return slots;
}

int PrintIotaChanges(std::ostream& out, const IotaTable& before, const IotaTable& after) {
  int changes = 0;
  std::string lines;
  for (int index = kFirstIotaIndex; index <= kIotaEntryCount; ++index) {
    if (before.IotaStatus(index) == after.IotaStatus(index)) continue;
    // Changes 0, 6, 12 and so on begin a line with two blanks; the others follow on the same line
    // after three.
    lines += changes % kIotaChangesPerLine == 0 ? (changes == 0 ? "  " : "\n  ") : "   ";
    lines += FormatIotaReference(index) + " " + before.IotaStatus(index) + after.IotaStatus(index);
    ++changes;
  }
  if (changes == 0) {
    out << "IOTA changes: none\n";
    return 0;
  }
  out << "IOTA changes: " << changes << (changes == 1 ? " reference" : " references") << " (old and new letter)\n"
      << lines << '\n';
  return changes;
}

}  // namespace korval
