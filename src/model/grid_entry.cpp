/*
 * Turns what the user types in the character-grid dialog into a box rectangle. GridSizeFor derives
 * the cell size and cell counts from the spacing and the page size, ReadGridNumber reads each
 * typed field, and ValidateGridEntry decides which two of first column, last column and width
 * place the box. GridBoxRect then converts the checked entry into logical units measured up from
 * the page's bottom, and GridKindCode maps the dialog's type and justification to a creation code.
 */
#include "model/grid_entry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "model/box_naming.h"

namespace quadrata {
namespace {

constexpr int32_t kLogicalPerInch = 720;
constexpr size_t kFieldLength = 4;

int32_t CellSize(int32_t perInch) {
  // 10 per inch gives 72-unit cells, and 7 gives 102 because the remainder is dropped; 0 or 721
  // gives 0, which makes CellsIn return no cells on that axis.
  return perInch >= 1 && perInch <= kLogicalPerInch ? kLogicalPerInch / perInch : 0;
}

int32_t CellsIn(int32_t extent, int32_t cell) { return cell > 0 && extent > 0 ? extent / cell : 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

GridSize GridSizeFor(int32_t charactersPerInch, int32_t linesPerInch, int32_t pageWidth, int32_t pageHeight) {
  GridSize grid;
  grid.cellWidth = CellSize(charactersPerInch);
  grid.cellHeight = CellSize(linesPerInch);
  grid.columns = CellsIn(pageWidth, grid.cellWidth);
  grid.lines = CellsIn(pageHeight, grid.cellHeight);
  grid.pageHeight = pageHeight;
  return grid;
}

int32_t ReadGridNumber(std::string_view typed) {
  // At most four digits survive, so "12345" reads as 1234 and no value can overflow; a sign or an
  // inner blank makes the whole field 0.
  typed = typed.substr(0, kFieldLength);
  while (!typed.empty() && IsBlank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && IsBlank(typed.back())) typed.remove_suffix(1);
  if (typed.empty()) return 0;
  int32_t value = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

GridEntry ValidateGridEntry(const GridEntryFields& fields, const GridSize& grid) {
  GridEntry entry;
  if (fields.line < 1 || fields.line > grid.lines) return entry;
  entry.line = fields.line;

  const auto onGrid = [&](int32_t column) { return column >= 1 && column <= grid.columns ? column : 0; };
  int32_t first = onGrid(fields.firstColumn);
  int32_t last = onGrid(fields.lastColumn);
  int32_t width = std::max(fields.width, 0);
  if (width > 0) {
    // 64-bit sums keep a huge typed width from overflowing. With 80 columns, first 75 and width
    // 10, the box fits neither forward (84 > 80) nor back (0 - 10 < 0), so the width is dropped.
    const bool fitsForward = int64_t{first} + width - 1 <= grid.columns;
    const bool fitsBack = int64_t{last} - width >= 0;
    if (!fitsForward && !fitsBack) width = 0;
  }

  if (first > 0 && last > 0 && width == 0) {
    // Columns typed right to left make the same box as left to right, so the width counts both ends.
    width = std::abs(last - first) + 1;
  } else if (last > 0 && width > 0 && first == 0) {
    // With first 0 the width can pass the forward check, so it is checked again here; last 3 with
    // width 5 would start at column -1.
    if (last - width < 0) return entry;
    first = last - width + 1;
    entry.widthGiven = true;
  } else if (first > 0 && width > 0 && last == 0) {
    last = first + width - 1;
    entry.widthGiven = true;
  } else {
    // All three given, or fewer than two, leaves the entry incomplete.
    return entry;
  }
  entry.complete = true;
  entry.firstColumn = first;
  entry.lastColumn = last;
  entry.width = width;
  const bool linesFit = int64_t{entry.line} + fields.lines - 1 <= grid.lines;
  entry.lines = fields.lines >= 1 && width >= 1 && linesFit ? fields.lines : 1;
  return entry;
}

Rect GridBoxRect(const GridEntry& entry, const GridSize& grid) {
  int32_t first = entry.firstColumn;
  int32_t last = entry.lastColumn;
  if (last < first) std::swap(first, last);
  Rect rect;
  rect.left = (first - 1) * grid.cellWidth;
  rect.top = grid.pageHeight - grid.cellHeight * (entry.line - 1);
  // With 72-unit cells, first 3 and width 4, the box spans 144 to 432; from last column 6 the
  // right edge is also 6 × 72 = 432.
  rect.right = entry.widthGiven ? rect.left + grid.cellWidth * entry.width : grid.cellWidth * last;
  rect.bottom = rect.top - grid.cellHeight * entry.lines;
  return rect;
}

int32_t GridKindCode(GridBoxType type, GridJustification justification) {
  switch (type) {
    case GridBoxType::kPdf417:
      return kNewPdf417;
    case GridBoxType::kCode39:
      return kNewCode39;
    case GridBoxType::kInt2of5:
      return kNewInt2of5;
    case GridBoxType::kText:
      break;
  }
  switch (justification) {
    case GridJustification::kRight:
      return kNewRightText;
    case GridJustification::kCenter:
      return kNewCenteredText;
    case GridJustification::kDecimal:
      return kNewDecimalText;
    case GridJustification::kDecimalNoPoint:
      return kNewDecimalNoPointText;
    case GridJustification::kLeft:
      break;
  }
  return kNewLeftText;
}

}  // namespace quadrata
