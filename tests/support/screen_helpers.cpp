/*
 * Reads a cell buffer back as plain text or single attributes, ScreenText joining the rows that
 * RowText yields.
 */
#include "tests/support/screen_helpers.h"

#include <algorithm>
#include <stdexcept>

namespace korval {

std::string RowText(const CellBuffer& buffer, int row, int first, int last) {
  if (row < 0 || row >= buffer.Rows()) throw std::out_of_range("RowText: row " + std::to_string(row));
  // Columns are clipped where a bad row throws; a range wholly off the row leaves first above last
  // and gives an empty string.
  first = std::max(first, 0);
  last = std::min(last, kScreenColumns - 1);
  std::string text;
  for (int c = first; c <= last; ++c) {
    const uint8_t ch = buffer.At(row, c).ch;
    text.push_back(static_cast<char>(ch == 0 ? ' ' : ch));
  }
  return text;
}

uint8_t AttrAt(const CellBuffer& buffer, int row, int column) {
  if (!buffer.Contains(row, column)) {
    throw std::out_of_range("AttrAt: cell " + std::to_string(row) + "," + std::to_string(column));
  }
  return buffer.At(row, column).attr;
}

std::string ScreenText(const CellBuffer& buffer) {
  std::string text;
  for (int r = 0; r < buffer.Rows(); ++r) text += RowText(buffer, r) + '\n';
  return text;
}

}  // namespace korval
