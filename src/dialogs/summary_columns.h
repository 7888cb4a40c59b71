#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/field.h"

namespace quadrata {

// The summary's columns, in their default order.
enum SummaryColumn : int {
  kColTab,
  kColFieldRef,
  kColPage,
  kColFieldType,
  kColXPos,
  kColYPos,
  kColWidth,
  kColHeight,
  kColJust,
  kColCase,
  kColParens,
  kColCommas,
  kColLinkPage,
  kColHidden,
  kColEditable,
  kColKeepFont,
  kColFontName,
  kColFontSize,
  kColFontStyle,
  kColRequired,
  kColValidation,
  kColValidationDesc,
  kColData,
  kColBehavior,
  kSummaryColumnCount
};

const char* SummaryColumnName(int column);
// The columns the stored names choose, in their order (unknown names left out); every column when
// nothing is stored.
std::vector<int> SummaryColumnsFromNames(const std::vector<std::string>& names, bool stored);
std::vector<std::string> SummaryColumnNames(const std::vector<int>& columns);

// The view's measurement units for positions and sizes: points, inches or grid cells.
struct SummaryUnits {
  uint32_t units = 1001;  // 1001 points, 1002 inches, 1003 grid
  int32_t charactersPerInch = 10;
  int32_t linesPerInch = 6;
  int32_t pageHeight = 0;  // logical units, for grid lines counted from the top
};

// What the column shows for the box; tab is its number in the page order (ordinal + 1).
std::string SummaryCell(const Field& box, int column, const SummaryUnits& units);
// Sorting: negative, 0 or positive as a sorts before, with or after b on the column.
int CompareSummaryRows(const Field& a, const Field& b, int column, const SummaryUnits& units);
// Columns whose cells the designer may edit in place.
bool SummaryColumnEditable(int column);
// The box with the edited cell's text, or false (the box unchanged) when the text does not fit.
bool ApplySummaryEdit(Field& box, int column, const std::string& text);

}  // namespace quadrata
