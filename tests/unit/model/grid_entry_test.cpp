/*
 * Tests the grid used to place boxes by typed line and column. GridSizeFor turns characters and
 * lines per inch and a page size into cell sizes and counts. ReadGridNumber reads one typed field,
 * and ValidateGridEntry checks the fields against a GridSize and fills in what they imply.
 * GridBoxRect turns a complete entry into a rectangle measured down from the page top, and
 * GridKindCode maps the chosen type and justification to a new box's kind code.
 */
#include "model/grid_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/box_naming.h"

namespace quadrata {
namespace {

// A US Letter page (612 x 792 points) in logical units, on the default grid of 10 characters and 6
// lines per inch: cells of 72 x 120 units, 85 columns, 66 lines.
constexpr int32_t kPageWidth = 6120;
// Points times ten, so an inch is 720 units, which the spacing divides into cells.
constexpr int32_t kPageHeight = 7920;

GridSize Letter() { return GridSizeFor(10, 6, kPageWidth, kPageHeight); }

TEST(GridSizeTest, CellsAndCountsComeFromTheSpacingAndThePage) {
  struct Case {
    int32_t characters, lines, width, height;
    GridSize want;
  };
  // Cell sizes are 720 divided by the spacing and counts are the page divided by the cell, both
  // whole numbers. For example, 12 and 8 give cells of 60 and 90, so 6120 / 60 = 102 columns and
  // 7920 / 90 = 88 lines; pageHeight is the height passed in.
  const std::vector<Case> cases = {
      {10, 6, kPageWidth, kPageHeight, {72, 120, 85, 66, kPageHeight}},
      {12, 8, kPageWidth, kPageHeight, {60, 90, 102, 88, kPageHeight}},
      // 720 / 7 = 102 units a cell, 6120 / 102 = 60 whole cells.
      {7, 6, kPageWidth, kPageHeight, {102, 120, 60, 66, kPageHeight}},
      {720, 720, 100, 50, {1, 1, 100, 50, 50}},
      // A spacing with no whole cell gives no cells on its axis rather than a division by zero.
      {0, 6, kPageWidth, kPageHeight, {0, 120, 0, 66, kPageHeight}},
      {10, -1, kPageWidth, kPageHeight, {72, 0, 85, 0, kPageHeight}},
      {721, 6, kPageWidth, kPageHeight, {0, 120, 0, 66, kPageHeight}},
      {10, 6, 0, 0, {72, 120, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const GridSize got = GridSizeFor(c.characters, c.lines, c.width, c.height);
    EXPECT_EQ(got.cellWidth, c.want.cellWidth) << c.characters;
    EXPECT_EQ(got.cellHeight, c.want.cellHeight) << c.lines;
    EXPECT_EQ(got.columns, c.want.columns) << c.characters << " " << c.width;
    EXPECT_EQ(got.lines, c.want.lines) << c.lines << " " << c.height;
    EXPECT_EQ(got.pageHeight, c.want.pageHeight);
  }
}

// With no cells even an entry that is complete on Letter is refused.
TEST(GridSizeTest, NoEntryIsCompleteOnAGridWithoutCells) {
  const GridSize none = GridSizeFor(0, 0, kPageWidth, kPageHeight);
  EXPECT_FALSE(ValidateGridEntry({1, 1, 0, 10, 0}, none).complete);
}

TEST(GridNumberTest, FieldsReadAtMostFourCharactersAsAWholeNumber) {
  // Only the first four characters count, spaces around the digits are dropped, and anything else
  // in them, signs included, gives 0. So "12345" reads as 1234, "123 x" as 123 because the x is
  // fifth, and "12a45" as 0 because the a is within the four.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"", 0},        {"7", 7},  {"0012", 12}, {" 9 ", 9},   {"12345", 1234},
      {"9999", 9999}, {"0", 0},  {"-3", 0},    {"1a", 0},    {"abc", 0},
      {"1 2", 0},     {"  ", 0}, {"+5", 0},    {"12a45", 0}, {"123 x", 123},
  };
  for (const auto& [typed, want] : cases) EXPECT_EQ(ReadGridNumber(typed), want) << '"' << typed << '"';
}

// One grid entry as typed (0 = not given) and what it makes: empty `rect` means incomplete.
struct EntryCase {
  const char* what;
  GridEntryFields fields;
  bool complete;
  Rect rect;
};

TEST(GridEntryTest, EntriesPlaceTheBoxOrStayIncomplete) {
  const int32_t H = kPageHeight;
  const std::vector<EntryCase> cases = {
      {"first column and width at the top", {1, 1, 0, 10, 0}, true, {0, H, 720, H - 120}},
      {"first and last column", {3, 11, 20, 0, 0}, true, {720, H - 240, 1440, H - 360}},
      {"last column before the first", {3, 20, 11, 0, 0}, true, {720, H - 240, 1440, H - 360}},
      {"one column", {2, 5, 5, 0, 0}, true, {288, H - 120, 360, H - 240}},
      {"last column and width", {3, 0, 20, 10, 0}, true, {720, H - 240, 1440, H - 360}},
      {"width back to column 1", {1, 0, 5, 5, 0}, true, {0, H, 360, H - 120}},
      {"width reaching before column 1", {1, 0, 5, 6, 0}, false, {}},
      {"width to the last column", {1, 81, 0, 5, 0}, true, {5760, H, 6120, H - 120}},
      {"width past the last column", {1, 82, 0, 5, 0}, false, {}},
      {"first, last and width", {1, 1, 10, 10, 0}, false, {}},
      {"first, last and a width that fits nowhere", {1, 80, 85, 90, 0}, true, {5688, H, 6120, H - 120}},
      {"first column only", {1, 1, 0, 0, 0}, false, {}},
      {"last column only", {1, 0, 9, 0, 0}, false, {}},
      {"width only", {1, 0, 0, 9, 0}, false, {}},
      {"no line", {0, 1, 0, 10, 0}, false, {}},
      {"the last line", {66, 1, 0, 10, 0}, true, {0, 120, 720, 0}},
      {"a line beyond the grid", {67, 1, 0, 10, 0}, false, {}},
      {"first column beyond the grid", {1, 86, 0, 2, 0}, false, {}},
      {"last column beyond the grid", {1, 1, 86, 0, 0}, false, {}},
      {"three lines", {1, 1, 0, 10, 3}, true, {0, H, 720, H - 360}},
      {"lines down to the last line", {64, 1, 0, 10, 3}, true, {0, 360, 720, 0}},
      {"lines past the last line give one", {65, 1, 0, 10, 3}, true, {0, 240, 720, 120}},
      {"lines with the columns typed right to left", {1, 12, 11, 0, 3}, true, {720, H, 864, H - 360}},
  };
  for (const EntryCase& c : cases) {
    const GridEntry entry = ValidateGridEntry(c.fields, Letter());
    EXPECT_EQ(entry.complete, c.complete) << c.what;
    // Rectangles are compared only when both sides agree the entry is complete, so a wrong flag is
    // reported once.
    if (entry.complete && c.complete) {
      EXPECT_EQ(GridBoxRect(entry, Letter()), c.rect) << c.what;
    }
  }
}

TEST(GridEntryTest, CompleteEntriesTellTheColumnsWidthAndLines) {
  // Width 10 ending at 20 starts at 11. The reversed columns give width 10 without widthGiven, and
  // a width of 4 from column 3 ends at 6, with lines left at 0 becoming 1.
  const GridEntry back = ValidateGridEntry({4, 0, 20, 10, 0}, Letter());
  EXPECT_EQ(back.firstColumn, 11);
  EXPECT_EQ(back.lastColumn, 20);
  EXPECT_TRUE(back.widthGiven);
  const GridEntry reversed = ValidateGridEntry({4, 20, 11, 0, 2}, Letter());
  EXPECT_EQ(reversed.width, 10) << "columns 11 to 20, whichever way round";
  EXPECT_FALSE(reversed.widthGiven);
  EXPECT_EQ(reversed.lines, 2);
  const GridEntry forward = ValidateGridEntry({4, 3, 0, 4, 0}, Letter());
  EXPECT_EQ(forward.lastColumn, 6);
  EXPECT_EQ(forward.lines, 1);
}

TEST(GridEntryTest, KindCodesFollowTypeThenJustification) {
  const std::vector<std::pair<GridJustification, int32_t>> text = {
      {GridJustification::kLeft, kNewLeftText},
      {GridJustification::kRight, kNewRightText},
      {GridJustification::kCenter, kNewCenteredText},
      {GridJustification::kDecimal, kNewDecimalText},
      {GridJustification::kDecimalNoPoint, kNewDecimalNoPointText},
  };
  for (const auto& [justification, code] : text)
    EXPECT_EQ(GridKindCode(GridBoxType::kText, justification), code);
  // Pins the last text code at 4, so the barcode codes follow it as 5 to 7 whatever justification
  // is chosen.
  EXPECT_EQ(kNewDecimalNoPointText, 4);
  for (GridJustification any : {GridJustification::kLeft, GridJustification::kDecimal}) {
    EXPECT_EQ(GridKindCode(GridBoxType::kCode39, any), 5);
    EXPECT_EQ(GridKindCode(GridBoxType::kPdf417, any), 6);
    EXPECT_EQ(GridKindCode(GridBoxType::kInt2of5, any), 7);
  }
}

}  // namespace
}  // namespace quadrata
