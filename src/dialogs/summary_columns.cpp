/*
 * Turns form boxes into the cells, sort order and edits of a summary table with a fixed list of
 * named columns. SummaryCell formats one box's value for a column, measuring in the units that
 * SummaryUnits selects. CompareSummaryRows sorts positions and sizes by raw number and other
 * columns by their cell text. ApplySummaryEdit writes back only the columns that
 * SummaryColumnEditable allows, and stored column choices are kept by name and mapped back to
 * indexes.
 */
#include "dialogs/summary_columns.h"

#include <cmath>
#include <cstdio>

#include "formats/spec_export.h"

namespace quadrata {
namespace {

// The list is indexed by the kCol constants, so its order must match theirs; stored column lists
// are matched against these names.
constexpr const char* kNames[kSummaryColumnCount] = {"Tab",
                                                     "Field Ref",
                                                     "Page",
                                                     "Field Type",
                                                     "X Pos",
                                                     "Y Pos",
                                                     "Width",
                                                     "Height",
                                                     "Just",
                                                     "Case",
                                                     "Parens (Non-Standard)",
                                                     "Commas (Non-Standard)",
                                                     "Link Page",
                                                     "Hidden",
                                                     "Editable",
                                                     "Keep Font",
                                                     "Font Name",
                                                     "Font Size",
                                                     "Font Style",
                                                     "Required",
                                                     "Validation",
                                                     "Validation Desc",
                                                     "Data",
                                                     "Behavior"};

const char* OnOff(bool on) { return on ? "On" : "Off"; }

std::string Decimal(double value) {
  char text[32];
  // Always two decimals: 1.5 gives "1.50".
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A coordinate or extent in the view's units; grid positions count cells from 1, lines from the top.
std::string Measure(int32_t value, bool vertical, bool extent, const SummaryUnits& units) {
  switch (units.units) {
    // This unit divides by 720, so 1440 shows as "2.00".
    case 1002:
      return Decimal(value / 720.0);
    case 1003: {
      const int32_t perInch = vertical ? units.linesPerInch : units.charactersPerInch;
      // Without a positive per-inch count, grid units fall back to dividing by 10, as the default
      // case does.
      if (perInch <= 0) return Decimal(value / 10.0);
      // Extents round to the nearest cell: 360 at 10 per inch gives 5.
      if (extent) return std::to_string(static_cast<int64_t>(std::lround(value * double(perInch) / 720)));
      const int32_t from = vertical ? units.pageHeight - value : value;
      return std::to_string(static_cast<int64_t>(from) * perInch / 720 + 1);
    }
    default:
      // Other units divide by 10, so 125 shows as "12.50".
      return Decimal(value / 10.0);
  }
}

// Raw values are used for numeric sorting, so 9 sorts before 10, which their text would not do.
// Columns without a number give 0.
double Number(const Field& box, int column) {
  const Rect r = box.GetRect();
  const Text* text = AsText(&box);
  switch (column) {
    case kColPage:
      return box.page;
    case kColXPos:
      return std::min(r.left, r.right);
    case kColYPos:
      return std::min(r.top, r.bottom);
    case kColWidth:
      return std::abs(r.right - r.left);
    case kColHeight:
      return std::abs(r.top - r.bottom);
    case kColLinkPage:
      return text ? text->link : 0;
    case kColFontSize:
      if (text) return text->fontSize;
      if (const CID* cid = AsCid(&box)) return cid->fontSize;
      return 0;
    default:
      return 0;
  }
}

int TypeCode(const Field& box) {
  if (const Barcode* barcode = AsBarcode(&box)) return 10 + barcode->barcodeType;
  // Barcodes sort by 10 plus their barcode type, and other boxes by their kind times 100.
  return static_cast<int>(box.kind) * 100;
}

}  // namespace

const char* SummaryColumnName(int column) {
  // A column out of range gives an empty name.
  return column >= 0 && column < kSummaryColumnCount ? kNames[column] : "";
}

std::vector<int> SummaryColumnsFromNames(const std::vector<std::string>& names, bool stored) {
  std::vector<int> columns;
  // Without stored names, every column shows, in index order.
  if (!stored) {
    for (int column = 0; column < kSummaryColumnCount; ++column) columns.push_back(column);
    return columns;
  }
  for (const std::string& name : names)
    for (int column = 0; column < kSummaryColumnCount; ++column)
      if (name == kNames[column]) columns.push_back(column);
  return columns;
}

std::vector<std::string> SummaryColumnNames(const std::vector<int>& columns) {
  std::vector<std::string> names;
  for (int column : columns) names.emplace_back(SummaryColumnName(column));
  return names;
}

std::string SummaryCell(const Field& box, int column, const SummaryUnits& units) {
  const Text* text = AsText(&box);
  const CID* cid = AsCid(&box);
  const Barcode* barcode = AsBarcode(&box);
  const Rect r = box.GetRect();
  switch (column) {
    case kColTab:
      // The tab order shown counts from 1.
      return std::to_string(box.orderIndex + 1);
    case kColFieldRef:
      return box.ref;
    case kColPage:
      return std::to_string(box.page);
    case kColFieldType:
      if (text) return "Text";
      if (cid) return "CID";
      // A box that is neither text nor CID is named by its barcode type; any type other than the
      // three listed shows as Code39.
      switch (barcode->barcodeType) {
        case kPdf417:
          return "PDF417";
        case kInt2of5:
          return "Int2of5";
        case kQrCode:
          return "QR Code";
        default:
          return "Code39";
      }
    case kColXPos:
      return Measure(std::min(r.left, r.right), false, false, units);
    case kColYPos:
      // The Y shown is the larger of top and bottom; with grid units, Measure counts it from the
      // page top.
      return Measure(std::max(r.top, r.bottom), true, false, units);
    case kColWidth:
      return Measure(std::abs(r.right - r.left), false, true, units);
    case kColHeight:
      return Measure(std::abs(r.top - r.bottom), true, true, units);
    case kColJust: {
      static const char* kJust[] = {"Left", "Right", "Center", "Decimal", "Decimal (NP)"};
      // Values outside the table's range show empty rather than indexing past it.
      if (text && text->justification >= 0 && text->justification <= 4) return kJust[text->justification];
      return "";
    }
    case kColCase: {
      static const char* kCase[] = {"Upper", "Lower", "Mixed"};
      if (text && text->fontCase >= 0 && text->fontCase <= 2) return kCase[text->fontCase];
      return "";
    }
    case kColParens:
      // The parens and commas cells come from SpecOnOffCell using the justification and the lock;
      // boxes that are not text show empty.
      return text ? SpecOnOffCell(text->justification, text->negativesInParenthesis, text->negativesLocked)
                  : "";
    case kColCommas:
      return text ? SpecOnOffCell(text->justification, text->insertCommas, text->commasLocked) : "";
    case kColLinkPage:
      return std::to_string(text ? text->link : 0);
    case kColHidden:
      // Hidden is the inverse of visible, and barcodes always show Off.
      return OnOff(text ? !text->visible : cid ? !cid->visible : false);
    case kColEditable:
      return OnOff(text && text->editable);
    case kColKeepFont:
      return OnOff(text && text->fontLocked);
    case kColFontName:
      return text ? text->fontName : cid ? cid->fontName : "";
    case kColFontSize:
      // A size of 12 shows as "12 pt"; barcodes show empty.
      return text || cid ? std::to_string(text ? text->fontSize : cid->fontSize) + " pt" : "";
    case kColFontStyle: {
      if (!text && !cid) return "";
      const bool bold = text ? text->bold : cid->bold;
      const bool italic = text ? text->italic : cid->italic;
      return bold && italic ? "Bold Italic" : bold ? "Bold" : italic ? "Italic" : "Regular";
    }
    case kColRequired:
      return OnOff(text && text->required);
    case kColValidation:
      return text ? text->regex : "";
    case kColValidationDesc:
      return text ? text->description : "";
    case kColData:
      return box.data;
    case kColBehavior:
      if (!text) return "";
      // Checkbox wins over multiline when both are set.
      return text->checkbox ? "Checkbox" : text->multiline ? "Multiline" : "Default";
    default:
      return "";
  }
}

int CompareSummaryRows(const Field& a, const Field& b, int column, const SummaryUnits& units) {
  switch (column) {
    case kColTab:
      return 0;  // the page order is the order the rows come in
    case kColPage:
    case kColXPos:
    case kColYPos:
    case kColWidth:
    case kColHeight:
    case kColLinkPage:
    case kColFontSize: {
      const double x = Number(a, column);
      const double y = Number(b, column);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case kColFieldType:
      return TypeCode(a) - TypeCode(b);
    case kColCase:
    case kColParens:
    case kColCommas:
      // Case, parens and commas compare as equal when either box is not text, so their empty cells
      // do not sort apart.
      if (!AsText(&a) || !AsText(&b)) return 0;
      [[fallthrough]];
    default:
      // Other columns compare their cells as text, so "Bold" sorts before "Regular" and
      // numeric-looking text compares character by character.
      return SummaryCell(a, column, units).compare(SummaryCell(b, column, units));
  }
}

bool SummaryColumnEditable(int column) {
  // These are exactly the columns that ApplySummaryEdit accepts.
  return column == kColFieldRef || column == kColData || column == kColValidation ||
         column == kColValidationDesc;
}

bool ApplySummaryEdit(Field& box, int column, const std::string& text) {
  Text* textBox = AsText(&box);
  switch (column) {
    case kColFieldRef:
      // An empty reference is refused and leaves the box unchanged; data may be emptied.
      if (text.empty()) return false;
      box.ref = text;
      return true;
    case kColData:
      box.data = text;
      return true;
    case kColValidation:
      // The validation columns change only text boxes; false means nothing was written.
      if (!textBox) return false;
      textBox->regex = text;
      return true;
    case kColValidationDesc:
      if (!textBox) return false;
      textBox->description = text;
      return true;
    default:
      return false;
  }
}

}  // namespace quadrata
