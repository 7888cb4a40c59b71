/*
 * Checks the summary grid's per-box columns: how a box's fields are shown in each column, under
 * the default units and two other unit settings, how two rows compare when the grid is sorted by a
 * column, how stored column names map to columns, and which cells accept an edit. MakeText
 * supplies one text box with every shown field set.
 */
#include "dialogs/summary_columns.h"

#include <gtest/gtest.h>

namespace quadrata {
namespace {

Text MakeText() {
  Text text;
  text.ref = "box2_3";
  text.page = 2;
  text.orderIndex = 4;
  // With these values, the default units show x 720 as "72.00", y 7200 as "720.00", width 2160 -
  // 720 as "144.00" and height 7200 - 7080 as "12.00", ten stored units to a point.
  text.rect = {720, 7200, 2160, 7080};
  text.justification = 1;
  text.fontName = "Arial";
  text.fontSize = 12;
  text.bold = true;
  text.italic = true;
  text.visible = false;
  text.checkbox = true;
  text.link = 3;
  text.regex = "[0-9]+";
  text.description = "digits";
  text.data = "42";
  return text;
}

TEST(SummaryColumns, CellsShowTheBox) {
  const Text text = MakeText();
  const SummaryUnits points;
  const struct {
    int column;
    const char* shown;
  } cases[] = {
      {kColTab, "5"},
      {kColFieldRef, "box2_3"},
      {kColPage, "2"},
      {kColFieldType, "Text"},
      {kColXPos, "72.00"},
      {kColYPos, "720.00"},
      {kColWidth, "144.00"},
      {kColHeight, "12.00"},
      {kColJust, "Right"},
      {kColCase, "Mixed"},
      {kColLinkPage, "3"},
      {kColHidden, "On"},
      {kColEditable, "On"},
      {kColKeepFont, "Off"},
      {kColFontName, "Arial"},
      {kColFontSize, "12 pt"},
      {kColFontStyle, "Bold Italic"},
      {kColRequired, "Off"},
      {kColValidation, "[0-9]+"},
      {kColValidationDesc, "digits"},
      {kColData, "42"},
      {kColBehavior, "Checkbox"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SummaryCell(text, c.column, points), c.shown) << SummaryColumnName(c.column);

  const SummaryUnits inches{1002, 10, 6, 7920};
  EXPECT_EQ(SummaryCell(text, kColXPos, inches), "1.00");
  const SummaryUnits grid{1003, 10, 6, 7920};
  EXPECT_EQ(SummaryCell(text, kColXPos, grid), "11") << "the eleventh column";
  EXPECT_EQ(SummaryCell(text, kColYPos, grid), "7") << "the seventh line from the top";
  EXPECT_EQ(SummaryCell(text, kColWidth, grid), "20");

  Barcode qr;
  qr.barcodeType = kQrCode;
  EXPECT_EQ(SummaryCell(qr, kColFieldType, points), "QR Code");
  // A barcode has no justification or behavior, so those cells are empty.
  EXPECT_EQ(SummaryCell(qr, kColJust, points), "");
  EXPECT_EQ(SummaryCell(qr, kColBehavior, points), "");
}

TEST(SummaryColumns, SortingRules) {
  Text a = MakeText();
  Text b = MakeText();
  b.page = 10;
  b.fontSize = 9;
  b.ref = "box10_1";
  const SummaryUnits units;
  // Page and font size compare as numbers, so 2 comes before 10 and 12 after 9. The ref compares
  // as text, so "box2_3" comes after "box10_1" because '2' is greater than '1'.
  EXPECT_LT(CompareSummaryRows(a, b, kColPage, units), 0) << "numbers, not texts: 2 before 10";
  EXPECT_GT(CompareSummaryRows(a, b, kColFontSize, units), 0);
  EXPECT_GT(CompareSummaryRows(a, b, kColFieldRef, units), 0) << "names as texts";
  EXPECT_EQ(CompareSummaryRows(a, b, kColTab, units), 0) << "the tab column never reorders";
  Barcode code;
  b.fontCase = 0;
  EXPECT_EQ(CompareSummaryRows(a, code, kColCase, units), 0) << "case compares among text boxes only";
  EXPECT_NE(CompareSummaryRows(a, b, kColCase, units), 0);
  // A negative product shows that swapping two rows of different field types flips the sign of the
  // result, so sorting sees a consistent order.
  EXPECT_LT(
      CompareSummaryRows(a, code, kColFieldType, units) * CompareSummaryRows(code, a, kColFieldType, units),
      0);
}

TEST(SummaryColumns, ChosenColumnsAndEdits) {
  // No stored names with false gives every column. Unknown names are dropped and the rest keep the
  // order given, so "Tab" comes after "Page".
  EXPECT_EQ(SummaryColumnsFromNames({}, false).size(), size_t{kSummaryColumnCount}) << "none stored: all";
  EXPECT_EQ(SummaryColumnsFromNames({"Page", "Nonsense", "Tab"}, true),
            (std::vector<int>{kColPage, kColTab}));
  EXPECT_EQ(SummaryColumnNames({kColData, kColFieldRef}), (std::vector<std::string>{"Data", "Field Ref"}));

  Text text = MakeText();
  // ApplySummaryEdit returns whether the cell took the value: data accepts any text, an empty name
  // is refused, the page column is not editable, and a barcode has no validation cell.
  EXPECT_TRUE(ApplySummaryEdit(text, kColData, "7"));
  EXPECT_EQ(text.data, "7");
  EXPECT_FALSE(ApplySummaryEdit(text, kColFieldRef, "")) << "a box keeps a name";
  EXPECT_FALSE(ApplySummaryEdit(text, kColPage, "3"));
  Barcode code;
  EXPECT_FALSE(ApplySummaryEdit(code, kColValidation, "x"));
}

}  // namespace
}  // namespace quadrata
