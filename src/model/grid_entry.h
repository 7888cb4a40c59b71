#pragma once

#include <cstdint>
#include <string_view>

#include "model/field.h"

namespace quadrata {

// Placing a box by typing where it lies on the character grid: a line counted from the top of the page
// and columns counted from its left edge, both from 1.

// The character grid of a page: cells of 720 / characters-per-inch by 720 / lines-per-inch logical
// units (integer divisions), and how many whole cells fit across and down.
struct GridSize {
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t columns = 0;
  int32_t lines = 0;
  int32_t pageHeight = 0;
};

// The grid of a page of pageWidth x pageHeight logical units. A spacing outside 1..720 per inch has no
// whole cell, so that axis gets no cells (and every entry on it stays incomplete).
GridSize GridSizeFor(int32_t charactersPerInch, int32_t linesPerInch, int32_t pageWidth, int32_t pageHeight);

// A number field as typed: at most its first 4 characters count, blanks around them are ignored, and
// anything but a whole decimal number (or a number below 1) is 0, not given.
int32_t ReadGridNumber(std::string_view typed);

// The five fields, 0 where not given.
struct GridEntryFields {
  int32_t line = 0;
  int32_t firstColumn = 0;
  int32_t lastColumn = 0;
  int32_t width = 0;
  int32_t lines = 0;
};

// A checked entry. When complete, firstColumn, lastColumn and width describe the box (lastColumn may lie
// before firstColumn as typed), widthGiven says whether the width came from its field, and lines is the
// number of grid lines the box is high.
struct GridEntry {
  bool complete = false;
  int32_t line = 0;
  int32_t firstColumn = 0;
  int32_t lastColumn = 0;
  int32_t width = 0;
  bool widthGiven = false;
  int32_t lines = 1;
};

// Two of first column, last column and width place the box across; the line places it down. Columns
// beyond the grid count as not given, a width only when the box fits from the first column forward or
// from the last column back, and the number of lines only when the box still fits below the line
// (otherwise it is one line high).
GridEntry ValidateGridEntry(const GridEntryFields& fields, const GridSize& grid);

// The rectangle of a complete entry in logical units (y up from the page's bottom), left < right and
// top > bottom; a last column before the first is taken as the same columns the other way round.
Rect GridBoxRect(const GridEntry& entry, const GridSize& grid);

// The type and justification choices of the dialog, in the order it lists them.
enum class GridBoxType { kText = 0, kPdf417 = 1, kCode39 = 2, kInt2of5 = 3 };
enum class GridJustification { kLeft = 0, kRight = 1, kCenter = 2, kDecimal = 3, kDecimalNoPoint = 4 };

// The box creator's kind code (BoxKindCode) for the choices; barcodes ignore the justification.
int32_t GridKindCode(GridBoxType type, GridJustification justification);

}  // namespace quadrata
